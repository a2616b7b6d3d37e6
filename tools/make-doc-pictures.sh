#!/usr/bin/env bash
# Regenerates the pictures of the manual under media/doc/ (the pages name them
# relative to that folder): the instruments of the demo page, drawn by the
# program itself through the test driver's DocPictures scene (build it first:
# bash scripts/test.sh, or the quarven-test-driver target of a test build;
# QUARVEN_TEST_DRIVER names another one); the way of GDL90 data from a receiver
# to the cockpit; a screen divided into panel slots; and the source chooser of the device's sensors with
# the GPS source dialog, as the driver's SourceChooser and FusionScreens scenes show them. The PNG files are
# committed, so building and running never need this script or its packages:
# librsvg2-bin (rsvg-convert) with the DejaVu fonts for the diagrams, and Xvfb
# (xvfb-run) for the drawing. The test DocPictures.TheDemoPagePictureIsWhatTheProgramDrawsNow
# fails when a gauge no longer looks as the committed picture shows it: run this script then.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MEDIA="$ROOT/media"
OUT="$MEDIA/doc"
DRIVER="${QUARVEN_TEST_DRIVER:-$ROOT/build-test/tests/driver/quarven-test-driver}"
command -v rsvg-convert >/dev/null || { echo "missing rsvg-convert: apt-get install librsvg2-bin" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "missing xvfb-run: apt-get install xvfb" >&2; exit 1; }
[ -x "$DRIVER" ] || { echo "missing $DRIVER: build the test driver first (bash scripts/test.sh)" >&2; exit 1; }
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# Colours of the dark skin, so the pictures sit well on the manual's pane.
PANEL="#1e1f24"
FRAME="#5a5d66"
TEXT="#f0f0f0"
ACCENT="#3c8cdc"
FONT="font-family=\"DejaVu Sans\""

render() {  # name width height: the SVG on standard input becomes media/doc/<name>
  cat >"$TMP/$1.svg"
  rsvg-convert -w "$2" -h "$3" "$TMP/$1.svg" -o "$OUT/$1"
}

# The demo page's instruments as the cockpit draws them on a 1280 x 720 screen,
# always on a private virtual display: the same software renderer as the tests.
xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
  "$DRIVER" --size 1280 720 DocPictures "$OUT/demo-page.png" > "$TMP/driver.log" 2>&1 ||
  { cat "$TMP/driver.log" >&2; exit 1; }

# A screen of a test driver's scene on a 1280 x 720 virtual display, taken once the scene has reported the
# placed element `ready` (its line "<ready> x y"), scaled to 640 x 360 (ImageMagick's import and convert).
scene_picture() {  # name ready scene [args...]
  local name="$1" ready="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true \
    bash -c 'log="$1"; shot="$2"; ready="$3"; shift 3
      "$@" > "$log" 2>&1 &
      pid=$!
      for _ in $(seq 300); do grep -q "^$ready [0-9]* [0-9]*$" "$log" && break; sleep 0.1; done
      sleep 1
      import -window root "$shot"
      kill "$pid"; wait "$pid" 2>/dev/null || true' \
    _ "$TMP/$name.log" "$TMP/$name.png" "$ready" "$DRIVER" --size 1280 720 --timeout 60 "$@"
  [ -s "$TMP/$name.png" ] || { cat "$TMP/$name.log" >&2; exit 1; }
  convert "$TMP/$name.png" -resize 640x360 "$OUT/$name"
}
command -v import >/dev/null || { echo "missing import and convert: apt-get install imagemagick" >&2; exit 1; }
# The chooser of the attitude and position source on a device with all four sensors, and the GPS source dialog.
scene_picture source-chooser.png bbuy SourceChooser gamp
scene_picture gps-source.png Ok FusionScreens gnss

# A receiver sends over Wi-Fi to UDP port 4000 of the cockpit.
render gdl90-link.png 640 200 <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="640" height="200">
  <rect x="0" y="0" width="640" height="200" rx="12" fill="$PANEL"/>
  <rect x="30" y="50" width="170" height="100" rx="10" fill="none" stroke="$FRAME" stroke-width="4"/>
  <text x="115" y="95" $FONT font-size="20" fill="$TEXT" text-anchor="middle">GDL90</text>
  <text x="115" y="122" $FONT font-size="20" fill="$TEXT" text-anchor="middle">receiver</text>
  <line x1="210" y1="100" x2="410" y2="100" stroke="$ACCENT" stroke-width="6"/>
  <polygon points="410,84 440,100 410,116" fill="$ACCENT"/>
  <text x="325" y="85" $FONT font-size="18" fill="$TEXT" text-anchor="middle">UDP port 4000</text>
  <rect x="450" y="50" width="170" height="100" rx="10" fill="none" stroke="$ACCENT" stroke-width="4"/>
  <text x="535" y="108" $FONT font-size="20" fill="$TEXT" text-anchor="middle">Quarven</text>
</svg>
SVG

# A landscape screen divided into four panel slots.
render panel-slots.png 640 360 <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="640" height="360">
  <rect x="0" y="0" width="640" height="360" rx="12" fill="$PANEL"/>
  <rect x="20" y="20" width="290" height="155" rx="6" fill="none" stroke="$ACCENT" stroke-width="4"/>
  <rect x="330" y="20" width="290" height="155" rx="6" fill="none" stroke="$FRAME" stroke-width="4"/>
  <rect x="20" y="185" width="290" height="155" rx="6" fill="none" stroke="$FRAME" stroke-width="4"/>
  <rect x="330" y="185" width="290" height="155" rx="6" fill="none" stroke="$FRAME" stroke-width="4"/>
  <text x="165" y="105" $FONT font-size="22" fill="$TEXT" text-anchor="middle">slot 1</text>
  <text x="475" y="105" $FONT font-size="22" fill="$TEXT" text-anchor="middle">slot 2</text>
  <text x="165" y="270" $FONT font-size="22" fill="$TEXT" text-anchor="middle">slot 3</text>
  <text x="475" y="270" $FONT font-size="22" fill="$TEXT" text-anchor="middle">slot 4</text>
</svg>
SVG

echo "wrote $(ls "$OUT"/*.png | wc -l) pictures to $OUT"
