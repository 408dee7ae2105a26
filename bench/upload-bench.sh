#!/usr/bin/env bash
# Times the upload of a results file with one serial schedule per instance
# (rg300: 480 of 300 activities; j120: 600; mmlib100: every instance whose
# modes of least nonrenewable use fit) by Quandrel against plain_check, the
# plain work of the same upload (../shared/bench/plain_check.cc: read the set
# file, the results file and every instance, check every schedule), and
# prints the ratio of the two. Both are warm (every file read once before any
# timing) and each is the median of three runs, taken in the same run of this
# script. Goal: within 2.
#
# Given an earlier Quandrel as well, it then uploads with both programs and
# compares what they write (set file, BKS file, console text) byte for byte.
# Usage: bench/upload-bench.sh [build folder] [earlier quandrel]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-helper.sh
build="${1:-build}"
earlier="${2:-}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
data="$(cd .. && pwd)/shared/data"
plain="$(cd .. && pwd)/shared/bench/plain_check.cc"
[ -d "$data" ] || { echo "no benchmark data in $data: nothing to time"; exit 0; }
[ -f "$plain" ] || { echo "no plain check in $plain: nothing to compare with"; exit 0; }
bench_build "$build" quandrel quandrel_rcpsp
mkdir -p "$build/bench"
writer="$build/bench/upload_bench"
c++ -std=c++20 -O2 -I. bench/upload_bench.cpp \
  "$build/rcpsp/libquandrel_rcpsp.a" "$build/sat/libquandrel_sat.a" "$build/engine/libquandrel_engine.a" -o "$writer"
checker="$build/bench/plain_check"
g++ -O2 -std=c++17 -o "$checker" "$plain"
bin="$build/bin/quandrel"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

plain_run() {  # folder files count
  local said
  said=$("$checker" "$2/set.csv" "$2/results.csv" "$1/")
  [ "$said" = "checked $3 feasible $3" ] || { echo "plain_check: $said (expected $3 feasible)" >&2; exit 1; }
}

# Uploads into a fresh copy of the set file, as the first upload of the set.
upload_run() {  # folder files count run [program]
  local folder=$1 files=$2 count=$3 run=$4 program=${5:-$bin}
  rm -rf "$run"
  mkdir "$run"
  cp "$files/set.csv" "$files/results.csv" "$run/"
  local t0 t1
  t0=$(now)
  (cd "$run" && "$program" set.csv results.csv "dataPath:$folder/" </dev/null > upload.out)
  t1=$(now)
  grep -q " $count new upper bounds" "$run/upload.out" || { echo "the upload did NOT accept all $count schedules" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}

differ=0
bench() {  # name folder extension
  local name=$1 folder=$2 extension=$3
  local files=() count
  mapfile -t files < <(cd "$folder" && ls *."$extension" | sort -V)
  mkdir "$work/$name"
  count=$("$writer" "$folder" "$work/$name" "${files[@]}")
  (cd "$folder" && cat "${files[@]}" > /dev/null)
  plain_run "$folder" "$work/$name" "$count"
  upload_run "$folder" "$work/$name" "$count" "$work/$name.warm" > /dev/null
  local plains=() uploads=() i t0 t1
  for i in 1 2 3; do
    t0=$(now)
    plain_run "$folder" "$work/$name" "$count"
    t1=$(now)
    plains+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    uploads+=("$(upload_run "$folder" "$work/$name" "$count" "$work/$name.run$i")")
  done
  awk -v n="$name" -v k="$count" -v plain="$(median "${plains[@]}")" -v up="$(median "${uploads[@]}")" 'BEGIN {
    printf "%-9s %d schedules  plain_check %.3fs  upload %.3fs (%.2f ms/schedule)  ratio %.2f\n",
      n, k, plain, up, 1e3 * up / k, up / plain }'

  [ -n "$earlier" ] || return 0
  upload_run "$folder" "$work/$name" "$count" "$work/$name.earlier" "$earlier" > /dev/null
  local f
  for f in set.csv set_BKS.csv upload.out; do
    if cmp -s "$work/$name.earlier/$f" "$work/$name.run1/$f"; then
      echo "  $f: same bytes as written by $earlier"
    else
      echo "  $f: DIFFERS from what $earlier writes"
      differ=1
    fi
  done
}

[ -z "$earlier" ] || [ -x "$earlier" ] || { echo "no program $earlier to compare with"; exit 1; }
bench rg300 "$data/rg300" rcp
bench j120 "$data/psplib/j120.sm" sm
bench mmlib100 "$data/mmlib/mmlib100" mm
exit $differ
