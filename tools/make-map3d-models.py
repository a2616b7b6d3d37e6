#!/usr/bin/env python3
"""Makes the 3D view's aircraft models: media/plane.b3d (the own ship, seen from
behind in the chase view) and media/traffic.b3d (other aircraft).

Both are a low-wing aircraft of boxes: fuselage, wing, tailplane and fin, the
nose towards +z, y up, the wing spanning x. The view scales the own ship by its
bounding box's x extent, so the span is the model's width; its size here is
only the proportions (span 10 units). The own ship is white and lit by the
scene's light; the traffic model carries the traffic symbol's texture. The
committed files are what the product loads; run this script again only to
change the models.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from b3d_writer import TEXTURE_COLOUR, QuadMesh, write_b3d  # noqa: E402


def aircraft():
    mesh = QuadMesh()
    mesh.box(-0.45, 0.45, -0.4, 0.45, -3.6, 3.0)   # fuselage
    mesh.box(-5.0, 5.0, -0.35, -0.15, -0.6, 0.9)   # wing
    mesh.box(-1.8, 1.8, 0.1, 0.25, -3.6, -2.8)     # tailplane
    mesh.box(-0.08, 0.08, 0.45, 1.7, -3.6, -2.7)   # fin
    return mesh.positions, mesh.uvs, mesh.normals, mesh.triangles


def main():
    media = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'media')
    positions, uvs, normals, triangles = aircraft()
    for name, texture in (('plane.b3d', 'white.png'), ('traffic.b3d', 'traffic3d.png')):
        write_b3d(os.path.join(media, name), positions, uvs, triangles, texture, normals=normals,
                  texture_flags=TEXTURE_COLOUR, node=name[:-4])
    return 0


if __name__ == '__main__':
    sys.exit(main())
