#!/usr/bin/env bash
# Regenerates the chart renderers' images under media/: the mark's flag, the
# selection ring, the airport surfaces and badges of the dark chart style,
# the ICAO aerodrome symbols of the light styles, the runway and final-line
# bands, the diagram's reference point and pattern arrow, and the runway
# numbers 00 to 35. The PNG files are committed, so building and running never
# need this script or its package: librsvg2-bin.
#
# Bands that the renderers tint (runway lines, final lines) are white, so the
# tint is the colour the pilot sees. ICAO symbols are drawn pointing north:
# the renderer turns them by minus the runway direction, which lays the bar on
# the runway.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

ICAO="#0a2db4"     # light-style symbols, the chart blue of the labels
OUTLINE="#1c1c1c"

# --- Mark and selection -------------------------------------------------------
image flag 71 64 '<rect x="8" y="4" width="5" height="58" fill="'"$OUTLINE"'"/>
<path d="M13 6 L64 18 L13 32 Z" fill="#e0103a" stroke="'"$OUTLINE"'" stroke-width="2"/>'
image selected 64 64 '<circle cx="32" cy="32" r="27" fill="none" stroke="#ffd000" stroke-width="6"/>
<circle cx="32" cy="32" r="27" fill="#ffd000" fill-opacity="0.25"/>'

# --- Dark style: surfaces and badges ------------------------------------------
surface() { # NAME FILL RING
  image "$1" 64 64 '<circle cx="32" cy="32" r="26" fill="'"$2"'" stroke="'"$3"'" stroke-width="6"/>'
}
surface hardSurface "#5a78a0" "#dce6f0"
surface softSurface "#6a9a5a" "#dcf0dc"
surface hardSurfaceTowered "#2a4a9a" "#bddfff"
surface softSurfaceTowered "#3a7a3a" "#bddfff"
badge() { # NAME FILL LETTER
  image "$1" 64 64 '<rect x="6" y="6" width="52" height="52" rx="10" fill="'"$2"'" stroke="'"$OUTLINE"'" stroke-width="3"/>
<text x="32" y="46" font-family="sans-serif" font-weight="bold" font-size="40" text-anchor="middle" fill="#ffffff">'"$3"'</text>'
}
badge privateLabel "#a04080" P
badge heliportLabel "#4060c0" H
image gliderLabel 64 64 '<path d="M4 34 Q32 22 60 34 M32 28 L32 48 M24 48 L40 48" fill="none" stroke="#ffffff" stroke-width="4"/>'
image seaLabel 64 64 '<path d="M8 44 Q16 36 24 44 T40 44 T56 44" fill="none" stroke="#60c0ff" stroke-width="5"/>'
image closedLabel 64 64 '<path d="M10 10 L54 54 M54 10 L10 54" stroke="#ff3030" stroke-width="8"/>'

# --- Bands, tinted by the renderers ---------------------------------------------
image line 64 16 '<rect x="0" y="0" width="64" height="16" fill="#ffffff"/>'
image finalLine 64 16 '<rect x="0" y="0" width="40" height="16" fill="#ffffff"/>'

# --- Airport diagram ------------------------------------------------------------
image georef 64 64 '<circle cx="32" cy="32" r="14" fill="none" stroke="#ff00ff" stroke-width="5"/>
<path d="M32 4 V60 M4 32 H60" stroke="#ff00ff" stroke-width="3"/>'
image patternArrow 64 64 '<path d="M32 6 L54 40 H40 V58 H24 V40 H10 Z" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="2"/>'
for i in $(seq 0 35); do
  n=$(printf '%02d' "$i")
  image "runway$n" 64 64 '<text x="32" y="48" font-family="sans-serif" font-weight="bold" font-size="40" text-anchor="middle" fill="#ffffff" stroke="'"$OUTLINE"'" stroke-width="1.5">'"$n"'</text>'
done

# --- Light styles: ICAO aerodrome symbols (pointing north) ----------------------
ring='<circle cx="32" cy="32" r="22" fill="none" stroke="'"$ICAO"'" stroke-width="5"/>'
image icaoVfr 64 64 "$ring"
image icaoIfr 64 64 "$ring"'<circle cx="32" cy="32" r="28" fill="none" stroke="'"$ICAO"'" stroke-width="3"/>'
image icaoSolid 64 64 '<rect x="28" y="2" width="8" height="60" fill="'"$ICAO"'"/>'
image icaoSoft 64 64 "$ring"'<rect x="29" y="14" width="6" height="36" fill="none" stroke="'"$ICAO"'" stroke-width="2"/>'
image icaoSoft2 64 64 '<rect x="29" y="6" width="6" height="52" fill="none" stroke="'"$ICAO"'" stroke-width="2"/>'
image icaoLight 64 64 '<path d="M32 2 V10 M32 54 V62 M2 32 H10 M54 32 H62 M11 11 L17 17 M47 47 L53 53 M53 11 L47 17 M11 53 L17 47" stroke="'"$ICAO"'" stroke-width="4"/>'
image icaoMilitary 64 64 '<circle cx="32" cy="32" r="22" fill="none" stroke="'"$ICAO"'" stroke-width="5"/>
<circle cx="32" cy="32" r="14" fill="none" stroke="'"$ICAO"'" stroke-width="4"/>'
image icaoHeli 64 64 "$ring"'<text x="32" y="44" font-family="sans-serif" font-weight="bold" font-size="32" text-anchor="middle" fill="'"$ICAO"'">H</text>'
image icaoGlider 64 64 "$ring"'<path d="M12 34 Q32 24 52 34 M32 28 V44" fill="none" stroke="'"$ICAO"'" stroke-width="4"/>'
image icaoWater 64 64 "$ring"'<path d="M18 36 Q25 28 32 36 T46 36" fill="none" stroke="'"$ICAO"'" stroke-width="4"/>'
image icaoClosed 64 64 '<path d="M12 12 L52 52 M52 12 L12 52" stroke="'"$ICAO"'" stroke-width="7"/>'
echo "wrote the chart textures to $OUT"
