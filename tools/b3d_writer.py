#!/usr/bin/env python3
"""Writes a static textured mesh as a Blitz3D (.b3d) file.

The engine loads B3D models but has no writer, so the models under media/ are
made by scripts that call `write_b3d` (or this file as a command) with their
geometry. One file holds one mesh of one buffer: every triangle uses the one
brush, whose texture sits in texture layer 0. The file stores the texture by
its bare name; the engine's loader finds it next to the model.

Coordinates are the engine's own (left-handed, y up), so nothing is flipped.
A triangle's corners are listed clockwise as seen from its front side. Texture
coordinates run from (0, 0) at the image's top left to (1, 1) at its bottom right.

Command: b3d_writer.py MESH.json OUT.b3d, with MESH.json holding
  {"texture": "name.png", "positions": [[x, y, z], ...], "uvs": [[u, v], ...],
   "normals": [[x, y, z], ...] (optional), "triangles": [[a, b, c], ...],
   "texture_flags": 1 (optional), "node": "mesh" (optional)}
"""
import argparse
import json
import math
import struct
import sys

# Texture flags of the B3D texture record: 1 colour, 2 alpha, 4 masked,
# 8 mipmapped, 16 clamp u, 32 clamp v.
TEXTURE_COLOUR = 1
TEXTURE_ALPHA = 2
TEXTURE_CLAMP_U = 16
TEXTURE_CLAMP_V = 32


def _chunk(tag, body):
    return tag + struct.pack('<i', len(body)) + body


def _cstring(text):
    data = text.encode('utf-8')
    if b'\0' in data:
        raise ValueError('a B3D name cannot hold a NUL character')
    return data + b'\0'


def _floats(values):
    values = [float(v) for v in values]
    if not all(math.isfinite(v) for v in values):
        raise ValueError('a B3D mesh needs finite coordinates')
    return struct.pack('<%df' % len(values), *values)


class QuadMesh:
    """Vertex lists built from flat four-cornered faces, each its own four vertices."""

    def __init__(self):
        self.positions, self.uvs, self.normals, self.triangles = [], [], [], []

    def face(self, corners, normal):
        """corners: bottom left, top left, top right, bottom right as seen from
        the front, which is clockwise in the engine's left-handed frame; the
        texture spans the face once."""
        first = len(self.positions)
        for corner, uv in zip(corners, ((0, 1), (0, 0), (1, 0), (1, 1))):
            self.positions.append(corner)
            self.uvs.append(uv)
            self.normals.append(normal)
        self.triangles.extend([(first, first + 1, first + 2), (first, first + 2, first + 3)])

    def box(self, x0, x1, y0, y1, z0, z1):
        """An axis-aligned box of six flat faces, each facing outwards."""
        face = self.face
        face([(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)], (0, 0, -1))
        face([(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)], (0, 0, 1))
        face([(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)], (-1, 0, 0))
        face([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (1, 0, 0))
        face([(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, 1, 0))
        face([(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)], (0, -1, 0))


def b3d_bytes(positions, uvs, triangles, texture, normals=None, texture_flags=TEXTURE_COLOUR, node='mesh'):
    """The B3D file contents of one textured mesh buffer."""
    count = len(positions)
    if count == 0 or not triangles:
        raise ValueError('a B3D mesh needs vertices and triangles')
    if len(uvs) != count or (normals is not None and len(normals) != count):
        raise ValueError('every vertex needs one texture coordinate (and one normal, if any)')
    for triangle in triangles:
        if len(triangle) != 3 or not all(0 <= int(i) < count for i in triangle):
            raise ValueError('triangle %r does not name three of the %d vertices' % (triangle, count))

    # Texture record: file, flags, blend (2: multiply), position, scale, rotation.
    texs = _chunk(b'TEXS', _cstring(texture) + struct.pack('<ii', texture_flags, 2) + _floats([0, 0, 1, 1, 0]))
    # One brush using texture 0: white, opaque, no shininess, blend 1, no effects.
    brus = _chunk(b'BRUS', struct.pack('<i', 1) + _cstring('brush') + _floats([1, 1, 1, 1, 0])
                  + struct.pack('<iii', 1, 0, 0))

    flags = 1 if normals is not None else 0
    vertex_data = bytearray(struct.pack('<iii', flags, 1, 2))
    for i in range(count):
        vertex_data += _floats(positions[i])
        if normals is not None:
            vertex_data += _floats(normals[i])
        vertex_data += _floats(uvs[i])
    vrts = _chunk(b'VRTS', bytes(vertex_data))
    tris = _chunk(b'TRIS', struct.pack('<i', 0) + b''.join(struct.pack('<3i', *map(int, t)) for t in triangles))
    mesh = _chunk(b'MESH', struct.pack('<i', 0) + vrts + tris)

    # The node at the origin, unscaled, with the identity rotation (w, x, y, z).
    node_chunk = _chunk(b'NODE', _cstring(node) + _floats([0, 0, 0, 1, 1, 1, 1, 0, 0, 0]) + mesh)
    return _chunk(b'BB3D', struct.pack('<i', 1) + texs + brus + node_chunk)


def write_b3d(path, positions, uvs, triangles, texture, normals=None, texture_flags=TEXTURE_COLOUR, node='mesh'):
    """Writes one textured mesh buffer to `path` as a B3D file."""
    data = b3d_bytes(positions, uvs, triangles, texture, normals, texture_flags, node)
    with open(path, 'wb') as out:
        out.write(data)


def main(argv=None):
    parser = argparse.ArgumentParser(description='Write a one-buffer textured mesh as a B3D file.')
    parser.add_argument('mesh', help='JSON file with texture, positions, uvs, triangles and optional normals')
    parser.add_argument('out', help='the B3D file to write')
    args = parser.parse_args(argv)
    with open(args.mesh, encoding='utf-8') as source:
        mesh = json.load(source)
    try:
        write_b3d(args.out, mesh['positions'], mesh['uvs'], mesh['triangles'], mesh['texture'],
                  mesh.get('normals'), mesh.get('texture_flags', TEXTURE_COLOUR), mesh.get('node', 'mesh'))
    except (KeyError, ValueError, TypeError) as error:
        print('b3d_writer: %s: %s' % (args.mesh, error), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
