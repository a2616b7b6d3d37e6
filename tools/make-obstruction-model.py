#!/usr/bin/env python3
"""Makes media/obstruction.b3d, the obstacle mast of the 3D view.

The mast is one unit wide and one unit high, standing on its origin: the
renderer scales it to the obstacle's width and height and puts the origin on
the obstacle's foot. It is two upright squares crossing on the y axis, each
showing the obstacle symbol on both faces, so the mast reads the same from
every side. The symbol stands on the bottom edge of its image, which lies on
the ground (v = 1 at y = 0). Texture layer 0 holds the low-obstacle symbol;
the renderer swaps in the high one for tall obstacles. The committed file is
what the product loads; run this script again only to change the mast.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from b3d_writer import TEXTURE_ALPHA, TEXTURE_COLOUR, QuadMesh, write_b3d  # noqa: E402

TEXTURE = 'low_obstruction_white_border.png'


def mast():
    mesh = QuadMesh()
    face = mesh.face
    # Square across x, seen from -z (front) and from +z (back).
    face([(-0.5, 0, 0), (-0.5, 1, 0), (0.5, 1, 0), (0.5, 0, 0)], (0, 0, -1))
    face([(0.5, 0, 0), (0.5, 1, 0), (-0.5, 1, 0), (-0.5, 0, 0)], (0, 0, 1))
    # Square across z, seen from +x and from -x.
    face([(0, 0, -0.5), (0, 1, -0.5), (0, 1, 0.5), (0, 0, 0.5)], (1, 0, 0))
    face([(0, 0, 0.5), (0, 1, 0.5), (0, 1, -0.5), (0, 0, -0.5)], (-1, 0, 0))
    return mesh.positions, mesh.uvs, mesh.normals, mesh.triangles


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'media', 'obstruction.b3d')
    positions, uvs, normals, triangles = mast()
    write_b3d(out, positions, uvs, triangles, TEXTURE, normals=normals,
              texture_flags=TEXTURE_COLOUR | TEXTURE_ALPHA, node='obstruction')
    return 0


if __name__ == '__main__':
    sys.exit(main())
