#!/usr/bin/env bash
# steelworks run headless from input scripts.
#   end_to_end.sh CASE PROGRAM RUN_FOLDER
# pictures  the first 880 seconds at a step of 1: the start, the first ingot going into pit 1
#           (flown close), pit 4's panel clicked, the clock face clicked, "o 5"; each picture and
#           the trace compared byte for byte with their stored copies (TALON_UPDATE_GOLDEN=1
#           stores them instead)
# long_run  2,000,000 seconds at a step of 1024, twice with the trace: the same trace both
#           times, slabs rolled to the end with no long gap, and the wagon queue full at last
# no_routes routing.dat missing: the run-time error, exit code 2; a pipe or a link to /dev/zero in
#           its place: run-time error 5 at once, neither waited for nor read
set -euo pipefail
case_name="$1"
program="$2"
run_folder="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../testing/end_to_end.sh"
cp "$run_folder"/*.3d "$run_folder"/routing.dat .
export TALON_HOST=headless TALON_CLOCK=1994-03-07T09:05:00

run() {  # run SCRIPT EXPECTED_EXIT_CODE
  set +e
  TALON_SCRIPT="$1" "$program" > stdout.txt 2> stderr.txt
  local status=$?
  set -e
  [ "$status" -eq "$2" ] || fail "exit code $status; stderr: $(cat stderr.txt)"
}

ended_by_user() {
  expect_last_log_line "Program terminated normally by user"
}


case "$case_name" in
pictures)
  # Frame n is drawn at about time n - 2. The close view: steps of 64, eleven forward, a turn
  # and a tilt of the mouse; s flies back. The clicks: pointer mode at (160, 120), moved onto
  # pit 4's wall, then onto the dial.
  cat > script.txt <<'SCRIPT'
1 keys x
3 keys p
815 keys ***+++++++++++4
832 move -15 -38
840 keys p
842 keys s
846 keys f
848 move -172 -25
850 buttons 1
851 buttons 0
854 keys p
856 move -34 -120
858 buttons 1
859 buttons 0
862 keys p
864 keys fo5\n
880 keys p
882 keys q
SCRIPT
  TALON_TRACE=1 run script.txt 0
  ended_by_user
  pictures=(start filling panel time_display lid_opened)
  for i in "${!pictures[@]}"; do
    [ -f "pic$i.pcx" ] || fail "no pic$i.pcx"
    expect_golden "pic$i.pcx" "${pictures[$i]}.pcx"
  done
  expect_golden TRACE.LOG trace_880.log
  ;;
long_run)
  printf '1 keys x\n2 keys >>>>>>>>>>\n1966 keys q\n' > script.txt
  TALON_TRACE=1 run script.txt 0
  ended_by_user
  first="$(sha256sum < TRACE.LOG)"
  tr -d '\r' < TRACE.LOG | awk '
    /^Time : / { t = $3 + 0 }
    /^Entity [0-9]+ assigned 3d picture\.$/ {
      if (previous == "Entity " $2 " disposed 3d picture") {  # a slab for an ingot
        if (slabs > 0 && t - last > gap) gap = t - last
        slabs++; last = t
      }
    }
    / balks at queue for resource / { balked++ }
    { previous = $0 }
    END { printf "%d %d %d %d %d\n", slabs, gap, last, t, balked }' > summary.txt
  read -r slabs gap last end balked < summary.txt
  echo "slabs $slabs, longest gap $gap, last slab at $last, end at $end, wagons balked $balked"
  [ "$end" -ge 2000000 ] || fail "the run ended at $end"
  [ "$slabs" -ge 1500 ] || fail "only $slabs slabs"
  [ "$gap" -le 3000 ] || fail "$gap seconds without a slab"
  [ "$last" -ge $((end - 3000)) ] || fail "the last slab at $last"
  [ "$balked" -gt 0 ] || fail "the wagon queue never filled"
  rm TRACE.LOG
  TALON_TRACE=1 run script.txt 0
  [ "$(sha256sum < TRACE.LOG)" = "$first" ] || fail "the second run's trace differs"
  ;;
no_routes)
  rm routing.dat
  printf '1 keys x\n' > script.txt
  run script.txt 2
  grep -q "^Runtime error 2" OUTPUT.LOG || fail "no run-time error in OUTPUT.LOG"
  for kind in pipe link; do
    rm -f routing.dat
    if [ "$kind" = pipe ]; then mkfifo routing.dat; else ln -s /dev/zero routing.dat; fi
    set +e
    TALON_SCRIPT=script.txt timeout 20 "$program" > stdout.txt 2> stderr.txt
    status=$?
    set -e
    expect_status 5
    expect_last_log_line "Runtime error 5: file access denied (routing.dat)"
  done
  ;;
*)
  fail "no case $case_name"
  ;;
esac
echo ok
