#!/usr/bin/env bash
# Stops a cluster that scripts/cluster_start.sh started and removes its folder:
#   scripts/cluster_stop.sh [DIR]      (default: the folder of $SLURM_CONF)
# Its jobs are cancelled first, so that no job's processes outlive it; then slurmd, slurmctld and
# munged are ended by the pid files in DIR, and only a process that is still that daemon (its
# command line names DIR) is signalled, so other clusters and a system munged are left alone.
set -euo pipefail

dir="${1:-}"
if [ -z "$dir" ] && [ -n "${SLURM_CONF:-}" ]; then
  dir="$(dirname "$SLURM_CONF")"
fi
if [ -z "$dir" ] || [ $# -gt 1 ]; then
  echo "usage: scripts/cluster_stop.sh [DIR]   (DIR: the folder cluster_start.sh named)" >&2
  exit 2
fi
dir="$(cd "$dir" 2>/dev/null && pwd)" || { echo "cluster_stop.sh: no folder $1" >&2; exit 2; }
case "$(basename "$dir")" in
  talon-cluster.*) ;;
  *) echo "cluster_stop.sh: $dir is no folder of cluster_start.sh" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- bash "$0" "$dir"
fi
export SLURM_CONF="$dir/slurm.conf"

# daemon NAME: the pid of DIR/NAME.pid while that process is still the daemon started there.
daemon() {
  local pid
  pid="$(cat "$dir/$1.pid" 2>/dev/null)" || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$dir/" || return 1
  echo "$pid"
}

# The jobs go first, as a batch step's processes would outlive slurmd: cancelled while the
# controller answers; what is left then (no controller, or a step that would not end) is killed,
# the jobs' processes as slurmd's steps list them and the step daemons holding a socket in DIR.
if daemon slurmctld >/dev/null; then
  jobs="$(squeue -h -o %A 2>/dev/null || true)"
  if [ -n "$jobs" ]; then
    scancel $jobs 2>/dev/null || true
    for ((i = 0; i < 150; i++)); do
      [ -z "$(squeue -h -o %A 2>/dev/null)" ] && break
      sleep 0.2
    done
  fi
fi
step_daemons() {
  local inode
  for inode in $(awk -v spool="$dir/spool/" 'index($8, spool) == 1 { print $7 }' /proc/net/unix); do
    { find /proc/[0-9]*/fd -lname "socket:\[$inode\]" 2>/dev/null || true; } | cut -d/ -f3
  done | sort -u
}
left="$(scontrol listpids 2>/dev/null | awk 'NR > 1 && $1 ~ /^[0-9]+$/ { print $1 }') $(step_daemons)"
[ -z "${left// /}" ] || kill -KILL $left 2>/dev/null || true

for name in slurmd slurmctld munged; do
  pid="$(daemon "$name")" || continue
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
done
rm -rf "$dir"
echo "cluster_stop.sh: stopped the cluster in $dir" >&2
