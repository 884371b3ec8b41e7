#!/usr/bin/env bash
# carline in a real window under a display server of its own, driven by xdotool: past the banner
# the window shows the plant, and q ends the program normally.
#   window_test.sh PROGRAM MODELS
# Every wait is bounded.
set -euo pipefail
program="$1"
models="$2"
source "$(dirname "$0")/../../../testing/xvfb.sh"
window_tests_logs="window.err OUTPUT.LOG"
for model in car1 car2 carbody carw1 carw2 carwheel box Hex1 Arm spray worker; do
  cp "$models/$model.3d" .
done

start_xvfb
printf 'devices none\n' > window.txt
TALON_HOST=window TALON_SCALE=1 TALON_SCRIPT=window.txt SDL_AUDIODRIVER=dummy \
  timeout 120 "$program" </dev/null >window.out 2>window.err &
program_pid=$!
watch_pid "$program_pid"
window="$(find_window)" || fail "the window did not open or take the focus"
timeout 20 xdotool key x

# The plant: the two cyan stock bars at the bottom left of the view from above.
shows_the_plant() {
  timeout 10 import -window "$window" screen.png 2>/dev/null &&
    [ "$(convert screen.png -crop 60x40+15+178 -format '%[fx:mean.b>0.5&&mean.g>0.5&&mean.r<0.2]' info:)" = 1 ]
}
wait_for 600 shows_the_plant || fail "the window does not show the plant"

timeout 10 xdotool key q
wait "$program_pid" || fail "carline ended with code $?"
[ "$(tail -n 1 OUTPUT.LOG | tr -d '\r')" = "Program terminated normally by user" ] ||
  fail "the log does not end with the normal termination line"
grep -q "Simulation finished" OUTPUT.LOG && fail "q wrote the end of the run"
echo "window test: passed"
