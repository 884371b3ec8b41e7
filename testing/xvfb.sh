# Sourced by the window tests: a work folder, a display server of its own, bounded waits.
#   window_tests_logs="a.err b.log"   files shown when the test fails (set before `fail`)
#   start_xvfb                        starts Xvfb on a free display and exports DISPLAY
#   watch_pid PID                     a process to stop when the test ends
#   find_window                       prints the id of the window titled Talon, focused;
#                                     fails when it does not open or take the focus
#   wait_for TENTHS COMMAND...        retries COMMAND for up to TENTHS tenths of a second
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "window test: $tool is not installed"; exit 1; }
done

window_test_work="$(mktemp -d)"
window_test_pids=()
window_tests_logs=""
window_test_cleanup() {
  for pid in "${window_test_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$window_test_work"
}
trap window_test_cleanup EXIT
cd "$window_test_work"

fail() {
  echo "window test: $*"
  for f in $window_tests_logs xvfb.err; do
    [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
  done
  exit 1
}

wait_for() {
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

watch_pid() { window_test_pids+=("$1"); }

start_xvfb() {
  # Emptied here, not only by the background job's redirection, which may come after the wait
  # below has seen an earlier server's number in the file.
  : > display
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.err &
  watch_pid $!
  wait_for 100 test -s display || fail "Xvfb did not start"
  export DISPLAY=":$(cat display)"
}

# xdotool's search ends with an X error when a window it looks at goes away meanwhile (SDL makes
# one for a moment while it sets up OpenGL for its window): the search is made again.
find_window() {
  local window=""
  for _ in $(seq 200); do
    window="$(timeout 10 xdotool search --name '^Talon$' 2> /dev/null | head -n 1)" || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" && echo "$window"
}

# The display libraries keep a few allocations to the end of the process; in the sanitizer build
# the leak check would count them. The headless tests check the programs' own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
