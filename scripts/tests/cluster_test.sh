#!/usr/bin/env bash
# The one-machine cluster of scripts/cluster_start.sh: it runs the tasks of an array job, a second
# cluster on a port in use fails in one line and leaves nothing behind, and once stopped nothing
# of either runs.
set -euo pipefail
test_name=cluster
source "$(dirname "$0")/../../testing/cluster.sh"
cluster_up

printf '#!/bin/sh\necho "task $SLURM_ARRAY_TASK_ID of $SLURM_ARRAY_JOB_ID"\n' >task.sh
job="$(sbatch --parsable --array=1-4 --output='task.%a.out' task.sh)" || fail "sbatch refused the array"
wait_for_jobs 60
for t in 1 2 3 4; do
  [ "$(cat "task.$t.out" 2>/dev/null)" = "task $t of $job" ] || fail "task $t wrote \"$(cat "task.$t.out" 2>&1)\""
done

ctld_port="$(scontrol show config | awk '$1 == "SlurmctldPort" { print $3 }')"
mkdir -m 755 second
if TMPDIR="$PWD/second" bash "$cluster_top/scripts/cluster_start.sh" --ports "$ctld_port,$((ctld_port + 1))" \
     >second.out 2>second.err; then
  fail "a second cluster started on port $ctld_port, which the first one holds"
fi
[ "$(wc -l <second.err)" -eq 1 ] && grep -q 'slurmctld: .*Address already in use' second.err ||
  fail "a port in use was not told in one line of slurmctld's: $(cat second.err)"
[ -z "$(ls second)" ] || fail "the cluster that could not start left $(ls second)"
left="$(cluster_left "$PWD/second")"
[ -z "$left" ] || fail "the cluster that could not start left running: $left"
echo "cluster: 1 passed, 0 failed"
