#!/usr/bin/env bash
# The window host under a display server of its own: starts Xvfb on a free display, runs the
# probe in a real window, types keys with xdotool and checks that they arrive as DOS keys, then
# compares a screenshot of the window with the picture the probe saved of itself; then Ctrl-C
# ends a second run.
# Usage: window_test.sh PROBE PNG_COMPARE. Every wait is bounded.
set -euo pipefail
probe="$1"
png_compare="$2"
source "$(dirname "$0")/../../testing/xvfb.sh"
window_tests_logs="probe.log probe.err"

start_xvfb
TALON_HOST=window TALON_SCALE=1 SDL_AUDIODRIVER=dummy timeout 120 "$probe" >probe.out 2>probe.err &
probe_pid=$!
watch_pid "$probe_pid"
window="$(find_window)" || fail "the window did not open or take the focus"

# a, B (with Shift), Enter, keypad 8 and +, the up arrow (0 then 48h), then s: save the picture,
# and m: write what the probe has mapped.
timeout 20 xdotool key --delay 40 a shift+b Return KP_8 KP_Add Up s m
wait_for 600 grep -q mapped probe.log || fail "the keys did not arrive"
keys="$(grep -o 'key [0-9]*' probe.log | cut -d' ' -f2 | tr '\n' ' ')"
[ "$keys" = "97 66 13 56 43 0 72 115 109 " ] || fail "keys arrived as '$keys'"
# The window is painted through Xlib alone: OpenGL's libraries, which talk to the display on
# their own and crash when it goes away, are not even loaded.
! grep -qE '/(libGL|libGLX|libEGL)[^/]*$|/dri/' probe.maps || fail "OpenGL's libraries are loaded"

timeout 20 import -window "$window" screen.png || fail "no screenshot"
"$png_compare" probe.png screen.png || fail "the window does not show the card's picture"

timeout 10 xdotool key q
wait "$probe_pid" || fail "the probe ended with code $?"
grep -q "talon: exit code 0 (messages in .*probe.log)" probe.err || fail "no halt line"

# Ctrl-C (SIGINT; with job control a background run does not ignore it) is no closed window.
# The first window gone first, so that the search below cannot take it for the second run's.
no_window() { ! timeout 10 xdotool search --onlyvisible --name '^Talon$' > /dev/null 2>&1; }
wait_for 300 no_window || fail "the first window did not go away"
set -m
TALON_HOST=window SDL_AUDIODRIVER=dummy timeout 120 "$probe" >probe.out 2>probe.err &
probe_pid=$!
watch_pid "$probe_pid"
find_window >/dev/null || fail "the second window did not open"
kill -INT "$(pgrep -P "$probe_pid")"
status=0
wait "$probe_pid" || status=$?
[ "$status" -eq 130 ] || fail "Ctrl-C ended the probe with code $status"
[ "$(cat probe.err)" = "talon: interrupted" ] || fail "Ctrl-C gave '$(cat probe.err)'"
echo "window test: passed"
