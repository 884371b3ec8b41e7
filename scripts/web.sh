#!/usr/bin/env bash
# The web page: every program built with Emscripten into build-web/site/, a static folder.
#   scripts/web.sh build            installs what is missing and builds build-web/
#   scripts/web.sh serve [PROGRAM]  builds, then serves the site on 127.0.0.1 (./run --web)
#   scripts/web.sh test             builds and runs the page's tests in a headless Chromium,
#                                   against the native build in build/ (./test builds it first)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
what="${1:-build}"

# install MODE WHAT: the Debian packages of deps.sh's MODE; one line and a failure if they cannot
# be had.
install() {
  local out
  if ! out="$(bash "$top/scripts/deps.sh" "$1" 2>&1)"; then
    echo "web: $2 cannot be installed: $(tail -n 1 <<<"$out")" >&2
    exit 1
  fi
  [ -z "$out" ] || echo "$out"
}

build() {
  install web "Emscripten"
  command -v em++ >/dev/null || { echo "web: Emscripten (em++) is not installed" >&2; exit 1; }
  # em++'s optimiser needs acorn, which Debian keeps where the node on PATH may not look.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  cmake -S "$top" -B "$top/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALON_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
    >/dev/null
  cmake --build "$top/build-web"
}

case "$what" in
  build)
    build
    ;;
  serve)
    build
    program="${2:-carline}"
    if ! grep -qx -- "$program" "$top/build-web/programs.txt"; then
      echo "./run --web: there is no program \"$program\"" >&2
      echo "programs: $(tr '\n' ' ' < "$top/build-web/programs.txt")" >&2
      exit 2
    fi
    exec node "$top/web/serve.mjs" "$top/build-web/site" "$program.html"
    ;;
  test)
    install web-test "Emscripten or Chromium"
    build
    if [ -n "${TALON_CHROMIUM:-}" ]; then
      [ -x "$TALON_CHROMIUM" ] || { echo "web: TALON_CHROMIUM=$TALON_CHROMIUM is no program" >&2; exit 1; }
    else
      command -v chromium >/dev/null || { echo "web: Chromium is not installed" >&2; exit 1; }
    fi
    # The driver for it (web/package-lock.json), installed again only when the lock changed.
    if [ ! "$top/web/node_modules/.package-lock.json" -nt "$top/web/package-lock.json" ] &&
       ! out="$(cd "$top/web" && npm ci --no-audit --no-fund --loglevel=error 2>&1)"; then
      echo "web: puppeteer-core cannot be installed from the npm registry: $(tail -n 1 <<<"$out")" >&2
      exit 1
    fi
    [ -x "$top/build/bin/carline" ] || { echo "web: the tests need the native build/ first" >&2; exit 1; }
    cd "$top/web"
    exec node --test --test-reporter=spec tests/*.test.mjs
    ;;
  *)
    echo "usage: scripts/web.sh build | serve [PROGRAM] | test" >&2
    exit 2
    ;;
esac
