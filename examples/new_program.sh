#!/usr/bin/env bash
# A model added as a folder of examples/ is a program with nothing else edited: a copy of the
# source tree (links to everything but examples/) with one more example is configured, and the
# new program is among the programs ./run knows, with its data file to be copied, while the
# README's check of its list of programs still passes.
#   new_program.sh SOURCE_FOLDER
set -euo pipefail
source_folder="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir "$work/tree"
for entry in "$source_folder"/*; do
  case "$(basename "$entry")" in
    examples | build | build-*) ;;
    *) ln -s "$entry" "$work/tree/$(basename "$entry")" ;;
  esac
done
cp -r "$source_folder/examples" "$work/tree/examples"
mkdir "$work/tree/examples/queue"
cat > "$work/tree/examples/queue/queue.cpp" <<'PROGRAM'
#include "platform/dos.h"
#include "sim/sim.h"

int main() {
  Sim.Init();
  Create(Constant, 1, 0, 0, 3);
  Sim.Run(10);
  Halt(0);
}
PROGRAM
echo "0 0 0" > "$work/tree/examples/queue/points.dat"

cmake -S "$work/tree" -B "$work/build" -G Ninja > "$work/configure.txt" 2>&1 ||
  fail "the tree with a new example does not configure: $(tail -n 20 "$work/configure.txt")"
grep -qx queue "$work/build/programs.txt" || fail "queue is not among the programs"
grep -q "run/queue/points.dat" "$work/build/build.ninja" || fail "points.dat is not copied"
ctest --test-dir "$work/build" -R '^readme_lists_programs$' --output-on-failure > "$work/ctest.txt" ||
  fail "the README check fails: $(cat "$work/ctest.txt")"
grep -q "1 tests passed\|100% tests passed" "$work/ctest.txt" || fail "no README check ran"
echo ok
