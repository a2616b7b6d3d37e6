#!/usr/bin/env bash
# Builds Quarven (plain Release, in build-release/) and starts the cockpit window.
# Arguments are passed to the program: none (window size from the desktop and
# desktopConfig.ini), or <width> <height> [<fullscreen 0|1>].
# Without a desktop: xvfb-run -a -s "-screen 0 1280x720x24" bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is empty), so Quarven cannot open its window." >&2
  echo "Start it from a desktop session, or under a virtual display:" >&2
  echo "  xvfb-run -a -s \"-screen 0 1280x720x24\" bash scripts/run.sh" >&2
  exit 1
fi

bash scripts/install-deps.sh

BUILD_DIR=build-release
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_SANITIZE=OFF -DQUARVEN_TSAN=OFF \
  -DQUARVEN_BENCH=OFF -DQUARVEN_TESTS=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarven
# The program finds media/, data/ and Logs/ next to itself in $BUILD_DIR/app/.
# Demo set-up: keep charts, terrain, images and logs inside the build folder, so the
# first start asks no storage question and writes nothing elsewhere on this machine.
APP_HOME="$(pwd)/$BUILD_DIR/app"
if [ ! -f "$APP_HOME/data/data.ini" ]; then
  mkdir -p "$APP_HOME/data"
  printf 'Vendor = Quarven\nBackgrounds = %s/\nTerrain = %s/\nData = %s/\nLogs = %s/\nSubId = \n' \
    "$APP_HOME" "$APP_HOME" "$APP_HOME" "$APP_HOME" > "$APP_HOME/data/data.ini"
fi
exec "$BUILD_DIR/app/quarven" "$@"
