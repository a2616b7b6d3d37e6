#!/usr/bin/env bash
# Builds Quarven (plain Release, in build-release/) and starts the cockpit window
# with the demo set-up: on the first start the demo page (attitude indicator,
# altimeter, airspeed and vertical speed gauges) and a GDL90 receiver on UDP
# port 4000 are installed, and the project's GDL90 sender plays a looping demo
# flight to 127.0.0.1:4000 while the cockpit runs (QUARVEN_DEMO_FEED=0: no sender,
# feed it from any GDL90 source on UDP port 4000 instead).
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
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarven quarven-gdl90-flight
# The program finds media/, data/ and Logs/ next to itself in $BUILD_DIR/app/.
# Demo set-up: keep charts, terrain, images and logs inside the build folder, so the
# first start asks no storage question and writes nothing elsewhere on this machine.
APP_HOME="$(pwd)/$BUILD_DIR/app"
if [ ! -f "$APP_HOME/data/data.ini" ]; then
  mkdir -p "$APP_HOME/data"
  printf 'Vendor = Quarven\nBackgrounds = %s/\nTerrain = %s/\nData = %s/\nLogs = %s/\nSubId = \n' \
    "$APP_HOME" "$APP_HOME" "$APP_HOME" "$APP_HOME" > "$APP_HOME/data/data.ini"
fi
# The demo page replaces the first-start defaults: the marker tells the program
# that this version's data set exists (its name follows the configuration
# version; a test keeps the two in step).
if [ ! -f "$APP_HOME/data/config.ini" ] || [ ! -f "$APP_HOME/data/3.2_data_created" ]; then
  cp scripts/demo/config.ini "$APP_HOME/data/config.ini"
  : > "$APP_HOME/data/3.2_data_created"
fi

if [ "${QUARVEN_DEMO_FEED:-1}" != "0" ]; then
  "$BUILD_DIR/app/quarven-gdl90-flight" --host 127.0.0.1 --port 4000 > /dev/null &
  FEED_PID=$!
  trap 'kill "$FEED_PID" 2>/dev/null || true' EXIT
fi
"$BUILD_DIR/app/quarven" "$@"
