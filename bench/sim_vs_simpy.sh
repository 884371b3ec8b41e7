#!/usr/bin/env bash
# bench/sim_vs_simpy.sh - the simulation kernel's customers per second on the one-server queue
# beside SimPy's on the same model.
#
# Builds the kernel benchmark in build-bench/ (Release) and runs it beside the anchor: SimPy
# (Debian's python3-simpy, run by Debian's /usr/bin/python3) on a generator of customers with a
# constant interarrival time of 1.0, one server and a constant service of 0.9, the model of
# bench_sim_throughput's One_server. Both run pinned to one core, in turns, ROUNDS times (default
# 7); the medians of their customers per second are printed with their ratio and the median of
# the rounds' ratios (the machine's speed drifts, and both programs drift with it).
# ANCHOR names the anchor (default ../shared/anchors/simpy_mm1.py beside the repository), CPU the
# core (default the last one), CUSTOMERS the anchor's number of customers (default 200000).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-7}"
cpu="${CPU:-$(($(nproc) - 1))}"
customers="${CUSTOMERS:-200000}"
anchor="${ANCHOR:-$top/../shared/anchors/simpy_mm1.py}"
build="$top/build-bench"
python=/usr/bin/python3

source "$top/bench/rounds.sh"
release_build bench bench_sim_throughput

[ -f "$anchor" ] || { echo "no anchor: $anchor is not there (set ANCHOR)"; exit 1; }
"$python" -c 'import SimPy.Simulation' 2>/dev/null ||
  { echo "no anchor: SimPy is not installed (Debian: apt-get install python3-simpy)"; exit 1; }

pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

ours=() theirs=() ratios=()
for ((round = 1; round <= rounds; ++round)); do
  # "simpy2: 200000 customers in 1.621 s: 123360 customers/s (sim time 200000.0)"
  simpy="$("${pin[@]}" "$python" "$anchor" "$customers" | sed -n 's/.*: \([0-9.]*\) customers\/s.*/\1/p')"
  # CSV: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
  kernel="$("${pin[@]}" "$build/bin/bench_sim_throughput" --benchmark_filter='^One_server/' \
            --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /^"One_server\// {print $7}')"
  theirs+=("$simpy")
  ours+=("$kernel")
  ratios+=("$(echo "$kernel $simpy" | awk '{print $1 / $2}')")
done

simpy="$(printf '%s\n' "${theirs[@]}" | median)"
kernel="$(printf '%s\n' "${ours[@]}" | median)"
echo "medians of $rounds rounds on core $cpu, customers per second:"
printf '  %-22s %12.0f\n' "SimPy" "$simpy"
printf '  %-22s %12.0f   %.1f times SimPy (%.1f round by round)\n' "the kernel" "$kernel" \
       "$(echo "$kernel $simpy" | awk '{print $1 / $2}')" "$(printf '%s\n' "${ratios[@]}" | median)"
