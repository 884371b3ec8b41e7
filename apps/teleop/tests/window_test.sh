#!/usr/bin/env bash
# teleop in a real window under a display server of its own, driven by xdotool: after the same
# keys as a headless run, the window shows the same picture as the headless run's shot.
#   window_test.sh PROGRAM PNG_COMPARE MODELS
# Every wait is bounded. teleop draws only when something changes, so its picture holds still.
set -euo pipefail
program="$1"
png_compare="$2"
models="$3"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "window test: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
for model in box base waist shoulder elbow; do cp "$models/$model.3d" .; done

fail() {
  echo "window test: $*"
  for f in headless.err window.err xvfb.err OUTPUT.LOG; do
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

# No mouse driver in either run, so that only the keys move anything.
printf 'devices none\n0 keys x\n2 keys waeW\n30 shot headless.png\n32 keys q\n' > headless.txt
printf 'devices none\n' > window.txt

printf '\n\n' | TALON_HOST=headless TALON_SCRIPT=headless.txt timeout 60 "$program" \
  >headless.out 2>headless.err || fail "the headless run failed"
[ -s headless.png ] || fail "the headless run took no shot"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.err &
xvfb_pid=$!
wait_for 100 test -s display || fail "Xvfb did not start"
export DISPLAY=":$(cat display)"

# The display libraries keep a few allocations to the end of the process; in the sanitizer build
# the leak check would count them.
printf '\n\n' | ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  TALON_HOST=window TALON_SCALE=1 TALON_SCRIPT=window.txt SDL_AUDIODRIVER=dummy \
  timeout 60 "$program" >window.out 2>window.err &
program_pid=$!

window="$(timeout 20 xdotool search --sync --name '^Talon$' | head -n 1)" || true
[ -n "$window" ] || fail "the window did not open"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"
timeout 20 xdotool key --delay 60 x w a e shift+w

same_picture() {
  timeout 10 import -window "$window" screen.png 2>/dev/null && "$png_compare" headless.png screen.png 2>compare.err
}
wait_for 100 same_picture || fail "the window does not show the headless picture: $(cat compare.err)"

timeout 10 xdotool key q
wait "$program_pid" || fail "teleop ended with code $?"
program_pid=""
[ "$(tail -n 1 OUTPUT.LOG | tr -d '\r')" = "Program terminated normally by user" ] ||
  fail "the log does not end with the normal termination line"
echo "window test: passed"
