#!/usr/bin/env bash
# Times the upload of the rg300 results file (one serial schedule of 300
# activities per instance, 480 in all) by Quandrel, and prints its ratio to
# the plain work of the same validation: loading every instance and checking
# its schedule plainly. Goal: within 3 times.
# Usage: bench/upload-bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
data="$(cd .. && pwd)/shared/data"
[ -d "$data" ] || { echo "no benchmark data in $data"; exit 0; }
[ -d "$build" ] || cmake -S . -B "$build" > /dev/null
cmake --build "$build" -j4 --target quandrel quandrel_rcpsp > /dev/null
bin="$build/bench/upload_bench"
mkdir -p "$build/bench"
c++ -std=c++20 -O2 -I. bench/upload_bench.cpp \
  "$build/rcpsp/libquandrel_rcpsp.a" "$build/sat/libquandrel_sat.a" "$build/engine/libquandrel_engine.a" -o "$bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(cd "$data/rg300" && ls *.rcp | sort -V)
printf 'rg300  '
"$bin" "$PWD/$build/bin/quandrel" "$data/rg300" "$work" "${files[@]}"
