#!/usr/bin/env bash
# Makes the README's clips and pictures. Each docs/media/<program>.txt is an input script: the
# program runs headless from it, recorded at scale 2 to docs/media/<program>.mp4, and the script's
# `shot <program>.png` becomes docs/media/<program>.png. A program with text pages to answer first
# reads them from docs/media/<program>.answers.
#   scripts/make_media.sh [PROGRAM...]    (default: every program with a script)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
media="$top/docs/media"
if [ $# -eq 0 ]; then
  set -- $(cd "$media" && ls -- *.txt | sed 's/\.txt$//')
fi
for program in "$@"; do
  [ -f "$media/$program.txt" ] || { echo "make_media.sh: no $media/$program.txt" >&2; exit 2; }
  answers=/dev/null
  [ -f "$media/$program.answers" ] && answers="$media/$program.answers"
  TALON_HOST=headless TALON_SCRIPT="$media/$program.txt" TALON_SCALE=2 \
    TALON_RECORD="$media/$program.mp4" "$top/run" "$program" < "$answers" > /dev/null
  mv "$top/build/run/$program/$program.png" "$media/$program.png"
done
