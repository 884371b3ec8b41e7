#!/usr/bin/env bash
# Ctrl-C and TERM headless, then Ctrl-C and a closed window in a real window under Xvfb, each
# given to the long stretch model in the middle of its stretch of events: each must end the run
# within a fifth of a second, in its own way.
# Usage: long_stretch.sh LONG_STRETCH X_WINDOW. Every wait is bounded.
set -euo pipefail
model="$1"
x_window="$2"
source "$(dirname "$0")/../../../testing/xvfb.sh"
window_tests_logs="stderr.txt"
Bound_ms=200

# start_model [VARIABLE=VALUE...]: the model in the background, into its stretch; sets $model_pid.
start_model() {
  rm -f long_stretch.started
  env "$@" timeout 20 "$model" > stdout.txt 2> stderr.txt &
  model_pid=$!
  watch_pid "$model_pid"
  wait_for 200 test -e long_stretch.started || fail "the model did not start"
  sleep 0.3  # well into the stretch
}

# end_model STATUS LINE COMMAND...: COMMAND ends the run, with that status and that line on
# standard error, which says that the run has stopped (the process then closes its window and
# ends), within the bound.
end_model() {
  local expected_status="$1" expected_line="$2"
  shift 2
  local start="$EPOCHREALTIME"
  "$@"
  local polls=0
  until grep -qx "$expected_line" stderr.txt; do
    (( ++polls < 2500 )) || fail "$*: stderr: $(cat stderr.txt)"
    sleep 0.002
  done
  local elapsed_ms=$(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 ))
  local status=0
  wait "$model_pid" || status=$?
  [ "$status" -eq "$expected_status" ] || fail "$*: status $status, expected $expected_status"
  [ "$elapsed_ms" -le "$Bound_ms" ] || fail "$*: the run took $elapsed_ms ms to stop"
  echo "$*: stopped in $elapsed_ms ms"
}

start_model TALON_HOST=headless
end_model 130 "talon: interrupted" kill -INT "$model_pid"
start_model TALON_HOST=headless
end_model 143 "talon: interrupted" kill -TERM "$model_pid"

start_xvfb
start_model TALON_HOST=window SDL_AUDIODRIVER=dummy
window="$(find_window)" || fail "the window did not open"
end_model 0 "talon: the window was closed" "$x_window" close "$window"
start_model TALON_HOST=window SDL_AUDIODRIVER=dummy
find_window > /dev/null || fail "the second window did not open"
end_model 130 "talon: interrupted" kill -INT "$model_pid"
echo "long stretch: passed"
