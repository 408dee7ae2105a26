#!/usr/bin/env bash
# Times the reset of whole benchmark sets against the time it takes merely to
# read their instance files (cat | wc -w), and prints the ratio of the two.
# Both are warm (the files read once before any timing) and each is the
# median of three runs, taken in the same run of this script. Goal: within 2.
#
# Given an earlier Quandrel as well, it then resets every public set with
# both programs and compares the set files they write, byte for byte.
# Usage: bench/initiation-bench.sh [build folder] [earlier quandrel]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-helper.sh
build="${1:-build}"
earlier="${2:-}"
data="$(cd .. && pwd)/shared/data"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
bin="$build/bin/quandrel"
[ -d "$data" ] || { echo "no benchmark data in $data: nothing to time"; exit 0; }
[ -x "$bin" ] || bench_build "$build" quandrel
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# Writes the set file $work/$name.csv over the instance files of a folder.
write_set() {  # name folder glob format
  local name=$1 folder=$2 glob=$3 format=$4
  local files=()
  mapfile -t files < <(cd "$folder" && ls $glob | sort -V)
  {
    printf 'Format;%s\nID;Ref1;Ref2;Ref3\n' "$format"
    local id=1
    for f in "${files[@]}"; do printf '%d;%s;0;0\n' "$id" "$f"; id=$((id + 1)); done
  } > "$work/$name.csv"
  echo "${#files[@]}"
}

# Resets a fresh copy of the set file with the given program; the copy is
# left as $work/$name.$tag.csv.
reset_set() {  # program name folder tag
  local program=$1 name=$2 folder=$3 tag=$4
  cp "$work/$name.csv" "$work/$name.$tag.csv"
  (cd "$work" && "$program" "$name.$tag.csv" reset "dataPath:$folder/" </dev/null > "$work/$name.$tag.out")
}

bench() {  # name folder glob format
  local name=$1 folder=$2 glob=$3 format=$4
  local k files=()
  k=$(write_set "$name" "$folder" "$glob" "$format")
  mapfile -t files < <(cd "$folder" && ls $glob | sort -V)
  (cd "$folder" && cat "${files[@]}" > /dev/null)
  reset_set "$bin" "$name" "$folder" warm
  local reads=() resets=() t0 t1 i
  for i in 1 2 3; do
    t0=$(now)
    (cd "$folder" && cat "${files[@]}" | wc -w) > /dev/null
    t1=$(now)
    reads+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    t0=$(now)
    reset_set "$bin" "$name" "$folder" "run$i"
    t1=$(now)
    resets+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
  done
  awk -v n="$name" -v k="$k" -v read="$(median "${reads[@]}")" -v run="$(median "${resets[@]}")" 'BEGIN {
    printf "%-10s %4d instances  read (cat|wc -w) %.3fs  reset %.3fs  ratio %.2f\n", n, k, read, run, run / read }'
}

bench j120 "$data/psplib/j120.sm" '*.sm' sm
bench rg300 "$data/rg300" '*.rcp' rcp
bench mmlib100 "$data/mmlib/mmlib100" '*.mm' mm

[ -n "$earlier" ] || exit 0
[ -x "$earlier" ] || { echo "no program $earlier to compare with"; exit 1; }
echo "set files written by $earlier and by $bin:"
differ=0
compare() {  # name folder glob format
  local name=$1 folder=$2
  write_set "$@" > /dev/null
  reset_set "$earlier" "$name" "$folder" earlier
  reset_set "$bin" "$name" "$folder" now
  if cmp -s "$work/$name.earlier.csv" "$work/$name.now.csv"; then
    printf '%-10s same bytes\n' "$name"
  else
    printf '%-10s DIFFERENT\n' "$name"
    differ=1
  fi
}
for j in j30 j60 j90 j120; do compare "$j" "$data/psplib/$j.sm" '*.sm' sm; done
compare patterson "$data/patterson" '*.rcp' rcp
for s in 1 2 3 4 5; do compare "rg30_set$s" "$data/rg30/set$s" '*.rcp' rcp; done
compare rg300 "$data/rg300" '*.rcp' rcp
compare mmlib50 "$data/mmlib/mmlib50" '*.mm' mm
compare mmlib100 "$data/mmlib/mmlib100" '*.mm' mm
exit "$differ"
