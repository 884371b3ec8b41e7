#!/usr/bin/env bash
# The window lost while the probe records losslessly: its connection cut (xkill), its display
# server gone, the window destroyed by another program. Each ends the run as a closed window
# does, with exit code 129 and a line that says what happened: the recording is complete and
# decodes, and no temporary file is left. The display server gone while the probe is still in
# text mode ends the run so too.
# Usage: display_lost_test.sh PROBE VIDEO_FRAMES X_WINDOW. Every wait is bounded.
set -euo pipefail
probe="$1"
video_frames="$2"
x_window="$3"
source "$(dirname "$0")/../../testing/xvfb.sh"
window_tests_logs="probe.err probe.log"

# lose HOW LINE: a recorded run in a window of a display server of its own, lost that way.
lose() {
  local how="$1" line="$2"
  start_xvfb
  local server="${window_test_pids[-1]}"
  rm -f run.mkv probe.log
  TALON_HOST=window TALON_SCALE=1 TALON_RECORD=run.mkv SDL_AUDIODRIVER=dummy timeout 120 \
    "$probe" > probe.out 2> probe.err &
  local probe_pid=$!
  watch_pid "$probe_pid"
  local window
  window="$(find_window)" || fail "$how: the window did not open"
  # A key the probe takes says that it shows (and records) its frames.
  timeout 10 xdotool key a
  wait_for 600 grep -q "key 97" probe.log || fail "$how: the probe did not take a key"
  case "$how" in
    cut) timeout 10 xkill -id "$window" > /dev/null ;;
    server) stop "$server" ;;
    destroyed) timeout 10 "$x_window" destroy "$window" ;;
  esac
  local status=0
  wait "$probe_pid" || status=$?
  [ "$status" -eq 129 ] || fail "$how: exit code $status, expected 129"
  grep -qx "talon: $line" probe.err || fail "$how: no line \"talon: $line\""
  local said decoded
  said="$(sed -n "s|^talon: \([0-9]*\) frames recorded in $PWD/run.mkv\$|\1|p" probe.err)"
  [ -n "$said" ] || fail "$how: no line saying what was recorded"
  decoded="$("$video_frames" run.mkv | cut -d' ' -f1)" || fail "$how: the recording does not decode"
  [ "$decoded" = "$said" ] || fail "$how: $decoded frames decode, the run recorded $said"
  [ -z "$(ls -A | grep '^\.run\.mkv\.')" ] || fail "$how: a temporary file was left behind"
  stop "$server"
  echo "$how: $said frames recorded, exit code 129"
}

# The display server gone before the window opens: the probe waits in text mode for a line (as
# probe.text asks), which comes once the server has gone; its next look at the display meets the
# lost connection.
lose_in_text_mode() {
  start_xvfb
  local server="${window_test_pids[-1]}"
  rm -f probe.started probe.log line
  : > probe.text
  mkfifo line
  exec 4<> line
  TALON_HOST=window SDL_AUDIODRIVER=dummy timeout 120 "$probe" < line > probe.out 2> probe.err &
  local probe_pid=$!
  watch_pid "$probe_pid"
  wait_for 600 test -e probe.started || fail "text mode: the probe did not start"
  stop "$server"
  echo >&4
  local status=0
  wait "$probe_pid" || status=$?
  exec 4>&-
  rm probe.text
  [ "$status" -eq 129 ] || fail "text mode: exit code $status, expected 129"
  grep -qx "talon: the display connection was lost" probe.err ||
    fail "text mode: no line \"talon: the display connection was lost\""
  echo "text mode: exit code 129"
}

lose_in_text_mode
lose cut "the display connection was lost"
lose server "the display connection was lost"
lose destroyed "the window was destroyed"
echo "display lost test: passed"
