#!/usr/bin/env bash
# Times the reset of whole benchmark sets against the time it takes merely to
# read their instance files (cat | wc -w), and prints the ratio of the two.
# Usage: bench/initiation-bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
data="$(cd .. && pwd)/shared/data"
bin="$PWD/$build/bin/quandrel"
[ -d "$data" ] || { echo "no benchmark data in $data"; exit 0; }
[ -x "$bin" ] || cmake --build "$build" -j "$(nproc)" --target quandrel
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

bench() {  # name folder glob format
  local name=$1 folder=$2 glob=$3 format=$4
  local files=()
  mapfile -t files < <(cd "$folder" && ls $glob | sort -V)
  {
    printf 'Format;%s\nID;Ref1;Ref2;Ref3\n' "$format"
    local id=1
    for f in "${files[@]}"; do printf '%d;%s;0;0\n' "$id" "$f"; id=$((id + 1)); done
  } > "$work/$name.csv"
  local t0 t1 t2 t3
  t0=$(now)
  (cd "$folder" && cat "${files[@]}" | wc -w) > /dev/null
  t1=$(now)
  t2=$(now)
  (cd "$work" && "$bin" "$name.csv" reset "dataPath:$folder/" </dev/null > "$work/$name.out")
  t3=$(now)
  awk -v n="$name" -v k="${#files[@]}" -v r="$t0" -v s="$t1" -v a="$t2" -v b="$t3" 'BEGIN {
    read = s - r; run = b - a;
    printf "%-10s %4d instances  read (cat|wc -w) %.3fs  reset %.3fs  ratio %.1f\n", n, k, read, run, run / read }'
}

bench j120 "$data/psplib/j120.sm" '*.sm' sm
bench rg300 "$data/rg300" '*.rcp' rcp
bench mmlib100 "$data/mmlib/mmlib100" '*.mm' mm
