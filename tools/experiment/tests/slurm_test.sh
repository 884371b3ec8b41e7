#!/usr/bin/env bash
# The experiment runner's replications as a Slurm job array, on a one-machine cluster that the
# test starts (testing/cluster.sh) and stops, whatever happens:
# - 12 replications of the barber's shop, 3 to a task: four array tasks, the same reports and
#   the same summary as on this machine (wall seconds aside);
# - with the runner's own choice of replications per task, replication 1 runs here first to time
#   one: the barber's shop, quick, then has one task of the other 11; a replication 1 that takes
#   long has the array go at once while it goes on here; both give the local run's summary;
# - a replication made to fail by a bad setting is named with its exit code; a replication 1
#   that fails leaves the array its fewest replications per task;
# - Ctrl-C cancels the array, its running replications stop, the summary has those that ended;
#   so too for a replication 1 still running here;
# - a submission that Slurm refuses, and no sbatch at all: a line and exit code 2.
#   slurm_test.sh EXPERIMENT BARBERSHOP
set -euo pipefail
experiment="$1"
barbershop="$2"
test_name=experiment_slurm
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../testing/cluster.sh"
source "$here/stand_ins.sh"
cluster_up

# reports DIR: every replication's report without its wall time, one after the other.
reports() {
  for report in "$1"/runs/*/report.json; do
    echo "== ${report#"$1"}"
    grep -v '"wall seconds"' "$report"
  done
}

# same_as_local DIR: DIR's reports and summary are the local run's.
same_as_local() {
  cmp -s <(reports local) <(reports "$1") || fail "$1: the reports differ from the local ones"
  for file in summary.json summary.csv; do
    cmp -s "local/$file" "$1/$file" || fail "$1: $file differs from the local one"
  done
}

"$experiment" "$barbershop" --replications 12 --jobs 4 --out local >local.out 2>local.err ||
  fail "the local run: exit code $?: $(cat local.err)"
"$experiment" "$barbershop" --replications 12 --slurm --per-task 3 --out cluster >cluster.out \
  2>cluster.err || fail "the cluster run: exit code $?: $(cat cluster.err)"
grep -q '^barbershop: replications 1 to 12 as Slurm array job [0-9]*, 4 tasks of 3$' cluster.out ||
  fail "the array was not four tasks of 3: $(cat cluster.out)"
[ "$(ls cluster/slurm)" = "$(printf 'batch.sh\ntask-1.out\ntask-2.out\ntask-3.out\ntask-4.out')" ] ||
  fail "the array's tasks wrote $(ls cluster/slurm)"
grep -q '^12 replications: 12 succeeded$' cluster.out || fail "the cluster run says $(cat cluster.out)"
same_as_local cluster

"$experiment" "$barbershop" --replications 12 --slurm --out timed >timed.out 2>timed.err ||
  fail "the timed run: exit code $?: $(cat timed.err)"
grep -q '^barbershop: replications 2 to 12 as Slurm array job [0-9]*, 1 task of 11$' timed.out ||
  fail "a quick replication 1 did not give one task of 11: $(cat timed.out)"
grep -q '^12 replications: 12 succeeded$' timed.out || fail "the timed run says $(cat timed.out)"
same_as_local timed

late_first "$barbershop"
"$experiment" late/barbershop --replications 12 --slurm --out late_run >late.out 2>late.err ||
  fail "a late replication 1: exit code $?: $(cat late.err)"
grep -q '^barbershop: replications 2 to 12 as Slurm array job [0-9]*, [0-9]* tasks\? of [0-9]*; replication 1 goes on here$' late.out ||
  fail "the array did not go while replication 1 ran: $(cat late.out)"
grep -q '^12 replications: 12 succeeded$' late.out || fail "with a late replication 1 the runner says $(cat late.out)"
[ "$(tail -n 1 late.err)" = "experiment: 12 done, 0 running, 0 failed, 0 to start" ] ||
  fail "with a late replication 1 the progress line ends as $(tail -n 1 late.err)"
same_as_local late_run

slow_first "$barbershop"
"$experiment" ./slow-first --replications 12 --slurm --out first >first.out 2>first.err &
runner=$!
for ((i = 0; i < 600; ++i)); do
  [ "$(ls first/runs/*/status.json 2>/dev/null | wc -l)" -ge 11 ] && break
  sleep 0.1
