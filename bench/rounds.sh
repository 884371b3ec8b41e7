# Sourced by the benchmark scripts, which build in build-bench/ and measure in rounds.
#   release_build MODE TARGET...  installs deps.sh's MODE, then builds the targets in $build
#                                 (Release) from the sources at $top, both the caller's
#   median                        the median of the numbers on standard input, one a line
release_build() {
  local mode="$1"
  shift
  bash "$top/scripts/deps.sh" "$mode"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
