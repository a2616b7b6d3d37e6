#!/usr/bin/env python3
"""Makes media/tablet.b3d and its texture media/tablet.png, the tablet model
of the installation calibration screen.

The model is a flat box in the device's own axes: x to the right of the
screen, y out of the screen, z towards the device's top edge, 2.4 wide,
0.16 thick and 1.8 high (the screen scales it up). The screen face (+y)
shows a dark blue screen in a black bezel with a white arrow pointing to the
top edge, so the pilot sees which way the device is turned; the back and the
edges are plain silver grey. The texture's left half is the screen, its right
half the body colour. Plain Python; both files are committed, so run this
again only to change the model.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from b3d_writer import TEXTURE_CLAMP_U, TEXTURE_CLAMP_V, TEXTURE_COLOUR, write_b3d  # noqa: E402

TEXTURE = 'tablet.png'
HALF = (1.2, 0.08, 0.9)  # x, y, z

TW, TH = 256, 128
BEZEL = (10, 10, 12)
SCREEN = (25, 60, 140)
ARROW = (250, 250, 250)
BODY = (185, 188, 195)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def box():
    positions, uvs, normals, triangles = [], [], [], []
    # (normal, the face's up direction, texture corners BL, TL, TR, BR)
    screen_uv = [(0.0, 1.0), (0.0, 0.0), (0.5, 0.0), (0.5, 1.0)]
    body_uv = [(0.75, 0.5)] * 4
    faces = [((0, 1, 0), (0, 0, 1), screen_uv), ((0, -1, 0), (0, 0, 1), body_uv),
             ((1, 0, 0), (0, 1, 0), body_uv), ((-1, 0, 0), (0, 1, 0), body_uv),
             ((0, 0, 1), (0, 1, 0), body_uv), ((0, 0, -1), (0, 1, 0), body_uv)]

    def extent(direction):
        return sum(abs(direction[i]) * HALF[i] for i in range(3))

    for n, up, face_uvs in faces:
        # Seen from the front (looking against n) with `up` upwards, right is n x up
        # in the engine's left-handed frame; corners run clockwise from bottom left.
        right = cross(n, up)
        c = tuple(n[i] * extent(n) for i in range(3))
        r = tuple(right[i] * extent(right) for i in range(3))
        u = tuple(up[i] * extent(up) for i in range(3))
        first = len(positions)
        for sr, su, uv in zip((-1, -1, 1, 1), (-1, 1, 1, -1), face_uvs):
            positions.append(tuple(c[i] + sr * r[i] + su * u[i] for i in range(3)))
            uvs.append(uv)
            normals.append(n)
        triangles += [(first, first + 1, first + 2), (first, first + 2, first + 3)]
    return positions, uvs, normals, triangles


def texel(x, y):
    if x >= TW // 2:
        return BODY
    sx, sy = x, y
    if sx < 8 or sx >= TW // 2 - 8 or sy < 8 or sy >= TH - 8:
        return BEZEL
    # An arrow to the top edge: a triangle over a stem, in the middle of the screen.
    cx = TW // 4
    if 20 <= sy < 56 and abs(sx - cx) <= (sy - 20) * 0.75:
        return ARROW
    if 56 <= sy < 100 and abs(sx - cx) <= 7:
        return ARROW
    return SCREEN


def png(width, height, pixel):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b''.join(b'\0' + bytes(v for x in range(width) for v in pixel(x, y)) for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    media = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'media')
    positions, uvs, normals, triangles = box()
    write_b3d(os.path.join(media, 'tablet.b3d'), positions, uvs, triangles, TEXTURE, normals=normals,
              texture_flags=TEXTURE_COLOUR | TEXTURE_CLAMP_U | TEXTURE_CLAMP_V, node='tablet')
    with open(os.path.join(media, TEXTURE), 'wb') as out:
        out.write(png(TW, TH, texel))
    return 0


if __name__ == '__main__':
    sys.exit(main())
