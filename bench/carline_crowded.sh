#!/usr/bin/env bash
# bench/carline_crowded.sh - carline's whole headless run with the paint tank never refilled
# beside its automatic run.
#
# In manual mode with the tank left dry the booth never opens again: hundreds of bodies wait at
# its front on top of each other until the stop time, and each frame sorts and fills all their
# faces. Builds carline in build-bench/ (Release) and runs both to the stop time ("Simulation
# finished" in OUTPUT.LOG), headless, the trace off, pinned to one core, in turns, ROUNDS times
# (default 5). Prints the medians of the wall time and of the processor time (user and system,
# which a busy machine disturbs less) of each, with their ratios and the medians of the rounds'
# ratios. CPU names the core (default the last one).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-5}"
cpu="${CPU:-$(($(nproc) - 1))}"
build="$top/build-bench"

source "$top/bench/rounds.sh"
release_build run carline

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$build/run/carline" "$work/folder"
printf '0 keys x\n1 run-to-end\n' >"$work/automatic.txt"
printf '1 keys x\n2 keys m\n3 run-to-end\n' >"$work/crowded.txt"

pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

# One run of the script named $1: prints "wall processor" in seconds.
run() {
  local TIMEFORMAT='%R %U %S' times
  rm -f "$work/folder/OUTPUT.LOG"
  times="$( { time (cd "$work/folder" && TALON_HOST=headless TALON_TRACE=0 \
              TALON_SCRIPT="$work/$1.txt" "${pin[@]}" "$build/bin/carline" >/dev/null 2>&1); } 2>&1)"
  grep -q "Simulation finished" "$work/folder/OUTPUT.LOG" ||
    { echo "the $1 run did not reach its stop time" >&2; exit 1; }
  awk '{print $1, $2 + $3}' <<<"$times"
}

auto_wall=() auto_cpu=() crowd_wall=() crowd_cpu=() wall_ratios=() cpu_ratios=()
for ((round = 1; round <= rounds; ++round)); do
  read -r aw ac <<<"$(run automatic)"
  read -r cw cc <<<"$(run crowded)"
  auto_wall+=("$aw") auto_cpu+=("$ac") crowd_wall+=("$cw") crowd_cpu+=("$cc")
  wall_ratios+=("$(echo "$cw $aw" | awk '{print $1 / $2}')")
  cpu_ratios+=("$(echo "$cc $ac" | awk '{print $1 / $2}')")
  echo "round $round: automatic $aw s ($ac s processor), crowded $cw s ($cc s processor)"
done

m() { printf '%s\n' "$@" | median; }
echo "medians of $rounds rounds on core $cpu, seconds:"
printf '  %-10s %8s %10s\n' "" wall processor
printf '  %-10s %8.2f %10.2f\n' automatic "$(m "${auto_wall[@]}")" "$(m "${auto_cpu[@]}")"
printf '  %-10s %8.2f %10.2f\n' crowded "$(m "${crowd_wall[@]}")" "$(m "${crowd_cpu[@]}")"
printf '  crowded / automatic: %.2f wall (%.2f round by round), %.2f processor (%.2f round by round)\n' \
       "$(echo "$(m "${crowd_wall[@]}") $(m "${auto_wall[@]}")" | awk '{print $1 / $2}')" \
       "$(m "${wall_ratios[@]}")" \
       "$(echo "$(m "${crowd_cpu[@]}") $(m "${auto_cpu[@]}")" | awk '{print $1 / $2}')" \
       "$(m "${cpu_ratios[@]}")"
