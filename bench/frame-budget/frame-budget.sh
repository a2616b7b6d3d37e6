#!/usr/bin/env bash
# The cockpit's frame budget as a pilot's machine sees it: the program of a Release build started on the
# demo set-up with its GDL90 demo flight (on a free loopback port), on its own Xvfb 1280 x 720 screen
# with Mesa's llvmpipe, full screen, for a fixed number of frames; each presented frame is timed by a
# preloaded library (swap-times.c). Per start it prints the frame rate, the CPU per frame of the whole
# process (the rasterizer's threads included) and of the main thread, the process's CPU per second of
# flight, the time from launch to the first cockpit frame with the CPU time of the process and of the main
# thread up to it, and the window's samples a pixel.
# QUARVEN_SWAP_SAMPLES=<n> gives the window n samples a pixel instead of the program's choice.
# Usage: bench/frame-budget/frame-budget.sh <build folder> <page: 0 | 1 | empty> [starts, default 3]
#   [frames a start, default 600]
# The build folder holds app/quarven, app/quarven-gdl90-flight and app/quarven-terrain (Release:
# -DCMAKE_BUILD_TYPE=Release).
# Its app/ folder is the application home, as scripts/run.sh makes it; data/config.ini there is replaced
# (a file already there is kept as data/config.ini.frame-budget). One start before the measured ones
# builds the chart index.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=$1
PAGE=$2
STARTS=${3:-3}
FRAMES=${4:-600}
APP_HOME="$(cd "$BUILD_DIR/app" && pwd)"
if [ -z "${FRAME_BUDGET_DISPLAY:-}" ]; then
  export FRAME_BUDGET_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash "$0" "$@"
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/frame-budget.XXXXXX")
SENDER=""
cleanup() {
  if [ -n "$SENDER" ]; then kill "$SENDER" 2>/dev/null || true; wait "$SENDER" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
gcc -O2 -shared -fPIC -o "$WORK/swap-times.so" bench/frame-budget/swap-times.c -ldl

PORT=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
case "$PAGE" in
  0) MOVE='' ;;
  1) MOVE='s/^Page = 0$/Page = 9/; s/^Page = 1$/Page = 0/' ;;  # page 1 shown first
  empty) MOVE='s/^Page = 0$/Page = 9/' ;;  # the first page without panels: the background alone
  *) echo "frame-budget: the page is 0, 1 or empty" >&2; exit 2 ;;
esac
mkdir -p "$APP_HOME/data"
if [ -f "$APP_HOME/data/config.ini" ] && [ ! -f "$APP_HOME/data/config.ini.frame-budget" ]; then
  cp "$APP_HOME/data/config.ini" "$APP_HOME/data/config.ini.frame-budget"
fi
if [ ! -f "$APP_HOME/data/data.ini" ]; then
  printf 'Vendor = Quarven\nBackgrounds = %s/\nTerrain = %s/\nData = %s/\nLogs = %s/\nSubId = \n' \
    "$APP_HOME" "$APP_HOME" "$APP_HOME" "$APP_HOME" > "$APP_HOME/data/data.ini"
fi
printf 'autoSensors = 1\n' > "$APP_HOME/data/builtInConfig.ini"
# The first-start preferences accepted and remembered: the start-up asks nothing, the frame loop runs at once.
printf 'settings = 5\nstyle = 3\nacceptEULA = 1\nremember = 1\n' > "$APP_HOME/data/preferences.ini"
# The demo's charts and its terrain, as the demo's start installs them: the figures are those of the
# demo a pilot starts, whether or not the demo ran from this build folder before (page 0's side view
# draws the terrain under the flight).
bash scripts/demo/install-charts.sh "$APP_HOME"
bash scripts/demo/install-terrain.sh "$APP_HOME"

export QUARVEN_LINK_BIND_ADDRESS=127.0.0.1 QUARVEN_LEVIL_TARGET=127.0.0.1:2000
export QUARVEN_VELTRIN_ADDRESS=127.0.0.1 QUARVEN_DOZOZE_ADDRESSES=127.0.0.1:9876
"$APP_HOME/quarven-gdl90-flight" --host 127.0.0.1 --port "$PORT" > /dev/null &
SENDER=$!

for start in $(seq 0 "$STARTS"); do
  sed -e "s/^port = 4000\$/port = $PORT/" -e "$MOVE" scripts/demo/config.ini > "$APP_HOME/data/config.ini"
  : > "$APP_HOME/data/3.2_data_created"
  frames=$FRAMES
  [ "$start" = 0 ] && frames=30  # the index is built
  QUARVEN_TEST_FRAME_LIMIT=$frames QUARVEN_SWAP_LOG="$WORK/swaps.txt" LD_PRELOAD="$WORK/swap-times.so" \
    "$APP_HOME/quarven" 1280 720 1 > "$WORK/out.txt" 2>&1 || { tail -20 "$WORK/out.txt"; exit 1; }
  [ "$start" = 0 ] && continue
  python3 - "$WORK/swaps.txt" "$frames" "$start" "$PAGE" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
samples = next((l.split()[2] for l in lines if l.startswith("# samples")), "?")
rows = [tuple(map(float, l.split())) for l in lines if l.strip() and not l.startswith("#")]
frames = int(sys.argv[2])
# The frame loop's frames are the last `frames` before the shutdown's own frame.
loop = rows[-frames - 1:-1]
first = loop[0][0]
# The first seconds load textures and fill the map's tiles: measured from the 60th frame on.
a, b = loop[60], loop[-1]
n = len(loop) - 1 - 60
wall = b[0] - a[0]
print(f"page {sys.argv[4]} start {sys.argv[3]}: {n / wall:.1f} frames/s, process {1000 * (b[1] - a[1]) / n:.1f} ms/frame, "
      f"main {1000 * (b[2] - a[2]) / n:.2f} ms/frame, process {(b[1] - a[1]) / wall:.2f} s/s, "
      f"first cockpit frame {first:.2f} s after launch (CPU up to it: process {loop[0][1]:.2f} s, main {loop[0][2]:.2f} s), "
      f"{samples} samples a pixel")
PY
done
if [ -f "$APP_HOME/data/config.ini.frame-budget" ]; then
  mv "$APP_HOME/data/config.ini.frame-budget" "$APP_HOME/data/config.ini"
fi
