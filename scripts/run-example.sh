#!/usr/bin/env bash
# Builds Quandrel and runs the whole road on the example sets shipped in
# examples/: reset, upload of a small results file, subset and instance
# generation. Everything happens in a copy under build/example/, so the
# repository stays unchanged.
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
quandrel() {
  echo "== quandrel $*"
  ../bin/quandrel "$@" </dev/null
}
for set in example.csv example-sm.csv; do
  quandrel "$set" reset "dataPath:$copy/:$copy/"
done
# Three schedules that improve the upper bounds of instances 1 to 3; each is
# checked against its instance before the set file changes.
quandrel example.csv results.csv "dataPath:$copy/:$copy/"
# The three instances the upload improved, with the record of the upload.
quandrel example.csv example-sub.csv "1-3"
# The instances of the set as Patterson files generated/ex1.rcp ... ex6.rcp.
mkdir -p generated
quandrel example.csv generated/ex "dataPath:$copy/:$copy/"
for file in example.csv example_BKS.csv example-sub.csv example-sm.csv; do
  echo "== $copy/$file:"
  cat "$file"
done
