#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Run by ./run and ./test; $1 is "run" (build and run), "test" (also the window test tools and
# the one-machine Slurm cluster, and Python for the experiment tests), "cluster" (only the
# cluster, for scripts/cluster_start.sh), "bench" (also SimPy, the kernel benchmark's anchor),
# "web" (only the web page's build: Emscripten) or "web-test" (also Chromium, for its tests).
set -euo pipefail

cluster_packages=(slurm-wlm munge)
talon_packages=(cmake g++ ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev gnuplot-nox)
if [ "${1:-run}" = test ]; then
  talon_packages+=(xvfb xdotool x11-utils imagemagick python3 "${cluster_packages[@]}")
fi
if [ "${1:-run}" = cluster ]; then
  talon_packages=("${cluster_packages[@]}")
fi
if [ "${1:-run}" = bench ]; then
  talon_packages+=(python3-simpy)
fi
if [ "${1:-run}" = web ]; then
  talon_packages=(cmake ninja-build emscripten)
fi
if [ "${1:-run}" = web-test ]; then
  talon_packages=(cmake ninja-build emscripten chromium)
fi

talon_missing=()
for p in "${talon_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || talon_missing+=("$p")
done

# Node and npm come with Emscripten from Debian, or with a node of the machine's own.
if [[ "${1:-run}" = web* ]]; then
  command -v node >/dev/null || talon_missing+=(nodejs)
  command -v npm >/dev/null || talon_missing+=(npm)
fi

if [ ${#talon_missing[@]} -gt 0 ]; then
  echo "Installing: ${talon_missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq "${talon_missing[@]}" >/dev/null
fi
