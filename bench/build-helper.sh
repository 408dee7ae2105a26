# Sourced by the benchmark scripts, from the repository's top folder.
#   bench_build FOLDER TARGET...
# Builds the targets in FOLDER, configuring it first when it never was (a
# fresh clone has no build folder at all, and cmake --build alone stops
# there).
bench_build() {
  local folder=$1
  shift
  if [ ! -f "$folder/CMakeCache.txt" ]; then
    echo "configuring $folder" >&2
    cmake -S . -B "$folder" > /dev/null
  fi
  cmake --build "$folder" -j4 --target "$@" > /dev/null
}
