#!/usr/bin/env bash
# Two cockpits on this machine that share their data over UDP, as two devices in one aircraft do.
# The first has the demo set-up (the demo page and a GDL90 receiver, fed by the project's GDL90 sender
# with the looping demo flight) and a UDP forwarder that sends the fresh records of its sources to
# 127.0.0.1, port 1991, broadcast off. The second, in a home of its own, has one sensor: the UDP receiver
# on loopback port 1991, the source of every kind of data the first one has. Its gauges and map follow the
# first one's flight. Close the first window and within a second the second one's gauges and own ship are
# marked NO DATA; close the second to end the demo.
# Both say for a while at start: "A network connection (e.g. via a wifi hotspot) is required for UDP."
# That is a reminder, not an error: forwarded data only flows over a network (here: this machine's loopback).
# The two homes are made afresh under $BUILD_DIR/forwarding-pair/ (first/, second/) on every start; their
# log files are first/.Quarven/Logs/log.txt and second/.Quarven/Logs/log.txt. The windows are 960 x 540,
# side by side. Without an X display (DISPLAY empty) both run on a virtual display of their own, and a
# picture of it is written to $BUILD_DIR/forwarding-pair/screen.png every few seconds.
# QUARVEN_SKIP_INSTALL=1, QUARVEN_SKIP_BUILD=1 and QUARVEN_BUILD_DIR as for scripts/run.sh;
# QUARVEN_PAIR_PORT and QUARVEN_PAIR_FEED_PORT replace the ports 1991 and 4000.
set -euo pipefail
SCRIPT="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$SCRIPT")/../.."

BUILD_DIR=${QUARVEN_BUILD_DIR:-build-release}
PORT=${QUARVEN_PAIR_PORT:-1991}
FEED_PORT=${QUARVEN_PAIR_FEED_PORT:-4000}
WIDTH=960
HEIGHT=540
SCREENSHOT_SECONDS=5

