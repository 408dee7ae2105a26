#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
#   scripts/install-deps.sh          the build and the tests
#   scripts/install-deps.sh --fuzz   also clang and its runtime libraries (libFuzzer, the sanitizers)
set -euo pipefail
packages=(g++ cmake make libgtest-dev libwxgtk3.2-dev xvfb xauth)
[ "${1:-}" != "--fuzz" ] || packages+=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
