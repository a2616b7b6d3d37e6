#!/usr/bin/env bash
# Regenerates the check icons of the package lists (media/lbox_checked.png and
# media/lbox_unchecked.png): a dark box on a transparent ground, with a green
# tick when checked, 64 x 64 pixels; the program scales them to the row height.
# The PNG files are committed, so building and running never need this script
# or its package: librsvg2-bin.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/svg-render.sh"

ICON_SIZE=64  # for icon NAME SVG-BODY

BOX='<rect x="8" y="8" width="48" height="48" rx="6" fill="#ffffff" stroke="#202020" stroke-width="5"/>'

icon lbox_unchecked "$BOX"
icon lbox_checked "$BOX<path d=\"M17 33 L28 44 L48 20\" fill=\"none\" stroke=\"#1a8a2a\" stroke-width=\"8\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
