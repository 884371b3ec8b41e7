# Sourced by the tests that run jobs on a one-machine Slurm cluster of their own. Set before
# sourcing: test_name, named in every failure. Then:
#   fail MESSAGE         the test fails with the message (and the cluster's logs, when it ran)
#   cluster_up           starts the cluster (scripts/cluster_start.sh) and exports SLURM_CONF; a
#                        cluster that cannot start fails the test in one line. However the test
#                        ends, the cluster is stopped and nothing of it may be left running.
#   wait_for_jobs SECS   waits until the cluster has no job left, for at most SECS seconds
cluster_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cluster_dir=""
cluster_work="$(mktemp -d)"
chmod 755 "$cluster_work"    # munged wants every folder above its socket open to all
cd "$cluster_work"

fail() {
  echo "FAIL ($test_name): $*"
  if [ -n "$cluster_dir" ] && [ -d "$cluster_dir" ]; then
    for log in slurmctld.log slurmd.log; do
      echo "--- $log (last lines)"
      tail -n 15 "$cluster_dir/$log" 2>/dev/null || true
    done
  fi
  exit 1
}

# cluster_left DIR: the processes of the cluster in DIR still running: any process whose command
# line or environment names DIR (the daemons, the jobs), and a step daemon whose socket is there.
cluster_left() {
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$pid" != $$ ] || continue
    if grep -qsF -- "$1/" "/proc/$pid/cmdline" "/proc/$pid/environ"; then
      echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    fi
  done
  awk -v dir="$1/" 'index($8, dir) == 1 { print "socket " $8 }' /proc/net/unix
}

cluster_down() {
  local status=$? left
  trap - EXIT
  if [ -n "$cluster_dir" ]; then
    unset SLURM_CONF
    bash "$cluster_top/scripts/cluster_stop.sh" "$cluster_dir" 2>/dev/null || true
    left="$(cluster_left "$cluster_dir")"
    if [ -n "$left" ]; then
      echo "FAIL ($test_name): the cluster's processes outlived its stop: $left"
      status=1
    fi
  fi
  rm -rf "$cluster_work"
  exit "$status"
}
trap cluster_down EXIT

cluster_up() {
  local out
  out="$(bash "$cluster_top/scripts/cluster_start.sh" 2>cluster_start.err)" ||
    { echo "FAIL ($test_name): $(tail -n 1 cluster_start.err)"; exit 1; }
  export SLURM_CONF="${out##*SLURM_CONF=}"
  cluster_dir="$(dirname "$SLURM_CONF")"
}

wait_for_jobs() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    [ -z "$(squeue -h -o %A)" ] && return 0
    sleep 0.1
  done
  fail "jobs still queued after $1 seconds: $(squeue -h -o '%i %T %R' | tr '\n' ';')"
}
