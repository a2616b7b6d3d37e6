#!/usr/bin/env python3
"""Makes media/rect.b3d, the tolerance gate of the flight plan's course mesh.

The gate is a square frame of four bars in the x-y plane, one unit wide and one
unit high, centred on its origin, with a depth of one unit along z: the course
mesh scales it to twice the lateral tolerance, twice the altitude tolerance and
the gate's length, turns its z axis along the course and puts the origin on the
course. The pilot flies through the opening, so the frame only marks the
edges. Every bar is a box of its own with flat faces; the mesh's vertex
colours are replaced by the course mesh, and the texture is plain white. The
committed file is what the product loads; run this script again only to
change the gate.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from b3d_writer import TEXTURE_COLOUR, QuadMesh, write_b3d  # noqa: E402

TEXTURE = 'white.png'
BAR = 0.08  # the bars' thickness, as a share of the gate's size


def gate():
    mesh = QuadMesh()
    box = mesh.box

    h, z = 0.5, 0.5
    box(-h, h, h - BAR, h, -z, z)             # top
    box(-h, h, -h, -h + BAR, -z, z)           # bottom
    box(-h, -h + BAR, -h + BAR, h - BAR, -z, z)  # left
    box(h - BAR, h, -h + BAR, h - BAR, -z, z)    # right
    return mesh.positions, mesh.uvs, mesh.normals, mesh.triangles


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'media', 'rect.b3d')
    positions, uvs, normals, triangles = gate()
    write_b3d(out, positions, uvs, triangles, TEXTURE, normals=normals, texture_flags=TEXTURE_COLOUR, node='gate')
    return 0


if __name__ == '__main__':
    sys.exit(main())
