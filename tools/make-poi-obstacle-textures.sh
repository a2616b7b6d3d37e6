#!/usr/bin/env bash
# Regenerates the symbols of points of interest and obstacles under media/:
# the place dot of the dark style, the settlement symbol of the light styles,
# the peak, and the low and high obstacle. The PNG files are committed, so
# building and running never need this script or its package: librsvg2-bin.
#
# The place dot, the peak and both obstacles are white inside a dark outline:
# the renderers tint them (by place type, and for obstacles by the clearance
# below the aircraft), so the tint is the colour the pilot sees. The light
# styles' settlement symbol is drawn untinted and carries its own colours.
# Obstacles stand on the bottom edge of their image: the renderer puts that
# edge on the obstacle's position.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

OUTLINE="#1c1c1c"

# --- Points of interest (64 x 64) ------------------------------------------------
image poi 64 64 '<circle cx="32" cy="32" r="22" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="6"/>'
image icaoPOI 64 64 '<circle cx="32" cy="32" r="22" fill="#f4d27a" stroke="#1c1c1c" stroke-width="5"/>
<circle cx="32" cy="32" r="7" fill="#1c1c1c"/>'
image peak 64 64 '<path d="M32 8 L58 54 L6 54 Z" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="5" stroke-linejoin="round"/>'

# --- Obstacles (64 x 64, standing on the bottom edge) ------------------------------
# A solid tower, wide enough that its tint reads at a few pixels; the high
# obstacle adds the light rays of a tall structure.
tower='M32 6 L56 62 L8 62 Z'
image low_obstruction_white_border 64 64 '<path d="'"$tower"'" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="3" stroke-linejoin="round"/>'
image high_obstruction_white_border 64 64 '<path d="M32 14 L56 62 L8 62 Z" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="3" stroke-linejoin="round"/>
<path d="M14 16 Q32 -4 50 16" fill="none" stroke="#ffffff" stroke-width="4"/>'
