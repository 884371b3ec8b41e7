# Sourced by the window tests: a work folder, a display server of its own, bounded waits.
#   window_tests_logs="a.err b.log"   files shown when the test fails (set before `fail`)
#   start_xvfb                        starts Xvfb on a free display and exports DISPLAY
#   watch_pid PID                     a process to stop when the test ends
#   stop PID                          stops a process of the test now
#   find_window                       prints the id of the window titled Talon, focused;
#                                     fails when it does not open or take the focus
#   wait_for TENTHS COMMAND...        retries COMMAND, a tenth of a second apart, until it
#                                     succeeds or TENTHS tenths of a second have passed
# The waits are generous (a loaded machine is slow), and each ends as soon as its condition holds.
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "window test: $tool is not installed"; exit 1; }
done

window_test_work="$(mktemp -d)"
window_test_pids=()
window_tests_logs=""
# A process that ended long ago may have passed its number on to a process of someone else (on a
# busy machine numbers come round again within seconds): only a child of this shell is stopped.
stop() {
  local stat ppid
  stat="$(cat "/proc/$1/stat" 2> /dev/null)" || return 0
  read -r _ ppid _ <<< "${stat##*) }"
  [ "$ppid" = "$$" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
window_test_cleanup() {
  for pid in "${window_test_pids[@]}"; do stop "$pid"; done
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

# Tenths of a second of the clock, whatever the locale's decimal mark.
tenths_now() { echo $(( ${EPOCHREALTIME/[.,]/} / 100000 )); }

wait_for() {
  local deadline=$(( $(tenths_now) + $1 ))
  shift
  until "$@"; do
    [ "$(tenths_now)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

watch_pid() { window_test_pids+=("$1"); }

start_xvfb() {
  # Emptied here, not only by the background job's redirection, which may come after the wait
  # below has seen an earlier server's number in the file.
  : > display
  # No reset when the last client leaves: a client that connects while the server resets is
  # refused, and the tests' xdotool and import come and go while the program connects.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>display 2>xvfb.err &
  watch_pid $!
  wait_for 300 test -s display || fail "Xvfb did not start"
  export DISPLAY=":$(cat display)"
}

# Only a window that is shown counts. xdotool ends with an X error when a window it looks at goes
# away meanwhile (another program's, or the program's own before it is shown): the search and
# the focus are made again.
focused_window() {
  local window
  window="$(timeout 10 xdotool search --onlyvisible --name '^Talon$' 2> /dev/null | head -n 1)" ||
    true
  [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" 2> /dev/null && echo "$window"
}
find_window() { wait_for 600 focused_window; }

# The display libraries keep a few allocations to the end of the process; in the sanitizer build
# the leak check would count them. The headless tests check the programs' own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
