#!/usr/bin/env python3
"""Regenerates "media/alpha_back.png", the checkered ground that the colour
selector draws under its preview square, so that a partly transparent colour
shows as such: 64 x 64 opaque pixels in squares of 16 pixels, white and light
grey (204), white in the upper left corner. The PNG file is committed, so
building and running never need this script; it uses the standard library only.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "media", "alpha_back.png")
SIDE = 64
CELL = 16
LIGHT, DARK = 255, 204


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_rgb_png(path, width, height, colour):
    """Writes an opaque 8-bit RGB PNG whose pixel (x, y) is colour(x, y), an (r, g, b) tuple."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows += bytes(colour(x, y))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    def grey(x, y):
        g = LIGHT if (x // CELL + y // CELL) % 2 == 0 else DARK
        return (g, g, g)

    write_rgb_png(OUT, SIDE, SIDE, grey)


if __name__ == "__main__":
    main()
