#!/usr/bin/env bash
# Regenerates the airspace band textures under media/: the solid, dashed and
# strongly dashed bands, the light style's ICAO class A-D and restricted-area
# hatchings, the TMZ dash-dot pattern, the unshaded dashes of RMZ/ATZ and the
# glow of the selected airspace. The PNG files are committed, so building and
# running never need this script or its package: librsvg2-bin.
#
# Every band is white on transparent: the renderer tints it with the class
# colour of the chart style, so that colour is what the pilot sees. The
# texture's x runs along the outline (the band repeats it), y across the band;
# the top row (v = 0) lies on the outline itself, the bottom row on the band's
# inner edge, so the hatchings have their line on the outline and their shade
# inside the airspace.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

W=64
H=32
WHITE="#ffffff"
band() { # NAME SVG-BODY
  image "$1" "$W" "$H" "$2"
}

band airspaceLine '<rect x="0" y="0" width="64" height="32" fill="'"$WHITE"'"/>'
band dashed '<rect x="0" y="0" width="40" height="32" fill="'"$WHITE"'"/>'
band dashedStrong '<rect x="0" y="0" width="52" height="32" fill="'"$WHITE"'"/>
<rect x="52" y="0" width="12" height="32" fill="'"$WHITE"'" fill-opacity="0.25"/>'
band noShadeDashed '<rect x="0" y="0" width="32" height="32" fill="'"$WHITE"'"/>'
# Class A-D (light style): a solid line on the outline and a shaded strip inside.
band icao_CD '<rect x="0" y="0" width="64" height="12" fill="'"$WHITE"'"/>
<rect x="0" y="12" width="64" height="20" fill="'"$WHITE"'" fill-opacity="0.45"/>'
# Dashed line on the outline with a light shade (light-style CTR and AA).
band airspaceLineDashed '<rect x="0" y="0" width="40" height="14" fill="'"$WHITE"'"/>
<rect x="0" y="14" width="64" height="18" fill="'"$WHITE"'" fill-opacity="0.3"/>'
# Restricted and danger areas (light style): a line with ticks into the area.
band icaoRA '<rect x="0" y="0" width="64" height="10" fill="'"$WHITE"'"/>
<rect x="4" y="10" width="10" height="22" fill="'"$WHITE"'"/>
<rect x="36" y="10" width="10" height="22" fill="'"$WHITE"'"/>'
# TMZ: dash, dot, dot.
band icaoTMZ '<rect x="0" y="0" width="28" height="32" fill="'"$WHITE"'"/>
<rect x="36" y="0" width="8" height="32" fill="'"$WHITE"'"/>
<rect x="52" y="0" width="8" height="32" fill="'"$WHITE"'"/>'
# Glow: opaque in the middle of the band, fading to both edges.
band airspace_glow '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="'"$WHITE"'" stop-opacity="0"/>
<stop offset="0.5" stop-color="'"$WHITE"'" stop-opacity="1"/>
<stop offset="1" stop-color="'"$WHITE"'" stop-opacity="0"/></linearGradient></defs>
<rect x="0" y="0" width="64" height="32" fill="url(#g)"/>'
echo "wrote the airspace bands to $OUT"
