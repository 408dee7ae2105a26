#!/usr/bin/env bash
# Opens a set file of one line of 10,000,000 characters (one cell) in
# Corvane's real main window, under a virtual display, and prints the time
# beside the time Quandrel takes to read and initiate a copy of the same
# file, with their ratio. Each is the median of three runs. The window shows
# a cut of the cell, so it must take about as long as Quandrel.
# Usage: bench/window-load-bench.sh [build folder] [characters]
#        (defaults: build, 10000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-helper.sh
build="${1:-build}"
characters="${2:-10000000}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
bench_build "$build" quandrel window_load_bench
bin="$build/bin/window_load_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c "$characters" /dev/zero | tr '\0' x > "$work/long.in"
echo >> "$work/long.in"
# The same command on a line of one character: what the window spends on
# any file (progress dialog, boxes, page), whatever its size.
echo x > "$work/short.in"

now() { date +%s.%N; }
median() { sort -g | sed -n 2p; }

quandrel_once() {  # file
  cp "$work/$1.in" "$work/$1.csv"
  local t0 t1
  t0=$(now)
  (cd "$work" && "$build/bin/quandrel" "$1.csv" </dev/null >/dev/null 2>&1)
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
}

window_once() {  # file
  cp "$work/$1.in" "$work/$1.csv"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$work/$1.csv" 2>/dev/null
}

q=$(for k in 1 2 3; do quandrel_once long; done | median)
w=$(for k in 1 2 3; do window_once long; done | median)
s=$(for k in 1 2 3; do window_once short; done | median)
awk -v n="$characters" -v q="$q" -v w="$w" -v s="$s" 'BEGIN {
  printf "one line of %d characters, opened as a set file (median of 3 runs)\n", n
  printf "  quandrel  %7.3fs\n", q
  printf "  window    %7.3fs   (a line of one character: %.3fs)\n", w, s
  printf "  ratio     %7.2f    (without the window'"'"'s time on any file: %.2f)\n", w / q, (w - s) / q
}'
