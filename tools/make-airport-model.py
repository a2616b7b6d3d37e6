#!/usr/bin/env python3
"""Makes media/airport.b3d, the runway of the 3D view.

The runway is one flat square, one unit wide (x from -0.5 to 0.5) and one unit
long along +z, ending at its origin (z from -1 to 0), facing up. The renderer
puts the origin on end 1, scales x to the runway's width and z to its length
and turns the node by the runway's bearing, so end 0 lies at z = -1. Texture
layer 0 holds the runway number (the renderer swaps in the number of each
runway): it stands upright for a pilot landing at end 0, over the first eighth
of the length; beyond it the clamped texture's edge (transparent, black in the
opaque material) paints the rest of the surface dark. The committed file is what
the product loads; run this script again only to change the runway.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from b3d_writer import TEXTURE_CLAMP_U, TEXTURE_CLAMP_V, TEXTURE_COLOUR, write_b3d  # noqa: E402

TEXTURE = 'runway00.png'
NUMBER_SHARE = 1.0 / 8.0


def runway():
    # Bottom left, top left, top right, bottom right as seen from above
    # (x right, z up): clockwise in the engine's left-handed frame.
    positions = [(-0.5, 0, -1), (-0.5, 0, 0), (0.5, 0, 0), (0.5, 0, -1)]
    # v = 1 (the number's foot) at end 0, v = 0 (its top) an eighth further on.
    far_v = 1.0 - 1.0 / NUMBER_SHARE
    uvs = [(0, 1), (0, far_v), (1, far_v), (1, 1)]
    normals = [(0, 1, 0)] * 4
    triangles = [(0, 1, 2), (0, 2, 3)]
    return positions, uvs, normals, triangles


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'media', 'airport.b3d')
    positions, uvs, normals, triangles = runway()
    write_b3d(out, positions, uvs, triangles, TEXTURE, normals=normals,
              texture_flags=TEXTURE_COLOUR | TEXTURE_CLAMP_U | TEXTURE_CLAMP_V, node='airport')
    return 0


if __name__ == '__main__':
    sys.exit(main())
