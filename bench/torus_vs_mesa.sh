#!/usr/bin/env bash
# bench/torus_vs_mesa.sh - the torus scene's two figures beside a software GL rasteriser.
#
# Builds the frame benchmark in build-bench/ (Release) and, when Mesa's OSMesa library is there
# (Debian's libosmesa6-dev), the anchor program: Mesa's llvmpipe drawing the same three tori of
# 24 x 12 quads at 320 x 240 with depth test, culling and a clear per frame, on one thread. Both
# run pinned to one core, in turns, ROUNDS times (default 7); the medians are printed, each of our
# figures with its ratio to the anchor's median and the median of the rounds' ratios (the
# machine's speed drifts, and both programs drift with it):
#   loop step        the torus program's step: the three turns, Draw_frame, the scan-out
#   frame + scan-out one Draw_frame of the scene after a view change, and the scan-out
# The scan-out is the window host's: into the picture it keeps, looking up only what changed.
# ANCHOR names the anchor's C source (default ../shared/anchors/mesa_torus.c beside the
# repository), CPU the core (default the last one).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-7}"
cpu="${CPU:-$(($(nproc) - 1))}"
anchor_source="${ANCHOR:-$top/../shared/anchors/mesa_torus.c}"
build="$top/build-bench"

source "$top/bench/rounds.sh"
release_build run bench_torus_frame

anchor=""
if [ ! -f "$anchor_source" ]; then
  echo "no anchor: $anchor_source is not there (set ANCHOR)"
elif ! echo '#include <GL/osmesa.h>' | cc -E - >/dev/null 2>&1; then
  echo "no anchor: OSMesa is not installed (Debian: apt-get install libosmesa6-dev)"
else
  cc -O2 "$anchor_source" -lOSMesa -lGL -lm -o "$build/mesa_torus"
  anchor="$build/mesa_torus"
fi

pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

steps=() frames=() anchors=()
for ((round = 1; round <= rounds; ++round)); do
  if [ -n "$anchor" ]; then
    # "mesa (...): 176.0 us/frame ...": one thread, no rasteriser threads of its own.
    anchors+=("$(LP_NUM_THREADS=0 "${pin[@]}" "$anchor" | sed -n 's/.*: \([0-9.]*\) us\/frame.*/\1/p')")
  fi
  out="$("${pin[@]}" "$build/bin/bench_torus_frame" --benchmark_filter='BM_(Torus_step|Frame_and_scan_out)$' \
        --benchmark_format=csv 2>/dev/null)"
  # CSV: name,iterations,real_time,cpu_time,time_unit,...; times in ns.
  steps+=("$(echo "$out" | awk -F, '$1 == "\"BM_Torus_step\"" {print $3 / 1000}')")
  frames+=("$(echo "$out" | awk -F, '$1 == "\"BM_Frame_and_scan_out\"" {print $3 / 1000}')")
done

step="$(printf '%s\n' "${steps[@]}" | median)"
frame="$(printf '%s\n' "${frames[@]}" | median)"
echo "medians of $rounds rounds on core $cpu, microseconds:"
if [ -n "$anchor" ]; then
  mesa="$(printf '%s\n' "${anchors[@]}" | median)"
  # The median of the rounds' ratios of a figure to the anchor.
  round_ratio() { paste <(printf '%s\n' "$@") <(printf '%s\n' "${anchors[@]}") | awk '{print $1 / $2}' | median; }
  printf '  %-18s %8.1f\n' "mesa (one thread)" "$mesa"
  printf '  %-18s %8.1f   %.2f of mesa (%.2f round by round)\n' "loop step" "$step" \
         "$(echo "$step $mesa" | awk '{print $1 / $2}')" "$(round_ratio "${steps[@]}")"
  printf '  %-18s %8.1f   %.2f of mesa (%.2f round by round)\n' "frame + scan-out" "$frame" \
         "$(echo "$frame $mesa" | awk '{print $1 / $2}')" "$(round_ratio "${frames[@]}")"
else
  printf '  %-18s %8.1f\n' "loop step" "$step" "frame + scan-out" "$frame"
fi
