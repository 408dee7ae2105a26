#!/usr/bin/env bash
# Times the reset of a set whose instance files are a few bytes that claim a
# huge instance (a Patterson header of 100,000 or 75,000 activities without
# their records, a PSPLIB header of 100,000 jobs) or that a simplification
# would blow up (a chain of activities without duration). Each must fail its
# row at once, with a message, and leave the next row to be computed (the
# count of new lower bounds shows it).
# Usage: bench/huge-claims-bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-helper.sh
build="${1:-build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
bin="$build/bin/quandrel"
[ -x "$bin" ] || bench_build "$build" quandrel
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

good="5 2
4 5
0 0 0 3 2 3 4
3 2 0 1 4
4 1 3 1 5
2 0 2 1 5
0 0 0 0"
printf '%s\n' "$good" > "$work/good.rcp"
printf '100002 1 5' > "$work/claim100002.rcp"
printf '20002 1 5' > "$work/claim20002.rcp"
printf '75212 0 0' > "$work/claim75212.rcp"
{
  printf '34 0\n0 1 2\n1 1 3\n'
  for j in $(seq 3 32); do printf '0 1 %d\n' $((j + 1)); done
  printf '1 1 34\n0 0\n'
} > "$work/chain30.rcp"
{
  printf 'jobs (incl. supersource/sink ):  100002\n  - renewable : 1 R\n  - nonrenewable : 0 N\n'
  printf 'jobnr.    #modes  #successors   successors\n'
} > "$work/claim100002.sm"

now() { date +%s.%N; }

run() {  # file format
  local file=$1 format=$2
  printf 'Format;%s\nID;Ref1;Ref2;Ref3\n1;%s;0;0\n' "$format" "$file" > "$work/set.csv"
  [ "$format" != rcp ] || printf '2;good.rcp;0;0\n' >> "$work/set.csv"
  local t0 t1
  t0=$(now)
  (cd "$work" && "$bin" set.csv reset "dataPath:$work/" </dev/null > "$work/out.txt")
  t1=$(now)
  local message
  message=$(grep -m1 '^Instance 1' "$work/out.txt" | sed "s|$work/||" || true)
  awk -v f="$file" -v a="$t0" -v b="$t1" -v m="$message" -v s="$(wc -c < "$work/$file")" \
    'BEGIN { printf "%-18s %4d bytes  %.3fs  %s", f, s, b - a, m }'
  grep -o ' [0-9]* new lower bounds' "$work/out.txt" || echo
}

run claim100002.rcp rcp
run claim20002.rcp rcp
run claim75212.rcp rcp
run claim100002.sm sm
run chain30.rcp rcp
