#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
#   scripts/install-deps.sh          the build and the tests
#   scripts/install-deps.sh --fuzz   also clang and its runtime libraries (libFuzzer, the sanitizers)
# Run by a user other than root, it installs through sudo; where there is no
# sudo, it names the missing packages and the command root must run, and fails.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libwxgtk3.2-dev xvfb xauth)
[ "${1:-}" != "--fuzz" ] || packages+=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
      {
        echo "Missing packages: ${missing[*]}"
        echo "There is no sudo here: they must be installed by root, with"
        echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
      } >&2
      exit 1
    fi
    sudo="sudo"
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
