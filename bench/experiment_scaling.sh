#!/usr/bin/env bash
# bench/experiment_scaling.sh - 100 replications of carline on every core beside one replication
# run alone.
#
# Builds the runner and carline in build-bench/ (Release) and times, in turns, ROUNDS times
# (default 3): one replication of carline to its stop time, alone, and REPLICATIONS (default
# 100) of them on every core (JOBS, default the number of cores). It prints the medians of the
# wall times, the ratio of the two and the bound the runner should keep: (replications / cores)
# x 1.3 times one replication's time. The machine should be otherwise idle.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-3}"
replications="${REPLICATIONS:-100}"
jobs="${JOBS:-$(nproc)}"
build="$top/build-bench"

bash "$top/scripts/deps.sh" run
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target experiment carline >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# seconds N J: the wall time of N replications on J jobs.
seconds() {
  local out="$work/$1-$2-$RANDOM"
  local start end
  start="$(date +%s.%N)"
  "$build/bin/experiment" carline --replications "$1" --jobs "$2" --out "$out" >/dev/null 2>&1
  end="$(date +%s.%N)"
  rm -rf "$out"
  echo "$start $end" | awk '{print $2 - $1}'
}

alone=() many=()
for ((round = 1; round <= rounds; ++round)); do
  alone+=("$(seconds 1 1)")
  many+=("$(seconds "$replications" "$jobs")")
done
one="$(printf '%s\n' "${alone[@]}" | median)"
all="$(printf '%s\n' "${many[@]}" | median)"
echo "medians of $rounds rounds, wall seconds:"
printf '  %-34s %8.2f\n' "one replication alone" "$one"
printf '  %-34s %8.2f   %.2f times one replication\n' "$replications replications on $jobs jobs" \
       "$all" "$(echo "$all $one" | awk '{print $1 / $2}')"
printf '  %-34s %8.2f   (%s / %s) x 1.3 times one replication\n' "the bound" \
       "$(echo "$replications $jobs $one" | awk '{print $1 / $2 * 1.3 * $3}')" "$replications" "$jobs"
