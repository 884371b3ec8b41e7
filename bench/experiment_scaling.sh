#!/usr/bin/env bash
# bench/experiment_scaling.sh - 100 replications of carline on every core beside one replication
# run alone.
#
# Builds the runner and carline in build-bench/ (Release) and times, in turns, ROUNDS times
# (default 3): one replication of carline to its stop time, alone, and REPLICATIONS (default
# 100) of them on every core (JOBS, default the number of cores). It prints the medians of the
# wall times, the ratio of the two and the bound the runner should keep: (replications / cores)
# x 1.3 times one replication's time, and how many cores the replications kept busy on average
# (their processor time over the wall time). The machine should be otherwise idle.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-3}"
replications="${REPLICATIONS:-100}"
jobs="${JOBS:-$(nproc)}"
build="$top/build-bench"

source "$top/bench/rounds.sh"
release_build run experiment carline

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# seconds N J: the wall time of N replications on J jobs, and the processor time they took.
seconds() {
  local out="$work/$1-$2-$RANDOM" TIMEFORMAT='%R %U %S' times
  times="$({ time "$build/bin/experiment" carline --replications "$1" --jobs "$2" --out "$out" \
             >/dev/null 2>&1; } 2>&1)"
  rm -rf "$out"
  echo "$times"
}

alone=() many=() busy=()
for ((round = 1; round <= rounds; ++round)); do
  alone+=("$(seconds 1 1 | cut -d' ' -f1)")
  read -r wall user system <<<"$(seconds "$replications" "$jobs")"
  many+=("$wall")
  busy+=("$(echo "$user $system $wall" | awk '{print ($1 + $2) / $3}')")
done
one="$(printf '%s\n' "${alone[@]}" | median)"
all="$(printf '%s\n' "${many[@]}" | median)"
echo "medians of $rounds rounds, wall seconds:"
printf '  %-34s %8.2f\n' "one replication alone" "$one"
printf '  %-34s %8.2f   %.2f times one replication, %.1f cores busy on average\n' \
       "$replications replications on $jobs jobs" "$all" \
       "$(echo "$all $one" | awk '{print $1 / $2}')" "$(printf '%s\n' "${busy[@]}" | median)"
printf '  %-34s %8.2f   (%s / %s) x 1.3 times one replication\n' "the bound" \
       "$(echo "$replications $jobs $one" | awk '{print $1 / $2 * 1.3 * $3}')" "$replications" "$jobs"
