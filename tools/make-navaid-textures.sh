#!/usr/bin/env bash
# Regenerates the symbols of waypoints, reporting points and radio stations
# under media/: the waypoint (both chart styles), the reporting point of the
# dark and of the light styles, the four VOR kinds and the NDB of both styles.
# The PNG files are committed, so building and running never need this script
# or its package: librsvg2-bin.
#
# The VOR symbols are white on a dark outline: the renderer tints them with the
# light styles' chart blue and draws them as they are in the dark style. They
# are 74 x 64, the proportions the renderer draws them in.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

OUTLINE="#1c1c1c"

# --- Waypoints and reporting points (64 x 64) ----------------------------------
triangle='M32 8 L58 54 L6 54 Z'
image waypoint 64 64 '<path d="'"$triangle"'" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="5"/>'
image reppoint 64 64 '<path d="'"$triangle"'" fill="#33f8ff" stroke="'"$OUTLINE"'" stroke-width="4"/>'
image icaoRP 64 64 '<path d="'"$triangle"'" fill="#0012b4" stroke="#0012b4" stroke-width="3"/>'

# --- VOR kinds (74 x 64), white so that the light styles' tint shows ------------
hexagon='M23 8 L51 8 L65 32 L51 56 L23 56 L9 32 Z'
# stroked NAME BODY-PATH: the path drawn white over a wider dark outline, with the centre dot.
stroked() {
  image "$1" 74 64 '<path d="'"$2"'" fill="none" stroke="'"$OUTLINE"'" stroke-width="8" stroke-linejoin="round"/>
<path d="'"$2"'" fill="none" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>
<circle cx="37" cy="32" r="5" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="2"/>'
}
stroked vor "$hexagon"
stroked vordme "$hexagon M5 4 H69 V60 H5 Z"
# The three blocks of the TACAN on alternate sides of the hexagon.
blocks='<g fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="2">
<rect x="26" y="0" width="22" height="9"/>
<rect x="26" y="0" width="22" height="9" transform="rotate(120 37 32)"/>
<rect x="26" y="0" width="22" height="9" transform="rotate(240 37 32)"/></g>'
image vortac 74 64 '<path d="'"$hexagon"'" fill="none" stroke="'"$OUTLINE"'" stroke-width="8"/>
<path d="'"$hexagon"'" fill="none" stroke="#ffffff" stroke-width="4"/>'"$blocks"'
<circle cx="37" cy="32" r="5" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="2"/>'
image tacan 74 64 '<path d="'"$hexagon"'" fill="none" stroke="#ffffff" stroke-width="2"/>'"$blocks"'
<circle cx="37" cy="32" r="5" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="2"/>'

# --- NDB (64 x 64): rings of dots around the centre -----------------------------
# ndb NAME COLOUR
ndb() {
  local body='<circle cx="32" cy="32" r="6" fill="'"$2"'"/>'
  for r in 14 22 29; do
    body+='<circle cx="32" cy="32" r="'"$r"'" fill="none" stroke="'"$2"'" stroke-width="3.5" stroke-dasharray="0.1 6.5" stroke-linecap="round"/>'
  done
  image "$1" 64 64 "$body"
}
ndb ndb "#fba7ff"
ndb icaoNDB "#a0209a"
