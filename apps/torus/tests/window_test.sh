#!/usr/bin/env bash
# torus in a real window under a display server of its own, driven by the README's input script:
# its shots are the same pictures, byte for byte, as those of the same script headless.
#   window_test.sh PROGRAM MODELS
# Every wait is bounded.
set -euo pipefail
program="$1"
models="$2"
source "$(dirname "$0")/../../../testing/xvfb.sh"
window_tests_logs="headless.err window.err"
cp "$models/torus.3d" .

cat > fly.txt <<'SCRIPT'
devices mouse
1 keys x
10 keys 4
15 shot left.png
20 move 50 0
30 shot middle.png
31 keys q
SCRIPT

TALON_HOST=headless TALON_SCRIPT=fly.txt timeout 120 "$program" 2>headless.err ||
  fail "the headless run failed"
mkdir headless
mv left.png middle.png headless/

start_xvfb
TALON_HOST=window TALON_SCALE=1 TALON_SCRIPT=fly.txt SDL_AUDIODRIVER=dummy timeout 120 "$program" \
  2>window.err || fail "the window run failed"
for shot in left middle; do
  cmp -s "$shot.png" "headless/$shot.png" || fail "the window's $shot.png differs from the headless one"
done
echo "window test: passed"
