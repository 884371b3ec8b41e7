#!/usr/bin/env bash
# The window host under a display server of its own: starts Xvfb on a free display, runs the
# probe in a real window, types keys with xdotool and checks that they arrive as DOS keys, then
# compares a screenshot of the window with the picture the probe saved of itself.
# Usage: window_test.sh PROBE PNG_COMPARE. Every wait is bounded.
set -euo pipefail
probe="$1"
png_compare="$2"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "window test: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
  echo "window test: $*"
  for f in probe.log probe.err xvfb.err; do
    [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.err &
xvfb_pid=$!
wait_for 100 test -s display || fail "Xvfb did not start"
export DISPLAY=":$(cat display)"

# The display libraries keep a few allocations to the end of the process; in the sanitizer build
# the leak check would count them. The headless tests check the probe's own memory.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  TALON_HOST=window TALON_SCALE=1 SDL_AUDIODRIVER=dummy timeout 60 "$probe" >probe.out 2>probe.err &
probe_pid=$!

window="$(timeout 20 xdotool search --sync --name '^Talon$' | head -n 1)" || true
[ -n "$window" ] || fail "the window did not open"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"

# a, B (with Shift), Enter, keypad 8 and +, the up arrow (0 then 48h), then s: save the picture.
timeout 20 xdotool key --delay 40 a shift+b Return KP_8 KP_Add Up s
wait_for 100 grep -q saved probe.log || fail "the keys did not arrive"
keys="$(grep -o 'key [0-9]*' probe.log | cut -d' ' -f2 | tr '\n' ' ')"
[ "$keys" = "97 66 13 56 43 0 72 115 " ] || fail "keys arrived as '$keys'"

timeout 20 import -window "$window" screen.png || fail "no screenshot"
"$png_compare" probe.png screen.png || fail "the window does not show the card's picture"

timeout 10 xdotool key q
wait "$probe_pid" || fail "the probe ended with code $?"
probe_pid=""
grep -q "talon: exit code 0 (messages in .*probe.log)" probe.err || fail "no halt line"
echo "window test: passed"
