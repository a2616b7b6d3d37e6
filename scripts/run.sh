#!/usr/bin/env bash
# Installs what is missing, builds Quarven (plain Release, in build-release/) and starts the cockpit
# window with the demo set-up: on the first start the demo page (the moving map beside the gauges)
# and a GDL90 receiver on UDP port 4000 are installed, and the project's GDL90
# sender plays a looping demo flight to 127.0.0.1:4000 while the cockpit runs (QUARVEN_DEMO_FEED=0: no
# sender, feed it from any GDL90 source on UDP port 4000 instead). A chart package of the real airports
# around the demo flight is installed too (scripts/demo/charts/).
# Without an X display (DISPLAY empty) the cockpit runs on a virtual display of its own, over the whole of
# that screen, and a picture of it is written to build-release/cockpit-screen.png every few seconds.
# Arguments are passed to the program: none (window size from the desktop and desktopConfig.ini; on the
# virtual display: the display's size), or <width> <height> [<fullscreen 0|1>].
# With its own sender the demo's receiver listens on the loopback interface only; with QUARVEN_DEMO_FEED=0
# it listens where the program does, on every interface, for a receiver on the network
# (QUARVEN_LINK_BIND_ADDRESS, when set, chooses the address in either case).
# QUARVEN_DEMO_PORT chooses the demo receiver's UDP port instead of 4000 (a second cockpit on this machine,
# or a test beside the demo): the script writes it into the demo set-up's receiver and sends the demo flight
# there.
# For tests: QUARVEN_SKIP_INSTALL=1 installs nothing, QUARVEN_SKIP_BUILD=1 builds nothing (the programs
# must then be in $QUARVEN_BUILD_DIR/app/), QUARVEN_BUILD_DIR replaces build-release.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${QUARVEN_BUILD_DIR:-build-release}
DEMO_PORT=${QUARVEN_DEMO_PORT:-4000}
if ! [[ "$DEMO_PORT" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$DEMO_PORT))" -lt 1 ] || [ "$((10#$DEMO_PORT))" -gt 65535 ]; then
  echo "run.sh: QUARVEN_DEMO_PORT is a UDP port from 1 to 65535, not \"$DEMO_PORT\"" >&2
  exit 2
fi
DEMO_PORT=$((10#$DEMO_PORT))
SCREENSHOT_SECONDS=5
VIRTUAL_WIDTH=1280
VIRTUAL_HEIGHT=720

# Installing comes first, so that a new machine also gets the tools of the virtual display.
if [ "${QUARVEN_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi

PIDS=()
VIRTUAL_DIR=""
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$VIRTUAL_DIR" ]; then rm -rf "$VIRTUAL_DIR"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to 10 s for FILE, which the last started program (WHAT) writes once it is ready; when that
# program ends first or the time runs out, its LOG is shown and the script stops.
wait_for_file() {
  local file=$1 what=$2 log=$3 waited=0
  until [ -s "$file" ]; do
    if [ "$waited" -ge 100 ] || ! kill -0 "${PIDS[-1]}" 2>/dev/null; then
      echo "run.sh: $what did not start:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# A virtual X server of our own: it picks a free display number itself (-displayfd: no race with
# other servers starting at the same time), is kept off the network, and admits only clients that
# know a fresh cookie, which only this script's programs are given.
start_virtual_display() {
  VIRTUAL_DIR="$(mktemp -d "${TMPDIR:-/tmp}/quarven-display.XXXXXX")"
  local cookie
  cookie="$(mcookie)"
  : > "$VIRTUAL_DIR/server"
  : > "$VIRTUAL_DIR/client"
  # The server takes every cookie in its file, whatever display the entry names.
  xauth -q -f "$VIRTUAL_DIR/server" add :0 . "$cookie"
  # -noreset: the program's first client (the desktop size query) must not reset the server for the next.
  Xvfb -displayfd 3 -screen 0 "${VIRTUAL_WIDTH}x${VIRTUAL_HEIGHT}x24" -nolisten tcp -noreset -auth "$VIRTUAL_DIR/server" \
    3> "$VIRTUAL_DIR/display" 2> "$VIRTUAL_DIR/xvfb.log" &
  PIDS+=($!)
  wait_for_file "$VIRTUAL_DIR/display" "the virtual display" "$VIRTUAL_DIR/xvfb.log"
  export DISPLAY=":$(tr -d '[:space:]' < "$VIRTUAL_DIR/display")"
  export XAUTHORITY="$VIRTUAL_DIR/client"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
}

if [ "${QUARVEN_SKIP_BUILD:-0}" != "1" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_SANITIZE=OFF -DQUARVEN_TSAN=OFF \
    -DQUARVEN_BENCH=OFF -DQUARVEN_TESTS=OFF
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarven quarven-gdl90-flight quarven-flightgear-flight quarven-xplane-flight quarven-veltrin-box quarven-dozoze-device quarven-terrain
fi

VIRTUAL=0
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is empty): Quarven runs on a virtual display of its own."
  start_virtual_display
  VIRTUAL=1
fi

# The program finds media/, data/ and its log folder next to itself in $BUILD_DIR/app/.
# Demo set-up: keep charts, terrain, images and logs inside the build folder, so the
# first start asks no storage question and writes nothing elsewhere on this machine.
APP_HOME="$(cd "$BUILD_DIR/app" && pwd)"
if [ ! -f "$APP_HOME/data/data.ini" ]; then
  mkdir -p "$APP_HOME/data"
  printf 'Vendor = Quarven\nBackgrounds = %s/\nTerrain = %s/\nData = %s/\nLogs = %s/\nSubId = \n' \
    "$APP_HOME" "$APP_HOME" "$APP_HOME" "$APP_HOME" > "$APP_HOME/data/data.ini"
fi
# The demo page replaces the first-start defaults: the marker tells the program
# that this version's data set exists (its name follows the configuration
# version; a test keeps the two in step).
# A settings file already there is the pilot's: it is kept as config.ini.bak, as the program does.
# QUARVEN_DEMO_SENSORS=internal: the demo page flies on the device's own sensors instead, set up as the
# "Tablet/Phone Sensors (AHRS)" preset writes them, while the sample replay plays the inertial
# simulator's demo circuit (tools/imu-flight/flights/demo.samples) into them, looping; no GDL90 sender
# runs. The next start without it puts the demo's receiver back.
DEMO_SENSORS=${QUARVEN_DEMO_SENSORS:-}
if [ -n "$DEMO_SENSORS" ] && [ "$DEMO_SENSORS" != "internal" ]; then
  echo "run.sh: QUARVEN_DEMO_SENSORS is \"internal\" or empty, not \"$DEMO_SENSORS\"" >&2
  exit 2
fi
INTERNAL_MARK="demoSensors = internal"
if [ -f "$APP_HOME/data/config.ini" ] && grep -qx "$INTERNAL_MARK" "$APP_HOME/data/config.ini"; then
  # The internal-sensors demo's own file: nothing of the pilot's to keep.
  if [ "$DEMO_SENSORS" != "internal" ]; then cp scripts/demo/config.ini "$APP_HOME/data/config.ini"; fi
elif [ "$DEMO_SENSORS" = "internal" ] && [ -f "$APP_HOME/data/config.ini" ]; then
  cp "$APP_HOME/data/config.ini" "$APP_HOME/data/config.ini.bak"
  rm "$APP_HOME/data/config.ini"
fi
if [ "$DEMO_SENSORS" = "internal" ] && [ ! -f "$APP_HOME/data/config.ini" ]; then
  # The demo page with the internal-sensors sensor as the only sensor, the default of every data type.
  awk '/^\[/ { skip = ($0 == "[S1]") } !skip { sub(/^D[0-9]+ = .*/, substr($0, 1, index($0, "=")) " 1"); print }' \
    scripts/demo/config.ini > "$APP_HOME/data/config.ini"
  cat >> "$APP_HOME/data/config.ini" <<'SECTION'
[S1]
FactoryIndex = 0
FactoryName = Official SensorFusion
configMode = INTERNAL_AHRS
AccSigma = 0.33
AngularSigma = 1.5
FallbackSpeed = 120
MagSigma = 0.33
MaxAcc = 1
RollContribution = 0.25
UseGPSFilter = 1
autoCalibFactor = 0.4
autoCalibRecoveryTime = 36000
gpsK = 1
lmodeSelected = 0
restAccThreshhold = 0.1
restGyrThreshhold = 0.24
slerpPerSecond = 0.7
timeout = 2000
demoSensors = internal

SECTION
  : > "$APP_HOME/data/3.2_data_created"
fi
if [ ! -f "$APP_HOME/data/config.ini" ] || [ ! -f "$APP_HOME/data/3.2_data_created" ]; then
  if [ -f "$APP_HOME/data/config.ini" ]; then
    cp "$APP_HOME/data/config.ini" "$APP_HOME/data/config.ini.bak"
  fi
  cp scripts/demo/config.ini "$APP_HOME/data/config.ini"
  : > "$APP_HOME/data/3.2_data_created"
  DEMO_INSTALLED=1
fi
# The demo's aircraft profile carries two checklists for the checklist page; a pilot's profiles stay.
if [ ! -f "$APP_HOME/data/aircrafts.ini" ]; then cp scripts/demo/aircrafts.ini "$APP_HOME/data/aircrafts.ini"; fi
# The demo starts on its own page rather than at the first-run preferences dialog: accepted and remembered,
# with the Custom profile and the dark chart style (QUARVEN_ASK_PREFERENCES=1 with no data/preferences.ini
# leaves it out, so the dialog shows).
if [ ! -f "$APP_HOME/data/preferences.ini" ] && [ "${QUARVEN_ASK_PREFERENCES:-0}" != "1" ]; then
  printf 'settings = 0\nstyle = 0\nacceptEULA = 1\nremember = 1\n' > "$APP_HOME/data/preferences.ini"
fi
# The demo receiver listens where the demo flight is sent: its port goes into the demo set-up when the
# set-up is installed or the port is asked for, and only into the demo's own receiver (the GDL90 receiver
# on UDP of sensor section S1); a set-up of the pilot's with another first sensor is left as it is.
if [ "${DEMO_INSTALLED:-0}" = 1 ] || [ -n "${QUARVEN_DEMO_PORT:-}" ]; then
  awk -v port="$DEMO_PORT" '
    { lines[NR] = $0 }
    /^\[/ { s1 = ($0 == "[S1]") }
    s1 && $0 == "FactoryName = GDL90 compatible device" { gdl90 = 1 }
    s1 && $0 == "useSerial = 1" { serial = 1 }
    END {
      for (i = 1; i <= NR; i++) {
        line = lines[i]
        if (line ~ /^\[/) inS1 = (line == "[S1]")
        if (inS1 && gdl90 && !serial && line ~ /^port[ \t]*=/) line = "port = " port
        print line
      }
    }' "$APP_HOME/data/config.ini" > "$APP_HOME/data/config.ini.port"
  mv -f "$APP_HOME/data/config.ini.port" "$APP_HOME/data/config.ini"
fi
# The demo set-up has its receiver, so it is used at start-up without the offer of sensor presets
# (remove data/builtInConfig.ini, or set "autoSensors = 0" in it, to see the offer).
if [ ! -f "$APP_HOME/data/builtInConfig.ini" ]; then
  printf 'autoSensors = 1\n' > "$APP_HOME/data/builtInConfig.ini"
fi

# The demo chart package goes into the chart folder of the "Data" storage location.
bash scripts/demo/install-charts.sh "$APP_HOME"

# The real elevation tiles of the demo flight go into the terrain folder of the "Terrain" storage
# location, once.
bash scripts/demo/install-terrain.sh "$APP_HOME"

if [ "$DEMO_SENSORS" = "internal" ]; then
  # Another sample file the pilot names (a recording, a flight without fixes) plays instead of the circuit.
  export QUARVEN_INTERNAL_SENSORS="${QUARVEN_INTERNAL_SENSORS:-$(pwd)/tools/imu-flight/flights/demo.samples}"
elif [ "${QUARVEN_DEMO_FEED:-1}" != "0" ]; then
  # The sender is on this machine: nothing from the network needs to reach the receiver.
  export QUARVEN_LINK_BIND_ADDRESS="${QUARVEN_LINK_BIND_ADDRESS:-127.0.0.1}"
  export QUARVEN_LEVIL_TARGET="${QUARVEN_LEVIL_TARGET:-127.0.0.1:2000}"
  "$APP_HOME/quarven-gdl90-flight" --host 127.0.0.1 --port "$DEMO_PORT" > /dev/null &
  PIDS+=($!)
fi

# The demo cockpit looks for the Veltrin sensor box on this machine, never at the box's own address on a
# network: the box preset finds the stand-in "$APP_HOME/quarven-veltrin-box" when that runs.
export QUARVEN_VELTRIN_ADDRESS=${QUARVEN_VELTRIN_ADDRESS:-127.0.0.1}
# The same for the Dozoze autopilot: only its stand-in on this machine ("$APP_HOME/quarven-dozoze-device").
export QUARVEN_DOZOZE_ADDRESSES=${QUARVEN_DOZOZE_ADDRESSES:-127.0.0.1:9876}

# The project's local account server (tools/account-server/) answers the cockpit's server calls on this
# machine, with a certificate of the test CA that the cockpit trusts for this run only; its log of every
# request is $BUILD_DIR/account-server.log.
CERTS="$(cd "$BUILD_DIR" && pwd)/test-certificates"
sh tests/support/make-test-certificates.sh "$CERTS"
rm -f "$BUILD_DIR/account-server.port"
# QUARVEN_ACCOUNT_FILE: the server also answers for the accounts and packages of that file
# (scripts/demo/packages.sh).
ACCOUNT_FILE_ARGS=()
if [ -n "${QUARVEN_ACCOUNT_FILE:-}" ]; then ACCOUNT_FILE_ARGS=(--account "$QUARVEN_ACCOUNT_FILE"); fi
python3 tools/account-server/account_server.py --cert "$CERTS/server.pem" --key "$CERTS/server.key" \
  --sync tools/account-server/demo-sync.json --port-file "$BUILD_DIR/account-server.port" \
  "${ACCOUNT_FILE_ARGS[@]}" > "$BUILD_DIR/account-server.log" 2>&1 &
PIDS+=($!)
wait_for_file "$BUILD_DIR/account-server.port" "the local account server" "$BUILD_DIR/account-server.log"
export QUARVEN_ACCOUNT_URL="https://127.0.0.1:$(tr -d '[:space:]' < "$BUILD_DIR/account-server.port")/rpc"
export QUARVEN_CA_FILE="$CERTS/ca.pem"
echo "run.sh: the account server's log is $BUILD_DIR/account-server.log"

# The weather dialog asks the project's loopback weather service (tests/support/weather_server.py) with
# canned reports of the demo's airports (scripts/demo/weather/: LOWI, EDDM, LOWS), never the real service:
# its address (a port of its own choice) and the test CA go into the top of the settings for this run.
rm -f "$BUILD_DIR/weather-server.port" "$BUILD_DIR/weather-server.log"
python3 tests/support/weather_server.py --cert "$CERTS/server.pem" --key "$CERTS/server.key" \
  --port-file "$BUILD_DIR/weather-server.port" --replies scripts/demo/weather \
  --record "$BUILD_DIR/weather-server.log" > "$BUILD_DIR/weather-server.out" 2>&1 &
PIDS+=($!)
wait_for_file "$BUILD_DIR/weather-server.port" "the local weather server" "$BUILD_DIR/weather-server.out"
WEATHER_URL="https://127.0.0.1:$(tr -d '[:space:]' < "$BUILD_DIR/weather-server.port")"
awk -v server="$WEATHER_URL" -v ca="$CERTS/ca.pem" '
  BEGIN { print "weatherServer = " server; print "weatherCAFile = " ca }
  /^\[/ { sections = 1 }
  !sections && /^(weatherServer|weatherCAFile)[ \t]*=/ { next }
  { print }' "$APP_HOME/data/config.ini" > "$APP_HOME/data/config.ini.weather"
mv -f "$APP_HOME/data/config.ini.weather" "$APP_HOME/data/config.ini"
echo "run.sh: the weather server's requests are in $BUILD_DIR/weather-server.log"

echo "run.sh: the log file is $APP_HOME/.Quarven/Logs/log.txt (the previous start's: log.txt.1)"
if [ "$VIRTUAL" = 1 ]; then
  # The engine's own screenshot is black on a virtual display: ImageMagick reads the X screen instead.
  # Each picture is written beside the last and renamed over it, so a viewer never sees half a file.
  SCREEN="$(cd "$BUILD_DIR" && pwd)/cockpit-screen.png"
  echo "run.sh: the virtual display $DISPLAY is not shown anywhere. To see the cockpit, open"
  echo "run.sh:   $SCREEN"
  echo "run.sh: a picture of that screen, renewed every $SCREENSHOT_SECONDS seconds. Stop with Ctrl+C."
  (
    pause=""
    trap 'kill "$pause" 2>/dev/null; exit 0' TERM
    while :; do
      sleep "$SCREENSHOT_SECONDS" &
      pause=$!
      wait "$pause"
      if import -window root "png:$SCREEN.part" 2>/dev/null; then mv -f "$SCREEN.part" "$SCREEN"; fi
    done
  ) &
  PIDS+=($!)
fi
# Nothing else shows the virtual display: without a size of its own the cockpit fills it, where the
# desktop rule (16:9 inside 90 % of the screen) would leave black strips in the pictures.
if [ "$VIRTUAL" = 1 ] && [ "$#" -eq 0 ]; then
  set -- "$VIRTUAL_WIDTH" "$VIRTUAL_HEIGHT"
fi
# In the background, so that a signal to this script ends it at once (see the traps above).
"$APP_HOME/quarven" "$@" &
PIDS+=($!)
wait "$!"
