#!/usr/bin/env bash
# Regenerates the images of ground features and airways under media/: the
# helipad surface, the rail band (railways and country borders), the airway
# band, the one-way arrow of the airway sketch and the glow under a selected
# airway. The PNG files are committed, so building and running never need
# this script or its package: librsvg2-bin.
#
# Bands run along the image's width and across its height. The airway band,
# the rail band's light ties and the one-way arrow are white: the renderers
# tint them (airways by family, borders magenta), so the tint is the colour
# the pilot sees. The helipad and the glow are drawn untinted and carry their
# own colours.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

OUTLINE="#1c1c1c"

# --- Ground features -------------------------------------------------------------
# The helipad spans the feature's box: a dark pad with the white ring and H.
image helipad 64 64 '<rect x="0" y="0" width="64" height="64" fill="#3c3c3c"/>
<circle cx="32" cy="32" r="26" fill="none" stroke="#ffffff" stroke-width="4"/>
<path d="M22 18 V46 M42 18 V46 M22 32 H42" stroke="#ffffff" stroke-width="6" fill="none"/>'
# Alternating light and dark blocks: a railway in white, a border in its tint.
image rail 64 16 '<rect x="0" y="0" width="32" height="16" fill="#ffffff"/>
<rect x="32" y="0" width="32" height="16" fill="'"$OUTLINE"'"/>'

# --- Airways ---------------------------------------------------------------------
# Solid white across the band with a one-pixel soft edge on both sides.
image airway 64 16 '<rect x="0" y="0" width="64" height="16" fill="#ffffff" fill-opacity="0.5"/>
<rect x="0" y="1" width="64" height="14" fill="#ffffff"/>'
# Pointing east: the sketch turns it by 90 degrees less the segment's bearing.
image onedir 64 64 '<path d="M6 24 H38 V10 L60 32 L38 54 V40 H6 Z" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="3" stroke-linejoin="round"/>'
# A soft amber glow, strongest along the middle of the band.
image glow 64 32 '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#ffc000" stop-opacity="0"/><stop offset="0.5" stop-color="#ffc000" stop-opacity="0.9"/>
<stop offset="1" stop-color="#ffc000" stop-opacity="0"/></linearGradient></defs>
<rect x="0" y="0" width="64" height="32" fill="url(#g)"/>'
