#!/usr/bin/env bash
# teleop in a real window under a display server of its own, driven by xdotool: after the same
# keys as a headless run, the window shows the same picture as the headless run's shot.
#   window_test.sh PROGRAM PNG_COMPARE MODELS
# Every wait is bounded. teleop draws only when something changes, so its picture holds still.
set -euo pipefail
program="$1"
png_compare="$2"
models="$3"
source "$(dirname "$0")/../../../testing/xvfb.sh"
window_tests_logs="headless.err window.err OUTPUT.LOG"
for model in box base waist shoulder elbow; do cp "$models/$model.3d" .; done

# No mouse driver in either run, so that only the keys move anything.
printf 'devices none\n0 keys x\n2 keys waeW\n30 shot headless.png\n32 keys q\n' > headless.txt
printf 'devices none\n' > window.txt

printf '\n\n' | TALON_HOST=headless TALON_SCRIPT=headless.txt timeout 120 "$program" \
  >headless.out 2>headless.err || fail "the headless run failed"
[ -s headless.png ] || fail "the headless run took no shot"

start_xvfb
printf '\n\n' | TALON_HOST=window TALON_SCALE=1 TALON_SCRIPT=window.txt SDL_AUDIODRIVER=dummy \
  timeout 120 "$program" >window.out 2>window.err &
program_pid=$!
watch_pid "$program_pid"
window="$(find_window)" || fail "the window did not open or take the focus"
timeout 20 xdotool key --delay 60 x w a e shift+w

same_picture() {
  timeout 10 import -window "$window" screen.png 2>/dev/null && "$png_compare" headless.png screen.png 2>compare.err
}
wait_for 600 same_picture || fail "the window does not show the headless picture: $(cat compare.err)"

timeout 10 xdotool key q
wait "$program_pid" || fail "teleop ended with code $?"
[ "$(tail -n 1 OUTPUT.LOG | tr -d '\r')" = "Program terminated normally by user" ] ||
  fail "the log does not end with the normal termination line"
echo "window test: passed"
