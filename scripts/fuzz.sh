#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each of them.
#   scripts/fuzz.sh [--seconds S | --runs N] [target ...]
#     --seconds S  run each target for S seconds (the default, 60)
#     --runs N     run each target on N inputs (what .ci/run does)
#     target       the name of a fuzz/<target>.cpp; all of them by default
# A target starts from its seeds in fuzz/seeds/<target>/ and keeps the inputs
# it finds in build-fuzz/corpus/<target>/ for the next run. An input that
# crashes, breaks a property or runs slowly is written to
# build-fuzz/crashes/<target>/; a target whose crashes folder holds anything
# after its run (also a finding of an earlier run, until it is mended and
# removed) fails, and the script ends with an error once every target has
# run. Each run works in a scratch folder of its own, removed after it.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-max_total_time=60)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

bash scripts/install-deps.sh --fuzz
cmake -S . -B build-fuzz -DQUANDREL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

scratchBase=/dev/shm
[ -d "$scratchBase" ] && [ -w "$scratchBase" ] || scratchBase="${TMPDIR:-/tmp}"

failed=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  crashes="build-fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  log="build-fuzz/fuzz_$target.log"
  scratch=$(mktemp -d "$scratchBase/quandrel-fuzz-run.XXXXXX")
  start=$(date +%s)
  status=0
  QUANDREL_FUZZ_SCRATCH="$scratch" "build-fuzz/bin/fuzz_$target" "${limit[@]}" -max_len=16384 -timeout=60 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "fuzz/seeds/$target" \
    > "$log" 2>&1 || status=$?
  rm -rf "$scratch"
  # Slow units and leaks do not always end the run with an error; what the
  # crashes folder holds does.
  findings=$(find "$crashes" -type f | sort)
  if [ "$status" -eq 0 ] && [ -z "$findings" ]; then
    verdict="no finding"
  else
    verdict="FOUND A FAILURE (exit status $status; see $log and $crashes/)"
    [ -z "$findings" ] || verdict="$verdict: $(echo "$findings" | xargs -n1 basename | tr '\n' ' ')"
    failed+=("$target")
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz_$target: ${runs:-?} inputs in $(( $(date +%s) - start ))s, $verdict"
done
[ ${#failed[@]} -eq 0 ] || { echo "failing fuzz targets: ${failed[*]}"; exit 1; }
