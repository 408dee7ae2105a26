#!/usr/bin/env bash
# Builds Quandrel and resets the example sets shipped in examples/. The sets
# are reset in a copy under build/example/, so the repository stays unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)" --target quandrel
copy="$PWD/build/example"
rm -rf "$copy"
mkdir -p "$copy"
cp -r examples/. "$copy/"
cd "$copy"
for set in example.csv example-sm.csv; do
  echo "== quandrel $set reset dataPath:$copy/:$copy/"
  ../bin/quandrel "$set" reset "dataPath:$copy/:$copy/" </dev/null
  echo "== $copy/$set after the reset:"
  cat "$set"
done
