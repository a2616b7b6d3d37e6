#!/usr/bin/env bash
# The package screens to try by hand: the demo cockpit of scripts/run.sh with the project's local account
# server answering for a demo account, and the local HTTPS package mirror serving the demo's packages, both
# on free loopback ports with a certificate of the test CA that the cockpit trusts for this run only.
# The account "pilot@example.org" (password "demo-password") holds the demo chart package, which the demo
# home has installed already, and the demo terrain package "TerrainDemoAlps", which it has not.
# Menu button, then the download icon of the setup window: the log-in screen opens (no account stored yet);
# log in, tick "TerrainDemoAlps", press "Download" and the progress box fills above the bottom buttons.
# The mirror's folder, the packages' information files and the account file are made afresh under
# $BUILD_DIR/packages-demo/ on every start; the mirror's log is $BUILD_DIR/packages-demo/mirror.log.
# QUARVEN_SKIP_INSTALL=1, QUARVEN_SKIP_BUILD=1 and QUARVEN_BUILD_DIR as for scripts/run.sh; arguments go to
# the program as there. QUARVEN_DEMO_THROTTLE (bytes per second, default 300000) slows the mirror so that the
# progress box can be watched.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD_DIR=${QUARVEN_BUILD_DIR:-build-release}
THROTTLE=${QUARVEN_DEMO_THROTTLE:-300000}
if ! [[ "$THROTTLE" =~ ^[0-9]{1,10}$ ]]; then
  echo "packages.sh: QUARVEN_DEMO_THROTTLE is a number of bytes per second, not \"$THROTTLE\"" >&2
  exit 2
fi

if [ "${QUARVEN_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
if [ "${QUARVEN_SKIP_BUILD:-0}" != "1" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_SANITIZE=OFF -DQUARVEN_TSAN=OFF \
    -DQUARVEN_BENCH=OFF -DQUARVEN_TESTS=OFF
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarven quarven-gdl90-flight quarven-flightgear-flight \
    quarven-xplane-flight quarven-veltrin-box quarven-dozoze-device quarven-terrain
fi

DEMO="$(mkdir -p "$BUILD_DIR" && cd "$BUILD_DIR" && pwd)/packages-demo"
CERTS="$(cd "$BUILD_DIR" && pwd)/test-certificates"
rm -rf "$DEMO"
mkdir -p "$DEMO/root" "$DEMO/info"
sh tests/support/make-test-certificates.sh "$CERTS"

MIRROR=""
cleanup() {
  if [ -n "$MIRROR" ]; then kill "$MIRROR" 2>/dev/null || true; wait "$MIRROR" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

python3 tools/account-server/package_mirror.py --root "$DEMO/root" --cert "$CERTS/server.pem" \
  --key "$CERTS/server.key" --port-file "$DEMO/mirror.port" --record "$DEMO/mirror.log" \
  --throttle "$THROTTLE" > "$DEMO/mirror.out" 2>&1 &
MIRROR=$!
for _ in $(seq 100); do
  [ -s "$DEMO/mirror.port" ] && break
  if ! kill -0 "$MIRROR" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -s "$DEMO/mirror.port" ]; then
  echo "packages.sh: the package mirror did not start:" >&2
  cat "$DEMO/mirror.out" >&2
  exit 1
fi
MIRROR_HOST="127.0.0.1:$(tr -d '[:space:]' < "$DEMO/mirror.port")"
python3 tools/account-server/make_packages.py --root "$DEMO/root" --info "$DEMO/info" --mirror "$MIRROR_HOST" \
  --demo --terrain-tool "$BUILD_DIR/app/quarven-terrain"
python3 - "$DEMO/account.json" "$DEMO/info" <<'PY'
import json, sys
json.dump({"accounts": {"pilot@example.org": ["DataDemoAlps", "OSMDemoAlps", "TerrainDemoAlps"]},
           "passwords": {"pilot@example.org": "demo-password"}, "info": sys.argv[2]},
          open(sys.argv[1], "w"), indent=1)
PY
echo "packages.sh: log in as pilot@example.org with the password demo-password"
echo "packages.sh: the mirror ($MIRROR_HOST) logs its requests to $DEMO/mirror.log"
QUARVEN_SKIP_INSTALL=1 QUARVEN_SKIP_BUILD=1 QUARVEN_BUILD_DIR="$BUILD_DIR" QUARVEN_ACCOUNT_FILE="$DEMO/account.json" \
  bash scripts/run.sh "$@"
