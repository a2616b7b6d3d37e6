#!/usr/bin/env bash
# Regenerates the picture of the welcome page (media/amlDoc/welcome-sources.png):
# a receiver sending its data to the cockpit screen, which shows an attitude
# dial. It carries no words, so every language of the page can show it. The
# PNG is committed, so building and running never need this script or its
# package: imagemagick (convert).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media/amlDoc"
command -v convert >/dev/null || { echo "missing convert: apt-get install imagemagick" >&2; exit 1; }
mkdir -p "$OUT"

# Colours of the dark skin; the sky and ground are those the pixel tests look for.
PANEL="#1e1f24"
FRAME="#5a5d66"
SKY="#3c8cdc"
GROUND="#8c5a28"
WHITE="#f0f0f0"

convert -size 640x200 xc:none \
  -fill "$PANEL" -draw "roundrectangle 0,0 639,199 16,16" \
  -fill "$FRAME" -draw "roundrectangle 40,80 170,150 10,10" \
  -stroke "$FRAME" -strokewidth 6 -draw "line 150,80 170,30" -stroke none \
  -fill "$WHITE" -draw "circle 70,115 78,115" -draw "circle 100,115 108,115" \
  -stroke "$WHITE" -strokewidth 8 -draw "line 210,115 380,115" -stroke none \
  -fill "$WHITE" -draw "polygon 380,95 410,115 380,135" \
  -fill "$FRAME" -draw "roundrectangle 440,25 610,175 12,12" \
  -fill "$SKY" -draw "rectangle 455,40 595,100" \
  -fill "$GROUND" -draw "rectangle 455,100 595,160" \
  -stroke "$WHITE" -strokewidth 4 -draw "line 455,100 595,100" -draw "line 505,70 545,70" \
  -strip "PNG32:$OUT/welcome-sources.png"
echo "wrote $OUT/welcome-sources.png"
