#!/usr/bin/env bash
# teleop run headless: the two text pages answered on standard input, then the arm driven from
# an input script, each picture compared byte for byte with its stored copy; then Ctrl-C at a
# page.
#   end_to_end.sh PROGRAM MODELS
# With TALON_UPDATE_GOLDEN=1 the pictures are stored instead of compared.
set -euo pipefail
program="$1"
models="$2"
here="$(cd "$(dirname "$0")" && pwd)"
case_name=teleop
source "$here/../../../testing/end_to_end.sh"
for model in box base waist shoulder elbow; do cp "$models/$model.3d" .; done

# The start; the waist, shoulder and elbow bent a step each; g while far off (a beep, nothing
# else); turned and bent down to the floor box and g: grabbed; lifted and turned: carried; r,
# and the arm lifted away: the box stays where it was let go.
cat > script.txt <<'SCRIPT'
0 keys x
2 keys p
4 keys waep
12 keys gp
14 keys WWWWWWWWWWWAAAAAAAAAgp
50 keys aaaaawwwwwwp
70 keys raaaaaaWWWWp
100 keys q
SCRIPT

set +e
printf '\n\n' | TALON_HOST=headless TALON_SCRIPT=script.txt "$program" > stdout.txt 2> stderr.txt
status=$?
set -e
expect_status 0
[ "$(grep -c '^Press ENTER to continue' stdout.txt)" -eq 2 ] || fail "the two pages were not shown"
grep -q "^In this demo you will be controlling a simplified PUMA robot arm.$" stdout.txt ||
  fail "page 1 is not on standard output"
grep -q "^then this is called Teleprescence.$" stdout.txt || fail "page 2 is not on standard output"
expect_last_log_line "Program terminated normally by user"

pictures=(start bent far_grab grabbed carried released)
for i in "${!pictures[@]}"; do
  expect_golden "pic$i.pcx" "${pictures[$i]}.pcx"
done

# Ctrl-C at the first page, where teleop waits for a line: one line and the shell's code, not the
# end of standard input. (Job control, so that the background run does not ignore SIGINT.)
# The output files are emptied first: the background run's redirection may come after the wait
# has looked at them, and the first run's pages must not be taken for this run's.
mkfifo pages
exec 3<>pages  # a writer that never writes: the read blocks
: > stdout.txt
: > stderr.txt
set -m
TALON_HOST=headless "$program" < pages > stdout.txt 2> stderr.txt &
teleop_pid=$!
deadline=$((SECONDS + 60))
until grep -q "Press ENTER" stdout.txt; do
  [ "$SECONDS" -lt "$deadline" ] || { kill "$teleop_pid"; fail "Ctrl-C at a page: no page shown"; }
  sleep 0.1
done
kill -INT "$teleop_pid"
set +e
wait "$teleop_pid"
status=$?
set -e
exec 3>&-
[ "$status" -eq 130 ] || fail "Ctrl-C at a page: exit code $status"
[ "$(cat stderr.txt)" = "talon: interrupted" ] || fail "Ctrl-C at a page: $(cat stderr.txt)"
echo ok
