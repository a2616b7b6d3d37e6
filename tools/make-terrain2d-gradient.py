#!/usr/bin/env python3
"""Regenerates "media/terrain2DGradient.png", the colour ramp of the moving
map's terrain relief: 256 x 1 opaque pixels from low terrain (left) to high
terrain (right). The stops are those of the cockpit's terrain colours drawn
without a shader, at a wide height band: lowland green (79, 133, 54) at the
band's floor, brown (111, 75, 0) at 40 %, light grey (200, 200, 200) from 80 %
to the top. The relief shader lights and tints it; the sea has a colour of its
own. The PNG file is committed, so building and running never need this
script; it uses the standard library only.
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "media", "terrain2DGradient.png")
WIDTH = 256
STOPS = [(0.0, (79, 133, 54)), (0.4, (111, 75, 0)), (0.8, (200, 200, 200)), (1.0, (200, 200, 200))]


def colour(r):
    for (r0, c0), (r1, c1) in zip(STOPS, STOPS[1:]):
        if r <= r1:
            f = (r - r0) / (r1 - r0)
            return tuple(int(round(a * (1 - f) + b * f)) for a, b in zip(c0, c1))
    return STOPS[-1][1]


def png_writer():
    # The alpha background's script writes plain RGB PNG files; its writer is shared.
    spec = importlib.util.spec_from_file_location("make_alpha_background", os.path.join(HERE, "make-alpha-background.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.write_rgb_png


def main():
    png_writer()(OUT, WIDTH, 1, lambda x, y: colour(x / (WIDTH - 1)))


if __name__ == "__main__":
    main()
