#!/usr/bin/env python3
"""Regenerates the engine page's artwork under media/: the bar pointer
(aoaPointer.png) and the layout editor's preview of the engine page
(enginePreview.png). The PNG files are committed, so building and running
never need this script or its package: librsvg2-bin (rsvg-convert).

The pointer is drawn white (the page tints it) and points to the left: its tip
is the left edge, half-way down. The page places it with its pivot at 20% of
its width, beside the bar, and turns it so that the tip touches the bar.
"""

import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "media")


def render(name, w, h, body):
    text = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (w, h, w, h, body))
    done = subprocess.run(["rsvg-convert", "--width", str(w), "--height", str(h), "--format", "png"],
                          input=text.encode(), stdout=subprocess.PIPE, check=False)
    if done.returncode != 0:
        sys.exit("rsvg-convert failed for " + name)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(done.stdout)


def arc(cx, cy, r, a0, a1, colour, width):
    """An arc from a0 to a1 degrees, clockwise on the screen, 0 at 12 o'clock."""
    x0, y0 = cx + r * math.sin(math.radians(a0)), cy - r * math.cos(math.radians(a0))
    x1, y1 = cx + r * math.sin(math.radians(a1)), cy - r * math.cos(math.radians(a1))
    large = 1 if a1 - a0 > 180 else 0
    return ('<path d="M %.2f %.2f A %.2f %.2f 0 %d 1 %.2f %.2f" fill="none" stroke="%s" stroke-width="%.2f"/>'
            % (x0, y0, r, r, large, x1, y1, colour, width))


def pointer():
    # 128 x 64: aspect 2. A triangle head and a short shaft.
    render("aoaPointer.png", 128, 64,
           '<path d="M 0 32 L 56 2 L 56 22 L 124 22 L 124 42 L 56 42 L 56 62 Z" fill="#ffffff"/>')


def preview():
    s = 128
    body = ['<rect width="%d" height="%d" fill="#000000"/>' % (s, s)]
    # Two round gauges over the upper left, as in the default engine set.
    for cx in (20, 58):
        body.append(arc(cx, 26, 15, -135, 135, "#606060", 2))
        body.append(arc(cx, 26, 15, -60, 40, "#00ff00", 2))
        body.append(arc(cx, 26, 15, 40, 80, "#ffff00", 3))
        body.append(arc(cx, 26, 15, 80, 95, "#ff0000", 4))
        body.append('<line x1="%d" y1="26" x2="%d" y2="14" stroke="#ffffff" stroke-width="2"/>' % (cx, cx + 7))
    # Fuel bars on the right, oil bars below.
    for x in (92, 112):
        body.append('<line x1="%d" y1="64" x2="%d" y2="6" stroke="#606060" stroke-width="3"/>' % (x, x))
        body.append('<line x1="%d" y1="50" x2="%d" y2="6" stroke="#00ff00" stroke-width="3"/>' % (x, x))
    for y in (96, 118):
        body.append('<line x1="6" y1="%d" x2="76" y2="%d" stroke="#606060" stroke-width="3"/>' % (y, y))
        body.append('<line x1="26" y1="%d" x2="62" y2="%d" stroke="#00ff00" stroke-width="3"/>' % (y, y))
    # Text cells.
    for x, y in ((6, 56), (44, 56), (6, 70), (44, 70), (88, 86), (108, 86), (88, 110), (108, 110)):
        body.append('<rect x="%d" y="%d" width="14" height="5" fill="#c0c0c0"/>' % (x, y))
    render("enginePreview.png", s, s, "".join(body))


if __name__ == "__main__":
    pointer()
    preview()