done
kill -INT "$runner"
status=0
wait "$runner" || status=$?
[ "$status" -eq 130 ] || fail "Ctrl-C with replication 1 here: exit code $status, expected 130; $(cat first.err)"
grep -q '^12 replications: 11 succeeded, 1 stopped (1);' first.out ||
  fail "after Ctrl-C with replication 1 here the runner says $(cat first.out)"
kill -0 "$(cat first/runs/1/pid)" 2>/dev/null && fail "replication 1 still runs after Ctrl-C"

faulty_shop "$barbershop"
status=0
"$experiment" ./shop-with-a-fault --replications 12 --slurm --per-task 3 --out faulty >faulty.out \
  2>faulty.err || status=$?
[ "$status" -eq 1 ] || fail "a failed replication: exit code $status, expected 1"
grep -q "^experiment: replication 7 failed with exit code 2 (talon: TALON_SCALE=0 is not a whole number from 1 to 16); its folder is kept: .*/faulty/runs/7$" faulty.err ||
  fail "the failure was told as: $(cat faulty.err)"
grep -q '^12 replications: 11 succeeded, 1 failed (7);' faulty.out || fail "the runner says $(cat faulty.out)"
grep -q '"exit code": 2' faulty/summary.json || fail "summary.json does not name the failure"

# A replication 1 that fails at once says nothing of how long one takes: the array keeps the
# fewest replications per task, rather than all eleven in one task.
faulty_shop "$barbershop" 1
status=0
"$experiment" ./shop-with-a-fault --replications 12 --slurm --out failed_first >failed_first.out \
  2>failed_first.err || status=$?
[ "$status" -eq 1 ] || fail "a failed replication 1: exit code $status, expected 1"
grep -q '^shop-with-a-fault: replications 2 to 12 as Slurm array job [0-9]*, ' failed_first.out &&
  ! grep -q ', 1 task of 11$' failed_first.out ||
  fail "a failed replication 1 set the tasks: $(cat failed_first.out)"
grep -q '^12 replications: 11 succeeded, 1 failed (1);' failed_first.out ||
  fail "with a failed replication 1 the runner says $(cat failed_first.out)"

# A task for each replication, all running at once.
slow_shop "$barbershop"
"$experiment" ./slow-shop --replications 12 --slurm --per-task 1 --out stopped >stopped.out \
  2>stopped.err &
interrupt $! stopped 5 6 7 8 9 10 11 12
[ "$status" -eq 130 ] || fail "Ctrl-C: exit code $status, expected 130; $(cat stopped.err)"
grep -q '^12 replications: 4 succeeded, 8 stopped (5, 6, 7, 8, 9, 10, 11, 12);' stopped.out ||
  fail "after Ctrl-C the runner says $(cat stopped.out)"
[ -z "$(squeue -h -o %A)" ] || fail "the array still has tasks after Ctrl-C: $(squeue -h)"

status=0
"$experiment" "$barbershop" --replications 12 --slurm --per-task 3 --partition nosuch \
  --out refused >refused.out 2>refused.err || status=$?
[ "$status" -eq 2 ] || fail "a refused submission: exit code $status, expected 2"
[ "$(cat refused.err)" = "experiment: sbatch refused the array: sbatch: error: Batch job submission failed: Invalid partition name specified" ] ||
  fail "a refused submission was told as: $(cat refused.err)"
[ ! -e refused ] || fail "a refused submission left its folder"

status=0
PATH=/nowhere "$experiment" "$barbershop" --replications 12 --slurm --out nothing 2>nothing.err ||
  status=$?
[ "$status" -eq 2 ] && grep -q '^experiment: --slurm needs Slurm.s sbatch, which is not on PATH' nothing.err ||
  fail "no sbatch: exit code $status, $(cat nothing.err)"
echo "experiment_slurm: 1 passed, 0 failed"
