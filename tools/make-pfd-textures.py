#!/usr/bin/env python3
"""Regenerates the textures of the 3D view's flight display overlay under
media/: the speed band (pfdSpeedBar.png), the triangular pointer (pfd_ptr.png),
the bank scale (pfdBankBg.png), its fixed pointer (pfdBankArrow.png) and the
lateral-acceleration mark under it (pfdBankArrow2.png), and the seven steps of
the angle-of-attack indexer (aoa0.png to aoa6.png). The PNG files are
committed, so building and running never need this script or its package:
librsvg2-bin (rsvg-convert).

The band, the pointer and the bank pictures are white where the overlay tints
them. The pointer points to the right, its tip the middle of the right edge.
The three bank pictures share one frame: the scale is twice as wide as high and
turns about the middle of its bottom edge, where the overlay puts the pivot of
all three; the two marks are a sixteenth of the scale's width wide and as high
as it, so their rows line up with the scale's. The indexer steps stack seven
bars from fast (green, at the bottom) to slow (red, at the top); step i lights
bar i.
"""

import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def render(name, w, h, body):
    """media/<name>.png of w x h from the SVG body, through the image scripts' shared renderer."""
    done = subprocess.run(["bash", "-c", 'set -euo pipefail; source "$0"; image "$1" "$2" "$3" "$4"',
                           os.path.join(ROOT, "tools", "svg-render.sh"), name, str(w), str(h), body], check=False)
    if done.returncode != 0:
        sys.exit("rendering failed for " + name)
    print("wrote media/%s.png" % name)


# The bank scale's frame: 512 x 256, turning about (256, 256); the arc's radius.
BANK_W, BANK_H, ARC = 512, 256, 220


def bank_scale():
    cx, cy = BANK_W / 2, BANK_H
    body = []
    a0, a1 = math.radians(-60), math.radians(60)
    body.append('<path d="M %.2f %.2f A %d %d 0 0 1 %.2f %.2f" fill="none" stroke="#ffffff" stroke-width="4"/>'
                % (cx + ARC * math.sin(a0), cy - ARC * math.cos(a0), ARC, ARC,
                   cx + ARC * math.sin(a1), cy - ARC * math.cos(a1)))
    # Long ticks at 30 and 60 degrees, short ones at 10, 20 and 45.
    for angle, length in ((10, 16), (20, 16), (30, 30), (45, 16), (60, 30)):
        for side in (-1, 1):
            a = math.radians(side * angle)
            x0, y0 = cx + ARC * math.sin(a), cy - ARC * math.cos(a)
            x1, y1 = cx + (ARC + length) * math.sin(a), cy - (ARC + length) * math.cos(a)
            body.append('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="#ffffff" stroke-width="4"/>'
                        % (x0, y0, x1, y1))
    # Zero: a triangle standing on the arc, its tip down.
    top = cy - ARC
    body.append('<path d="M %.2f %.2f L %.2f %.2f L %.2f %.2f Z" fill="#ffffff"/>'
                % (cx - 13, top - 24, cx + 13, top - 24, cx, top - 2))
    render("pfdBankBg", BANK_W, BANK_H, "".join(body))


def bank_marks():
    w = BANK_W // 16
    top = BANK_H - ARC
    # The fixed pointer under the arc, its tip up against the scale's zero.
    render("pfdBankArrow", w, BANK_H,
           '<path d="M %d %d L %d %d L %d %d Z" fill="#ffffff" stroke="#000000" stroke-width="1.5"/>'
           % (w / 2, top + 3, w - 2, top + 24, 2, top + 24))
    # The lateral-acceleration mark: a bar just under the pointer, moved sideways by the overlay.
    render("pfdBankArrow2", w, BANK_H,
           '<rect x="2" y="%d" width="%d" height="8" fill="#ffffff" stroke="#000000" stroke-width="1.5"/>'
           % (top + 28, w - 4))


def aoa_steps():
    w, h, n = 64, 128, 7
    colours = ["#00c000", "#00c000", "#00c000", "#ffd000", "#ffd000", "#ff2000", "#ff2000"]
    gap, bar = 4, (h - 8 * 4) / 7
    for lit in range(n):
        body = ['<rect x="1" y="1" width="%d" height="%d" rx="6" fill="#000000" fill-opacity="0.45"/>' % (w - 2, h - 2)]
        for i in range(n):
            y = h - gap - (i + 1) * bar - i * gap
            width = 28 + i * 4
            x = (w - width) / 2
            opacity = "1" if i == lit else "0.25"
            body.append('<rect x="%.2f" y="%.2f" width="%d" height="%.2f" rx="3" fill="%s" fill-opacity="%s"/>'
                        % (x, y, width, bar, colours[i], opacity))
        render("aoa%d" % lit, w, h, "".join(body))


def main():
    # A band with a darker left edge, so that two bands side by side stay apart.
    render("pfdSpeedBar", 16, 64,
           '<rect width="16" height="64" fill="#ffffff"/><rect width="2" height="64" fill="#b0b0b0"/>')
    render("pfd_ptr", 64, 64, '<path d="M 0 0 L 64 32 L 0 64 Z" fill="#ffffff"/>')
    bank_scale()
    bank_marks()
    aoa_steps()


if __name__ == "__main__":
    main()
