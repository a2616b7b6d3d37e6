#!/usr/bin/env python3
"""Regenerates the artwork of the vertical profile view under media/: the
aircraft seen from the side (plane_side.png, nose to the right, drawn centred
and turned by the pitch), the planned-altitude line of the course
(course.png, magenta) and of its auxiliary entry parts (entry.png, light blue
dashes), the altitude knob (procnob.png) and the nose line that reaches ahead
of the aircraft (nose.png). The lines are drawn along the texture's width and
repeat along it; their middle row is the line's centre. It draws with the
helpers of make-gauge-textures.py and needs what that script needs
(rsvg-convert); the PNG files are committed.
"""

import importlib.util
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("gauges", os.path.join(HERE, "make-gauge-textures.py"))
g = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(g)

# The colours the view's pixel tests look for.
COURSE = "rgb(230,0,230)"
ENTRY = "rgb(120,200,255)"
PLANE = "rgb(255,255,255)"
OUTLINE = "rgb(20,20,20)"


def plane_side():
    """A light aircraft from the left, 256 x 128, its centre of the picture on the wing."""
    w, h = 256, 128
    body = [
        # fuselage, nose right
        g.polygon([(20, 58), (60, 50), (200, 52), (236, 60), (240, 66), (200, 76), (60, 74), (20, 68)], PLANE,
                  'stroke="%s" stroke-width="4"' % OUTLINE),
        # fin and tailplane
        g.polygon([(20, 58), (34, 18), (52, 18), (62, 52)], PLANE, 'stroke="%s" stroke-width="4"' % OUTLINE),
        g.polygon([(16, 64), (70, 62), (70, 70), (16, 70)], PLANE, 'stroke="%s" stroke-width="3"' % OUTLINE),
        # wing seen edge on, canopy, propeller
        g.polygon([(110, 60), (170, 58), (172, 66), (110, 68)], "rgb(200,200,200)",
                  'stroke="%s" stroke-width="3"' % OUTLINE),
        g.polygon([(150, 52), (170, 36), (200, 38), (210, 52)], "rgb(90,140,200)",
                  'stroke="%s" stroke-width="3"' % OUTLINE),
        '<rect x="238" y="36" width="8" height="56" rx="3" fill="%s"/>' % OUTLINE,
    ]
    g.image("plane_side", "".join(body), w, h)


def band(name, colour, dashed):
    w, h = 64, 32
    body = ['<rect x="0" y="6" width="%d" height="20" fill="%s"/>' % (w if not dashed else 40, colour),
            '<rect x="0" y="4" width="%d" height="3" fill="%s"/>' % (w if not dashed else 40, OUTLINE),
            '<rect x="0" y="25" width="%d" height="3" fill="%s"/>' % (w if not dashed else 40, OUTLINE)]
    g.image(name, "".join(body), w, h)


def knob():
    s = 64
    body = ['<circle cx="32" cy="32" r="28" fill="rgb(250,250,250)" stroke="%s" stroke-width="5"/>' % OUTLINE,
            '<circle cx="32" cy="32" r="12" fill="%s"/>' % COURSE,
            g.polygon([(32, 2), (24, 14), (40, 14)], OUTLINE), g.polygon([(32, 62), (24, 50), (40, 50)], OUTLINE)]
    g.image("procnob", "".join(body), s, s)


def nose():
    w, h = 64, 32
    body = ['<defs><linearGradient id="n" x1="0" x2="1"><stop offset="0" stop-color="white" stop-opacity="0.1"/>'
            '<stop offset="1" stop-color="white" stop-opacity="0.9"/></linearGradient></defs>',
            '<rect x="0" y="12" width="%d" height="8" fill="url(#n)"/>' % w]
    g.image("nose", "".join(body), w, h)


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("missing rsvg-convert: apt-get install librsvg2-bin")
    plane_side()
    band("course", COURSE, False)
    band("entry", ENTRY, True)
    knob()
    nose()


if __name__ == "__main__":
    main()
