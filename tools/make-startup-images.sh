#!/usr/bin/env bash
# Regenerates the start-up images: the logo "media/loading.png" (white on
# transparent, twice as wide as high like the loading screen's logo box) and
# the eight background photos "media/photos/0.jpg" to "7.jpg", drawn scenes of
# sky, horizon and terrain at different times of day. The files are committed,
# so building and running never need this script or its packages:
# librsvg2-bin (rsvg-convert) and imagemagick (convert).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media"
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install librsvg2-bin imagemagick" >&2; exit 1; }
done
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT/photos"

# The logo: a swept wing over the name, kept in the upper 62% of the image
# because the loading screen writes its hints over the lower part.
cat >"$TMP/logo.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="512" viewBox="0 0 1024 512">
  <g fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round">
    <path d="M342 120 L512 50 L682 120"/>
    <path d="M442 120 L512 88 L582 120"/>
    <line x1="512" y1="50" x2="512" y2="160"/>
  </g>
  <text x="512" y="280" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-weight="bold"
        font-size="120" letter-spacing="12" fill="#ffffff">QUARVEN</text>
  <rect x="282" y="308" width="460" height="8" rx="4" fill="#ffffff" fill-opacity="0.8"/>
</svg>
SVG
rsvg-convert -w 1024 -h 512 "$TMP/logo.svg" -o "$OUT/loading.png"

# photo N SKY_TOP SKY_HORIZON FAR_HILLS NEAR_GROUND SUN_X SUN_Y SUN_COLOUR
photo() {
  local n="$1" top="$2" horizon="$3" far="$4" near="$5" sx="$6" sy="$7" sun="$8"
  cat >"$TMP/photo$n.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="960" height="540" viewBox="0 0 960 540">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="$top"/><stop offset="1" stop-color="$horizon"/>
    </linearGradient>
    <radialGradient id="sun"><stop offset="0" stop-color="$sun"/><stop offset="1" stop-color="$sun" stop-opacity="0"/></radialGradient>
  </defs>
  <rect width="960" height="320" fill="url(#sky)"/>
  <circle cx="$sx" cy="$sy" r="90" fill="url(#sun)"/>
  <path d="M0 300 L90 250 L170 285 L260 215 L360 290 L450 240 L540 280 L640 200 L730 270 L820 235 L960 290 L960 540 L0 540 Z" fill="$far"/>
  <path d="M0 360 C200 320 380 380 560 340 C720 305 850 350 960 330 L960 540 L0 540 Z" fill="$near"/>
  <path d="M0 440 C260 400 520 470 960 420 L960 540 L0 540 Z" fill="$near" fill-opacity="0.7"/>
</svg>
SVG
  rsvg-convert -w 960 -h 540 "$TMP/photo$n.svg" -o "$TMP/photo$n.png"
  convert "$TMP/photo$n.png" -strip -interlace none -quality 70 "$OUT/photos/$n.jpg"
}

photo 0 "#1b4f8a" "#9cc7ea" "#5a6f7d" "#3d6b35" 760 120 "#fff6c8"
photo 1 "#0e2a4f" "#f0a060" "#4a3c4f" "#2f3e2a" 200 290 "#ffb060"
photo 2 "#2e6fb0" "#cfe6f7" "#8593a0" "#5b7f3a" 480 80 "#ffffff"
photo 3 "#3a2a5a" "#e97b5a" "#553b4a" "#34402c" 680 300 "#ff8c50"
photo 4 "#4a7fb5" "#dfe9f1" "#b8c2cc" "#7a8a5a" 150 100 "#fffbe8"
photo 5 "#0b1a33" "#3d5f8a" "#23303f" "#1c2a1e" 820 90 "#dde6ff"
photo 6 "#5b8fc7" "#f3e3b5" "#9a8468" "#a88a4e" 300 160 "#fff2c0"
photo 7 "#244a7a" "#b3d0e8" "#6b7b6e" "#46673f" 560 130 "#fffad8"
