#!/usr/bin/env bash
# bench_build of bench/build-helper.sh with a stand-in cmake on the PATH: it
# records every call instead of building, and its configure step leaves the
# cache file a real one leaves. A folder that was never configured (missing,
# or there but empty) is configured before it is built; a configured one is
# only built.
#   tests/scripts/bench_build_test.sh PATH/TO/build-helper.sh
set -euo pipefail
helper=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# One case in a folder of its own, with the helper sourced as the benchmark
# scripts source it.
#   check name state(missing/empty/configured) "stderr expected" "calls expected, one per line"
check() {
  local name=$1 state=$2 says=$3 calls=$4
  local top="$work/$name" bin="$work/$name-bin" log="$work/$name-calls"
  mkdir -p "$top" "$bin"
  : > "$log"
  printf '#!/bin/sh\necho "cmake $*" >> %s\n%s\n' "'$log'" \
    '[ "$1" = -S ] && mkdir -p "$4" && : > "$4/CMakeCache.txt"; exit 0' > "$bin/cmake"
  chmod +x "$bin/cmake"
  case $state in
    empty) mkdir -p "$top/build" ;;
    configured) mkdir -p "$top/build" && : > "$top/build/CMakeCache.txt" ;;
  esac
  local got=0
  (cd "$top" && PATH="$bin:$PATH" && source "$helper" && bench_build build quandrel quandrel_rcpsp) \
    > "$work/$name-out" 2> "$work/$name-err" || got=$?
  local problems=()
  [ "$got" -eq 0 ] || problems+=("exit status $got")
  [ "$(cat "$work/$name-err")" = "$says" ] || problems+=("stderr was [$(cat "$work/$name-err")], expected [$says]")
  [ "$(cat "$log")" = "$calls" ] || problems+=("calls were [$(cat "$log")], expected [$calls]")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: ${problems[*]}"
    failures=$((failures + 1))
  fi
}

build="cmake --build build -j4 --target quandrel quandrel_rcpsp"
check missing_folder missing "configuring build" "cmake -S . -B build
$build"
check empty_folder empty "configuring build" "cmake -S . -B build
$build"
check configured_folder configured "" "$build"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
