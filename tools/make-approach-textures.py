#!/usr/bin/env python3
"""Regenerates the pictures of the approach preview under media/: the landing
arrow (runArrow.png) and the own aircraft (plane.png). The PNG files are
committed, so building and running never need this script or its package:
librsvg2-bin (rsvg-convert).

Both are drawn with the picture's up as the direction of flight. The preview
puts the arrow with its pivot 20 % of its height above its top edge on the
landing threshold, so the tip stops just short of the threshold; the aircraft
is centred on its position. Dark outlines keep both readable on the light
and the dark parts of the airport diagram.
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128


def engine_textures():
    # The engine page's script renders SVG to PNG under media/; its render() is shared.
    spec = importlib.util.spec_from_file_location("make_engine_textures", os.path.join(HERE, "make-engine-textures.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def render(name, body):
    engine_textures().render(name, SIZE, SIZE, body)


def arrow():
    # A broad head over a shaft, tip at the top edge.
    points = "64,4 112,60 80,60 80,124 48,124 48,60 16,60"
    render("runArrow.png", '<polygon points="%s" fill="#ff00ff" stroke="#000000" stroke-width="6" '
                           'stroke-linejoin="round"/>' % points)


def plane():
    # Top view: fuselage, wings and tail plane, nose up.
    body = ("M64,6 C70,6 72,16 72,26 L72,48 L120,66 L120,78 L72,70 L70,100 L88,112 L88,122 L64,116 "
            "L40,122 L40,112 L58,100 L56,70 L8,78 L8,66 L56,48 L56,26 C56,16 58,6 64,6 Z")
    render("plane.png", '<path d="%s" fill="#ffffff" stroke="#000000" stroke-width="6" '
                        'stroke-linejoin="round"/>' % body)


if __name__ == "__main__":
    arrow()
    plane()
