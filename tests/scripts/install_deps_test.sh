#!/usr/bin/env bash
# scripts/install-deps.sh on machines it must not change: the PATH holds only
# stand-ins, which decide which packages are installed, who runs the script
# and whether there is a sudo, and which record every apt-get or sudo call
# instead of making it.
#   tests/scripts/install_deps_test.sh PATH/TO/install-deps.sh
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in program: a shell text run by /bin/sh, found only on PATH.
stand_in() {  # folder name body
  printf '#!/bin/sh\n%s\n' "$3" > "$1/$2"
  chmod +x "$1/$2"
}

# One machine per case, then the script run on it.
#   check name uid sudo(yes/no) "missing packages" "script arguments"
#        expected-status "text expected in stderr" "calls expected, one per line"
check() {
  local name=$1 uid=$2 sudo=$3 missing=$4 arguments=$5 status=$6 says=$7 calls=$8
  local bin="$work/$name/bin" log="$work/$name/calls"
  mkdir -p "$bin"
  : > "$log"
  ln -s "$(command -v grep)" "$bin/grep"
  stand_in "$bin" dpkg-query "for p; do :; done
case \" $missing \" in *\" \$p \"*) exit 1 ;; esac
printf 'install ok installed'"
  stand_in "$bin" id "echo $uid"
  stand_in "$bin" apt-get "echo \"apt-get \$*\" >> '$log'"
  [ "$sudo" = no ] || stand_in "$bin" sudo "echo \"sudo \$*\" >> '$log'"
  local got=0
  PATH="$bin" "$BASH" "$script" $arguments > "$work/$name/out" 2> "$work/$name/err" || got=$?
  local problems=()
  [ "$got" -eq "$status" ] || problems+=("exit status $got, expected $status")
  if [ -n "$says" ]; then
    grep -qxF -- "$says" "$work/$name/err" || problems+=("stderr lacks the line: $says")
  else
    [ ! -s "$work/$name/err" ] || problems+=("unexpected stderr")
  fi
  [ "$(cat "$log")" = "$calls" ] || problems+=("calls were [$(cat "$log")], expected [$calls]")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: ${problems[*]}"
    sed 's/^/     stderr: /' "$work/$name/err"
    failures=$((failures + 1))
  fi
}

install="apt-get install -y --no-install-recommends"
check user_without_sudo 1000 no "g++ xauth" "" 1 \
  "  apt-get update && DEBIAN_FRONTEND=noninteractive $install g++ xauth" ""
check user_without_sudo_fuzz 1000 no "clang" "--fuzz" 1 \
  "  apt-get update && DEBIAN_FRONTEND=noninteractive $install clang" ""
check user_without_sudo_names_them 1000 no "cmake libclang-rt-dev" "--fuzz" 1 \
  "Missing packages: cmake libclang-rt-dev" ""
check user_without_sudo_nothing_missing 1000 no "" "" 0 "" ""
check user_with_sudo 1000 yes "cmake" "" 0 "" "sudo apt-get update
sudo $install cmake"
check root 0 no "make xvfb" "" 0 "" "apt-get update
$install make xvfb"
check root_nothing_missing 0 no "" "--fuzz" 0 "" ""

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
