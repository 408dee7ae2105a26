#!/usr/bin/env bash
# Validates one serial schedule per instance of the rg300 and j120 sets
# through the partial schedule's checked placement with window update (the
# chain's bound after every placement, as the results upload checks a claim
# with a SAT part) and prints the time per schedule and its ratio to a plain
# check of the same schedules.
# Usage: bench/schedule-check-bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-helper.sh
build="${1:-build}"
data="$(cd .. && pwd)/shared/data"
[ -d "$data" ] || { echo "no benchmark data in $data"; exit 0; }
bench_build "$build" quandrel_rcpsp
bin="$build/bench/schedule_check_bench"
mkdir -p "$build/bench"
c++ -std=c++20 -O2 -I. bench/schedule_check_bench.cpp \
  "$build/rcpsp/libquandrel_rcpsp.a" "$build/sat/libquandrel_sat.a" "$build/engine/libquandrel_engine.a" -o "$bin"

run() {  # name folder glob format
  local files=()
  mapfile -t files < <(ls "$2"/$3 | sort -V)
  printf '%-6s %4d instances  ' "$1" "${#files[@]}"
  "$bin" "$4" "${files[@]}"
}

run rg300 "$data/rg300" '*.rcp' 1
run j120 "$data/psplib/j120.sm" '*.sm' 0
