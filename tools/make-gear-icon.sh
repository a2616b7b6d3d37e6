#!/usr/bin/env bash
# Regenerates media/gear.png, the picture of a sensor preset that brings none
# of its own: a light grey gear wheel on a transparent ground, 128 x 128
# pixels. The PNG file is committed, so building and running never need this
# script or its package: librsvg2-bin.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media/gear.png"
command -v rsvg-convert >/dev/null || { echo "missing rsvg-convert: apt-get install librsvg2-bin" >&2; exit 1; }

# Eight teeth: one rounded bar turned in steps of 45 degrees, under the wheel.
teeth=""
for angle in 0 45 90 135; do
  teeth+="<rect x=\"54\" y=\"6\" width=\"20\" height=\"116\" rx=\"4\" transform=\"rotate($angle 64 64)\"/>"
done
printf '%s\n' \
  '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">' \
  "<g fill=\"#c8c8c8\">$teeth<circle cx=\"64\" cy=\"64\" r=\"44\"/></g>" \
  '<circle cx="64" cy="64" r="18" fill="none" stroke="#606060" stroke-width="8"/>' \
  '</svg>' |
  rsvg-convert --width 128 --height 128 --format png --output "$OUT"
echo "wrote $OUT"
