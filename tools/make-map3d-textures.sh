#!/usr/bin/env bash
# Regenerates the textures of the 3D view under media/: the traffic symbol
# "traffic3d.png", the soft-edged white "whiteAA.png" (label sticks and boxes),
# the sky box "sky_top.png", "sky_bottom.png" and "sky_front.png" (the side
# image, used on all four sides: sky above the middle line, haze below it),
# the terrain colour ramp "terrainGradient.png" (low on the left, high on the
# right), the terrain detail pattern "detailmap3.jpg", the cockpit view's
# centre symbol "fpshorizon.png" and the panel choice's preview
# "map3d_preview.png". The files are committed, so building and running never
# need this script or its packages: librsvg2-bin (rsvg-convert) and imagemagick (convert).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"
command -v convert >/dev/null || { echo "missing convert: apt-get install imagemagick" >&2; exit 1; }
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# A diamond with a heading tick, white so that the view tints it by threat.
image traffic3d 64 64 '<path d="M32 6 L58 32 L32 58 L6 32 Z" fill="#ffffff" stroke="#000000" stroke-width="4"/>
  <line x1="32" y1="32" x2="32" y2="2" stroke="#000000" stroke-width="4"/>'

# White with an alpha edge that falls off over the outer quarter.
image whiteAA 32 32 '<defs><radialGradient id="g"><stop offset="0.75" stop-color="#fff"/>
  <stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs><rect width="32" height="32" fill="url(#g)"/>'

image sky_top 256 256 '<rect width="256" height="256" fill="#2a5d9a"/>'
image sky_bottom 256 256 '<rect width="256" height="256" fill="#5c5a4e"/>'
image sky_front 256 256 '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#2a5d9a"/><stop offset="1" stop-color="#b9d6f0"/></linearGradient>
  <linearGradient id="h" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a7aaa0"/>
  <stop offset="1" stop-color="#5c5a4e"/></linearGradient></defs>
  <rect width="256" height="128" fill="url(#s)"/><rect y="128" width="256" height="128" fill="url(#h)"/>'

# Lowland green, hills yellow-brown, mountains brown and grey, snow on top.
image terrainGradient 256 4 '<defs><linearGradient id="r">
  <stop offset="0" stop-color="#3f7f3a"/><stop offset="0.25" stop-color="#8fa44f"/>
  <stop offset="0.45" stop-color="#b59a5a"/><stop offset="0.65" stop-color="#8a6a48"/>
  <stop offset="0.85" stop-color="#9a9a9a"/><stop offset="1" stop-color="#ffffff"/></linearGradient></defs>
  <rect width="256" height="4" fill="url(#r)"/>'

# Grey noise around the middle grey: multiplied over the terrain colour it adds grain, not tint.
convert -size 256x256 xc:gray50 -seed 3 +noise Random -blur 0x1 -modulate 100,0 \
  -level 35%,65% -strip -quality 85 "$OUT/detailmap3.jpg"

# The flight path symbol of the cockpit view: a ring with wings and a fin. The
# view draws it as a square centred on the nose, so the ring's centre is the
# canvas's centre and the canvas is square (a round ring, not an ellipse).
image fpshorizon 128 128 '<g fill="none" stroke="#00ff00" stroke-width="5" stroke-linecap="round">
  <circle cx="64" cy="64" r="12"/><line x1="10" y1="64" x2="52" y2="64"/><line x1="76" y1="64" x2="118" y2="64"/>
  <line x1="64" y1="52" x2="64" y2="36"/></g>'

# Sky over a terrain ridge with a tape on either side, as the view looks.
image map3d_preview 256 144 '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#2a5d9a"/><stop offset="1" stop-color="#b9d6f0"/></linearGradient></defs>
  <rect width="256" height="80" fill="url(#s)"/>
  <path d="M0 80 L40 60 L80 78 L120 48 L160 76 L200 56 L256 80 L256 144 L0 144 Z" fill="#8a6a48"/>
  <path d="M0 100 C60 90 120 110 256 96 L256 144 L0 144 Z" fill="#3f7f3a"/>
  <rect x="8" y="24" width="28" height="96" fill="#808080" fill-opacity="0.7"/>
  <rect x="220" y="24" width="28" height="96" fill="#808080" fill-opacity="0.7"/>
  <circle cx="128" cy="72" r="7" fill="none" stroke="#00ff00" stroke-width="3"/>'
echo "wrote the 3D view textures to $OUT"
