#!/usr/bin/env bash
# bench/experiment_cluster.sh - an experiment through Slurm beside the same one on this machine.
#
# Starts the one-machine cluster (scripts/cluster_start.sh) with a node of CORES cores (default:
# all), then runs REPLICATIONS (default 120) replications of carline, in turns ROUNDS times
# (default 3): on this machine with CORES jobs, and as a Slurm array, once with the runner's own
# choice of replications per task and once with PER_TASK (default: the replications over the
# cores, one task per core). Everything, the cluster's daemons and so its jobs too, runs pinned to
# the same CORES cores (the last ones) with taskset, so that both sides have the same machine.
# Every replication runs in a session of its own (setsid), on both sides: the kernel's autogroup
# scheduling shares the CPU between sessions first, and each Slurm task is a session, so on a
# busy machine the cluster's replications would otherwise get more of it than the local runner's,
# which share its session. Prints each round's wall seconds and the cluster's ratios to the local
# run, then the medians of the ratios. The cluster is stopped at the end, whatever happens.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-3}"
replications="${REPLICATIONS:-120}"
build="$top/build-bench"
cores="${CORES:-$(nproc)}"
cpus="$(($(nproc) - cores))-$(($(nproc) - 1))"

source "$top/bench/rounds.sh"
release_build test experiment carline

work="$(mktemp -d)"
chmod 755 "$work"
cluster=""
mkdir "$work/bin"
printf '#!/bin/sh\nexec setsid -w %s\n' "$build/bin/carline" >"$work/bin/carline"
chmod +x "$work/bin/carline"
finish() {
  [ -z "$cluster" ] || bash "$top/scripts/cluster_stop.sh" "$cluster" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
out="$(taskset -c "$cpus" bash "$top/scripts/cluster_start.sh" --cores "$cores")"
export SLURM_CONF="${out##*SLURM_CONF=}"
cluster="$(dirname "$SLURM_CONF")"
per_task="${PER_TASK:-$(((replications + cores - 1) / cores))}"

# seconds NAME ARGS...: runs the experiment into $work/NAME and prints its wall seconds.
seconds() {
  local name="$1" start end
  shift
  start="$(date +%s.%N)"
  taskset -c "$cpus" "$build/bin/experiment" "$work/bin/carline" --replications "$replications" --out "$work/$name" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" ||
    { echo "experiment $* failed: $(tail -n 3 "$work/$name.err")" >&2; exit 1; }
  end="$(date +%s.%N)"
  rm -rf "${work:?}/$name"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

echo "carline, $replications replications, $cores cores ($cpus): local --jobs $cores, Slurm by default and with --per-task $per_task"
printf '%-6s %9s %9s %9s %8s %8s\n' round local slurm "slurm/$per_task" ratio "ratio/$per_task"
ratios=()
fixed_ratios=()
for ((round = 1; round <= rounds; round++)); do
  # The order turns from round to round, so that a drift of the machine's speed falls on both.
  if ((round % 2)); then
    local_s="$(seconds local --jobs "$cores")"
    slurm_s="$(seconds slurm --slurm)"
    fixed_s="$(seconds fixed --slurm --per-task "$per_task")"
  else
    fixed_s="$(seconds fixed --slurm --per-task "$per_task")"
    slurm_s="$(seconds slurm --slurm)"
    local_s="$(seconds local --jobs "$cores")"
  fi
  ratio="$(awk -v a="$slurm_s" -v b="$local_s" 'BEGIN { printf "%.3f", a / b }')"
  fixed_ratio="$(awk -v a="$fixed_s" -v b="$local_s" 'BEGIN { printf "%.3f", a / b }')"
  ratios+=("$ratio")
  fixed_ratios+=("$fixed_ratio")
  printf '%-6s %9s %9s %9s %8s %8s\n' "$round" "$local_s" "$slurm_s" "$fixed_s" "$ratio" "$fixed_ratio"
done
echo "median ratio, Slurm to local: $(printf '%s\n' "${ratios[@]}" | median) (runner's choice), $(printf '%s\n' "${fixed_ratios[@]}" | median) (--per-task $per_task)"
