#!/usr/bin/env bash
# carline run headless from input scripts: the whole run to its stop time, the trace of its first
# part in manual mode, the start and corner views at a busy moment, quitting, a missing model.
# Each file is compared byte for byte with its stored copy in golden/.
#   end_to_end.sh CASE PROGRAM MODELS
# With TALON_UPDATE_GOLDEN=1 the files are stored instead of compared.
set -euo pipefail
case_name="$1"
program="$2"
models="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../testing/end_to_end.sh"

# copy_models [MISSING]: the program's models into the current folder, but for MISSING.
copy_models() {
  for model in car1 car2 carbody carw1 carw2 carwheel box Hex1 Arm spray worker; do
    [ "$model" = "${1:-}" ] || cp "$models/$model.3d" .
  done
}

# run SCRIPT-TEXT [VARIABLE=VALUE ...]: runs the program with that script in the current
# folder, the clock standing still; sets $status.
run() {
  local script="$1"
  shift
  printf '%b' "$script" > script.txt
  set +e
  env TALON_HOST=headless TALON_SCRIPT=script.txt TALON_CLOCK=1994-03-07T09:05:00 "$@" \
    "$program" < /dev/null > stdout.txt 2> stderr.txt
  status=$?
  set -e
}

case "$case_name" in
  full_run)
    # To the stop time by itself, twice, with the trace on: the same log and the same trace. The
    # second run is replication 0 of an experiment, with a report: the run as the model is
    # written.
    for run_folder in first second; do
      mkdir "$run_folder"
      cd "$run_folder"
      copy_models
      if [ "$run_folder" = first ]; then
        run '0 keys x\n1 run-to-end\n' TALON_TRACE=1
      else
        run '0 keys x\n1 run-to-end\n' TALON_TRACE=1 TALON_REPLICATION=0 TALON_REPORT=report.json
        grep -q '"Cars finished", "count": 752' report.json || fail "the report: $(cat report.json)"
      fi
      expect_status 0
      [ "$(tr -d '\r' < stdout.txt)" = "Mouse found" ] || fail "the terminal shows $(cat stdout.txt)"
      expect_last_log_line "Simulation finished"
      grep -q "^Simulation terminated after time :  9.9999000000E+03" OUTPUT.LOG ||
        fail "the report does not give the last time"
      [ ! -e Results.out ] && [ ! -e RESULTS.OUT ] || fail "a results file was written"
      cd ..
    done
    cmp -s first/OUTPUT.LOG second/OUTPUT.LOG || fail "the two runs wrote different logs"
    cmp -s first/TRACE.LOG second/TRACE.LOG || fail "the two runs wrote different traces"
    cd first
    expect_golden OUTPUT.LOG full_run.log
    ;;
  trace)
    # The first part of a run in manual mode, with every kind of line the model writes: the
    # booth closes once the paint level falls through 0.8, the tap is opened (t), and the booth
    # opens again once the level has risen through 5; the first crate is carried off.
    copy_models
    run '0 keys x\n1 keys m\n2600 keys t\n4200 end\n' TALON_TRACE=1
    expect_status 0
    expect_golden TRACE.LOG trace.log
    ;;
  pictures)
    # The start view and, after s, the corner view, at a busy moment; the trace is off.
    copy_models
    run '0 keys x\n5494 keys p\n5500 keys s\n5506 keys p\n5510 keys q\n'
    expect_status 0
    expect_last_log_line "Program terminated normally by user"
    grep -q "Simulation finished" OUTPUT.LOG && fail "q wrote the end of the run"
    [ ! -e TRACE.LOG ] || fail "a trace was written with the trace off"
    expect_golden pic0.pcx start_view.pcx
    expect_golden pic1.pcx corner_view.pcx
    ;;
  replications)
    # Replications of a shortened run: one replication twice gives the same report (but for
    # the wall time), two replications differ; each writes its trace and its report.
    copy_models
    for replication in 1 1 2; do
      run '0 keys x\n1 run-to-end\n' TALON_REPLICATION=$replication TALON_UNTIL=1000 \
        TALON_REPORT=report.json
      expect_status 0
      grep -q "^Simulation terminated after time :  9.9990000000E+02" OUTPUT.LOG ||
        fail "replication $replication did not stop at its last cycle before 1000"
      grep -v '"wall seconds"' report.json > "report$replication.json.$RANDOM"
    done
    reports=(report1.json.* report2.json.*)
    cmp -s "${reports[0]}" "${reports[1]}" || fail "replication 1 gave two reports"
    cmp -s "${reports[0]}" "${reports[2]}" && fail "replications 1 and 2 gave the same report"
    ;;
  missing_model)
    copy_models worker
    run '0 keys q\n'
    expect_status 2
    expect_last_log_line "Runtime error 2: file not found (worker.3d)"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