if [ "${QUARVEN_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
if [ "${QUARVEN_SKIP_BUILD:-0}" != "1" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_SANITIZE=OFF -DQUARVEN_TSAN=OFF \
    -DQUARVEN_BENCH=OFF -DQUARVEN_TESTS=OFF
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarven quarven-gdl90-flight
fi
PAIR="$(cd "$BUILD_DIR" && pwd)/forwarding-pair"

# A virtual display (with its own cookie, through xvfb-run) for both windows; the script runs again on
# it, in a process group of its own, so that stopping this script stops all of it.
if [ -z "${DISPLAY:-}" ]; then
  echo "forwarding-pair.sh: no X display (DISPLAY is empty): both cockpits run on a virtual display of their own."
  echo "forwarding-pair.sh: a picture of it is written to $PAIR/screen.png every $SCREENSHOT_SECONDS seconds. Stop with Ctrl+C."
  export QUARVEN_SKIP_INSTALL=1 QUARVEN_SKIP_BUILD=1 QUARVEN_PAIR_PICTURES=1
  setsid xvfb-run -a -s "-screen 0 $((2 * WIDTH))x${HEIGHT}x24 -nolisten tcp -noreset" bash "$SCRIPT" &
  INNER=$!
  trap 'kill -- -"$INNER" 2>/dev/null; wait "$INNER" 2>/dev/null; exit 130' INT
  trap 'kill -- -"$INNER" 2>/dev/null; wait "$INNER" 2>/dev/null; exit 143' TERM
  wait "$INNER"
  exit $?
fi

PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

APP="$(cd "$BUILD_DIR/app" && pwd)"
rm -rf "$PAIR"
# A home as a first start leaves it: the program and its media linked in, every storage location inside
# the home, the first-start marker, the configured sensors used without the offer of presets, and the
# demo chart package to be indexed by the cockpit itself.
make_home() {
  local home="$PAIR/$1"
  local charts="$home/.Quarven/ChartData"
  mkdir -p "$home/data" "$charts/DemoAlps"
  ln -s "$APP/quarven" "$home/quarven"
  ln -s "$APP/media" "$home/media"
  printf 'Vendor = Quarven\nBackgrounds = %s/\nTerrain = %s/\nData = %s/\nLogs = %s/\nSubId = \n' \
    "$home" "$home" "$home" "$home" > "$home/data/data.ini"
  : > "$home/data/3.2_data_created"
  printf 'autoSensors = 1\n' > "$home/data/builtInConfig.ini"
  cp scripts/demo/charts/Elements.dat "$charts/DemoAlps/Elements.dat"
  cp scripts/demo/charts/DemoAlps.sci "$charts/DemoAlps.sci"
  printf 'dirty = 1\n' > "$charts/DemoAlps/dirty.ini"
}
make_home first
make_home second

# The first: the demo set-up with its receiver on the feed port, and one forwarder to the second.
sed -e 's/^ForwarderCount = 0$/ForwarderCount = 1/' -e "s/^port = 4000$/port = $FEED_PORT/" \
  scripts/demo/config.ini > "$PAIR/first/data/config.ini"
printf '\n[F0]\nForwarderFactory = 1\nForwarderFactoryName = UDP\nIpv6 = 0\nBroadcast = 0\nTargetAddress = 127.0.0.1\nTargetPort = %s\n' \
  "$PORT" >> "$PAIR/first/data/config.ini"
# The second: the same page and the same kinds of data, all from the UDP receiver.
awk -v port="$PORT" '
  /^\[S1\]$/ {
    print; print "FactoryIndex = 2"; print "FactoryName = UDP (forwarded data)"; print "ipv6 = 0"
    print "bindPort = " port; print "bufferSize = 1048576"; print "timeOut = 500"; print ""
    skip = 1; next
  }
  /^\[/ { skip = 0 }
  !skip { print }
' scripts/demo/config.ini > "$PAIR/second/data/config.ini"
if ! grep -q '^ForwarderCount = 1$' "$PAIR/first/data/config.ini" ||
   ! grep -q '^FactoryName = UDP (forwarded data)$' "$PAIR/second/data/config.ini"; then
  echo "forwarding-pair.sh: scripts/demo/config.ini is not the demo set-up this script knows" >&2
  exit 1
fi

# Both receivers listen on loopback only.
export QUARVEN_LINK_BIND_ADDRESS=127.0.0.1
"$APP/quarven-gdl90-flight" --host 127.0.0.1 --port "$FEED_PORT" > /dev/null &
PIDS+=($!)

# The second window goes to the right as soon as it is there; the first then opens at the left.
"$PAIR/second/quarven" "$WIDTH" "$HEIGHT" 0 > "$PAIR/second/output.txt" 2>&1 &
SECOND=$!
PIDS+=("$SECOND")
others="$(xdotool search --name '^Quarven$' 2>/dev/null || true)"
window=""
for _ in $(seq 1 600); do
  window="$(xdotool search --onlyvisible --name '^Quarven$' 2>/dev/null | grep -vxF "${others:-none}" | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$SECOND" 2>/dev/null || { echo "forwarding-pair.sh: the second cockpit ended:" >&2; cat "$PAIR/second/output.txt" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] && xdotool windowmove "$window" "$WIDTH" 0
"$PAIR/first/quarven" "$WIDTH" "$HEIGHT" 0 > "$PAIR/first/output.txt" 2>&1 &
PIDS+=($!)

echo "forwarding-pair.sh: left the first cockpit (demo flight, forwarding to 127.0.0.1:$PORT), right the second"
echo "forwarding-pair.sh: (receiving on 127.0.0.1:$PORT). Their logs: $PAIR/first/.Quarven/Logs/log.txt and"
echo "forwarding-pair.sh: $PAIR/second/.Quarven/Logs/log.txt. Close the second window to end."
if [ "${QUARVEN_PAIR_PICTURES:-0}" = 1 ]; then
  # Written beside the last picture and renamed over it, so that a viewer never sees half a file.
  ( while sleep "$SCREENSHOT_SECONDS"; do
      import -window root "png:$PAIR/screen.png.part" 2>/dev/null && mv -f "$PAIR/screen.png.part" "$PAIR/screen.png"
    done ) &
  PIDS+=($!)
fi
wait "$SECOND"
