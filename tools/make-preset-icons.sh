#!/usr/bin/env bash
# Regenerates the icons of the sensor presets on the configuration chooser
# (media/posSimIcon.png, tabletIcon, gnssIcon, veltrinIcon, talosIcon,
# levilIcon, gdl90Icon, combinationIcon, pilotAwareIcon, dozozeIcon,
# gamepadIcon and extIcon): light symbols on a transparent ground, 128 x 128
# pixels, drawn over the dark chooser. The PNG files are committed, so
# building and running never need this script or its package: librsvg2-bin.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

ICON_SIZE=128  # for icon NAME SVG-BODY

S='fill="none" stroke="#e8e8e8" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"'
F='fill="#e8e8e8"'
TEXT='font-family="DejaVu Sans, sans-serif" font-weight="bold" text-anchor="middle" fill="#e8e8e8"'
# A receiver box with an antenna, used by the GDL90 devices.
BOX="<rect x=\"24\" y=\"48\" width=\"80\" height=\"56\" rx=\"10\" $S/><path d=\"M84 48 V18\" $S/><circle cx=\"84\" cy=\"16\" r=\"5\" $F/>"

# Flight planning: a map pin over a dashed route.
icon posSimIcon "<path d=\"M16 108 L50 84 L78 96 L112 70\" $S stroke-dasharray=\"8 10\"/><path d=\"M64 74 C40 48 40 16 64 16 C88 16 88 48 64 74 Z\" $S/><circle cx=\"64\" cy=\"38\" r=\"8\" $F/>"
# The tablet's own sensors: a tablet with an artificial horizon.
icon tabletIcon "<rect x=\"22\" y=\"14\" width=\"84\" height=\"100\" rx=\"10\" $S/><path d=\"M34 70 L94 58\" $S/><circle cx=\"64\" cy=\"102\" r=\"4\" $F/>"
# Satellite reception only: a satellite with its signal.
icon gnssIcon "<rect x=\"50\" y=\"50\" width=\"28\" height=\"28\" $S transform=\"rotate(45 64 64)\"/><path d=\"M30 30 L48 48 M80 80 L98 98\" $S/><path d=\"M22 86 A20 20 0 0 0 42 106 M14 84 A32 32 0 0 0 44 114\" $S/>"
# The sensor box: the box with three status lights.
icon veltrinIcon "<rect x=\"16\" y=\"34\" width=\"96\" height=\"60\" rx=\"12\" $S/><circle cx=\"40\" cy=\"64\" r=\"7\" $F/><circle cx=\"64\" cy=\"64\" r=\"7\" $F/><circle cx=\"88\" cy=\"64\" r=\"7\" $F/>"
# Vendor devices: the receiver box with the vendor's letter.
icon talosIcon "$BOX<text x=\"64\" y=\"92\" font-size=\"40\" $TEXT>T</text>"
icon levilIcon "$BOX<text x=\"64\" y=\"92\" font-size=\"40\" $TEXT>L</text>"
icon gdl90Icon "$BOX<text x=\"64\" y=\"83\" font-size=\"18\" $TEXT>GDL90</text>"
icon pilotAwareIcon "$BOX<text x=\"64\" y=\"92\" font-size=\"40\" $TEXT>P</text>"
# Tablet plus receiver: a small tablet beside a small receiver, joined.
icon combinationIcon "<rect x=\"10\" y=\"30\" width=\"46\" height=\"68\" rx=\"7\" $S/><rect x=\"76\" y=\"54\" width=\"42\" height=\"34\" rx=\"6\" $S/><path d=\"M104 54 V34\" $S/><path d=\"M56 70 H76\" $S stroke-dasharray=\"4 6\"/>"
# The autopilot: a control yoke.
icon dozozeIcon "<path d=\"M20 50 V38 H108 V50 M20 50 C20 86 44 90 64 90 C84 90 108 86 108 50\" $S/><path d=\"M64 90 V116\" $S/><circle cx=\"64\" cy=\"64\" r=\"8\" $F/>"
# A flight simulator: a game pad.
icon gamepadIcon "<path d=\"M30 44 H98 C116 44 122 96 108 100 C96 104 88 84 80 84 H48 C40 84 32 104 20 100 C6 96 12 44 30 44 Z\" $S/><path d=\"M40 58 V74 M32 66 H48\" $S/><circle cx=\"86\" cy=\"60\" r=\"5\" $F/><circle cx=\"96\" cy=\"72\" r=\"5\" $F/>"
# An external receiver on a wireless link: a receiver and radio waves.
icon extIcon "<rect x=\"14\" y=\"60\" width=\"54\" height=\"42\" rx=\"8\" $S/><path d=\"M80 52 A18 18 0 0 1 80 84 M92 40 A34 34 0 0 1 92 96 M104 28 A50 50 0 0 1 104 108\" $S/>"
