#!/usr/bin/env bash
# Regenerates the turning waiting symbol "media/waiting.png": twelve white
# dots on a ring, fading from opaque to faint, on a transparent ground. The
# fade makes its turning visible (the progress page turns it once every 5 s).
# The file is committed, so building and running never need this script or
# its package: librsvg2-bin (rsvg-convert).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media/waiting.png"
command -v rsvg-convert >/dev/null || { echo "missing rsvg-convert: apt-get install librsvg2-bin" >&2; exit 1; }
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

{
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="-64 -64 128 128">'
  # Dot i sits at i * 30 degrees clockwise from the top; the opaque one leads.
  for i in $(seq 0 11); do
    opacity=$(awk -v i="$i" 'BEGIN { printf "%.3f", 1.0 - i * 0.075 }')
    echo "  <circle cx=\"0\" cy=\"-46\" r=\"$((12 - i / 2))\" fill=\"#ffffff\" fill-opacity=\"$opacity\" transform=\"rotate($((-30 * i)))\"/>"
  done
  echo '</svg>'
} >"$TMP/waiting.svg"
rsvg-convert -w 128 -h 128 "$TMP/waiting.svg" -o "$OUT"
