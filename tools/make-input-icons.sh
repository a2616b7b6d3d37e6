#!/usr/bin/env bash
# Regenerates the key pictures of the text inputs (media/arrow_right.png,
# media/arrow_left.png, media/backspace.png, media/enter.png, media/shift.png,
# media/alpha_dot.png and the change key media/change.png): dark symbols on a transparent ground,
# 64 x 64 pixels, drawn over the light keys. The PNG files are committed, so
# building and running never need this script or its package: librsvg2-bin.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

ICON_SIZE=64  # for icon NAME SVG-BODY

STROKE='fill="none" stroke="#202020" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"'

# Next character: an arrow to the right.
icon arrow_right "<path d=\"M12 32 H50 M36 18 L50 32 L36 46\" $STROKE/>"

# Left: the arrow to the right, mirrored.
icon arrow_left "<path d=\"M52 32 H14 M28 18 L14 32 L28 46\" $STROKE/>"

# Backspace: a key cap pointing left with a cross in it.
icon backspace "<path d=\"M22 14 H54 V50 H22 L6 32 Z\" $STROKE/><path d=\"M30 24 L44 40 M44 24 L30 40\" $STROKE/>"

# Enter: the return arrow, down and to the left.
icon enter "<path d=\"M50 12 V36 H14 M26 24 L14 36 L26 48\" $STROKE/>"

# Shift: an outlined arrow pointing up.
icon shift "<path d=\"M32 8 L56 34 H42 V54 H22 V34 H8 Z\" $STROKE/>"

# Space: a small dot on the base line, so the wide key does not look empty.
icon alpha_dot "<circle cx=\"32\" cy=\"46\" r=\"5\" fill=\"#202020\"/>"

# Change of input: two arrows chasing each other round a circle.
icon change "<path d=\"M50 26 A19 19 0 0 0 16 22 M14 38 A19 19 0 0 0 48 42\" $STROKE/><path d=\"M52 12 V27 H37 M12 52 V37 H27\" $STROKE/>"
