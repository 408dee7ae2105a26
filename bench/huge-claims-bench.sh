#!/usr/bin/env bash
# Times the reset of a set whose instance files are a few bytes that claim a
# huge instance (a Patterson header of 100,000 or 75,000 activities without
# their records, or of 100,000 activities and 49 resources with its
# capacities; a PSPLIB header of 100,000 jobs, or precedence lines that give
# ten jobs 9,990 modes each on 49 resources) or that a simplification would
# blow up (a chain of activities without duration). Each must fail its row at
# once, with a message, and leave the next row to be computed (the count of
# new lower bounds shows it).
#
# Each line also gives the least address space under which the run still
# prints what it prints without a limit: the memory the file makes the
# program take. A file that backs none of its claims must need no more than
# the small instance does.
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
{
  printf '100002 49\n'
  for k in $(seq 1 48); do printf '1 '; done
  printf '1\n'
} > "$work/claim100002x49.rcp"
{
  printf 'jobs (incl. supersource/sink ):  12\n  - renewable : 49 R\n  - nonrenewable : 0 N\n'
  printf 'jobnr.    #modes  #successors   successors\n1 1 0\n'
  for j in $(seq 2 11); do printf '%d 9990 0\n' "$j"; done
  printf '12 1 0\n****\n'
} > "$work/claim9990modes.sm"

now() { date +%s.%N; }

# One reset of a fresh copy of the set, in at most $1 KB of address space
# (0: no limit); its output in $work/out.txt.
reset() {  # limit
  cp "$work/set.in" "$work/set.csv"
  (
    [ "$1" = 0 ] || ulimit -v "$1"
    cd "$work" && "$bin" set.csv reset "dataPath:$work/" </dev/null > "$work/out.txt" 2>&1
  ) || true
}

# The least address space, in MB, under which the reset prints what it
# printed without a limit (kept in $work/expected.txt).
least_memory() {
  local low=1 high=1024 mid
  while [ "$low" -lt "$high" ]; do
    mid=$(((low + high) / 2))
    reset $((mid * 1024))
    if cmp -s "$work/out.txt" "$work/expected.txt"; then high=$mid; else low=$((mid + 1)); fi
  done
  echo "$low"
}

run() {  # file format
  local file=$1 format=$2
  printf 'Format;%s\nID;Ref1;Ref2;Ref3\n1;%s;0;0\n' "$format" "$file" > "$work/set.in"
  [ "$format" != rcp ] || printf '2;good.rcp;0;0\n' >> "$work/set.in"
  local t0 t1
  t0=$(now)
  reset 0
  t1=$(now)
  cp "$work/out.txt" "$work/expected.txt"
  local message memory
  message=$(grep -m1 '^Instance 1' "$work/expected.txt" | sed "s|$work/||" || true)
  memory=$(least_memory)
  awk -v f="$file" -v a="$t0" -v b="$t1" -v m="$message" -v s="$(wc -c < "$work/$file")" -v mb="$memory" \
    'BEGIN { printf "%-20s %4d bytes  %.3fs  %4d MB  %s", f, s, b - a, mb, m }'
  grep -o ' [0-9]* new lower bounds' "$work/expected.txt" || echo
}

run good.rcp rcp
run claim100002.rcp rcp
run claim20002.rcp rcp
run claim75212.rcp rcp
run claim100002x49.rcp rcp
run claim100002.sm sm
run claim9990modes.sm sm
run chain30.rcp rcp
