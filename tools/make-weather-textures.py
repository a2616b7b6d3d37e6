#!/usr/bin/env python3
"""Draws the weather symbol textures of the 2D map under media/: sun, moon,
the four cloud covers, fog, light and heavy rain, snow and lightning (one
square picture each, all stretched into the same callout box and drawn one
over the other, so each keeps to its own part of the square), and the wind
barbs for 0 to 50 knots and any speed (upright, the station at the middle of
the bottom edge, all of one aspect ratio). The PNG files are committed; the
script needs nothing but Python's zlib.

Shapes are drawn with a dark outline so that they read on light and dark maps.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "media")
SS = 4  # samples per pixel and axis

WHITE = (255, 255, 255, 255)
OUTLINE = (20, 20, 30, 255)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def fill(self, inside, colour, bounds=None):
        """Paints every pixel by the share of its samples for which inside(x, y) holds (x, y in 0..1 of the width)."""
        x0, y0, x1, y1 = bounds or (0.0, 0.0, 1.0, self.h / self.w)
        for py in range(max(0, int(y0 * self.w) - 1), min(self.h, int(y1 * self.w) + 2)):
            for px in range(max(0, int(x0 * self.w) - 1), min(self.w, int(x1 * self.w) + 2)):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((px + (sx + 0.5) / SS) / self.w, (py + (sy + 0.5) / SS) / self.w):
                            hits += 1
                if hits:
                    self.blend(px, py, colour, hits / (SS * SS))

    def blend(self, x, y, colour, cover):
        r, g, b, a = self.px[y][x]
        sa = colour[3] / 255.0 * cover
        da = a / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        mix = lambda s, d: int(round((s * sa + d * da * (1 - sa)) / oa))
        self.px[y][x] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), int(round(oa * 255)))

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)
        chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, half):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[i - 1]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def outlined(canvas, shape, grown, colour):
    canvas.fill(grown, OUTLINE)
    canvas.fill(shape, colour)


def cloud(puffs, colour, name):
    c = Canvas(96, 96)
    shape = union(*[disc(x, y, r) for x, y, r in puffs])
    grown = union(*[disc(x, y, r + 0.03) for x, y, r in puffs])
    outlined(c, shape, grown, colour)
    c.save(name)


def sky_symbols():
    c = Canvas(96, 96)
    rays = [segment(0.30 + 0.13 * math.cos(a), 0.30 + 0.13 * math.sin(a), 0.30 + 0.22 * math.cos(a),
                    0.30 + 0.22 * math.sin(a), 0.018) for a in [i * math.pi / 4 for i in range(8)]]
    outlined(c, union(disc(0.30, 0.30, 0.11), *rays),
             union(disc(0.30, 0.30, 0.14), *[segment(0.30 + 0.13 * math.cos(a), 0.30 + 0.13 * math.sin(a),
                                                     0.30 + 0.22 * math.cos(a), 0.30 + 0.22 * math.sin(a), 0.04)
                                             for a in [i * math.pi / 4 for i in range(8)]]),
             (255, 200, 0, 255))
    c.save("sun.png")

    c = Canvas(96, 96)
    crescent = lambda x, y: disc(0.30, 0.30, 0.15)(x, y) and not disc(0.37, 0.25, 0.13)(x, y)
    grown = lambda x, y: disc(0.30, 0.30, 0.18)(x, y) and not disc(0.37, 0.25, 0.10)(x, y)
    outlined(c, crescent, grown, (235, 235, 200, 255))
    c.save("moon.png")

    cloud([(0.62, 0.40, 0.09)], (245, 245, 245, 255), "few.png")
    cloud([(0.55, 0.42, 0.10), (0.70, 0.38, 0.09)], (235, 235, 235, 255), "scattered.png")
    cloud([(0.45, 0.45, 0.12), (0.60, 0.36, 0.14), (0.76, 0.45, 0.11), (0.60, 0.48, 0.12)], (200, 200, 205, 255),
          "broken.png")
    cloud([(0.25, 0.45, 0.14), (0.42, 0.33, 0.17), (0.62, 0.31, 0.17), (0.78, 0.44, 0.14), (0.50, 0.48, 0.16)],
          (150, 150, 160, 255), "overcast.png")

    c = Canvas(96, 96)
    lines = [(0.62, 0.20, 0.80), (0.72, 0.14, 0.86), (0.82, 0.20, 0.80)]
    outlined(c, union(*[segment(a, y, b, y, 0.02) for y, a, b in lines]),
             union(*[segment(a, y, b, y, 0.045) for y, a, b in lines]), (210, 210, 220, 255))
    c.save("fog.png")

    def drops(name, count, half):
        c = Canvas(96, 96)
        xs = [0.30 + i * (0.45 / max(1, count - 1)) for i in range(count)]
        strokes = [(x + 0.04, 0.62, x - 0.02, 0.80) for x in xs]
        outlined(c, union(*[segment(*s, half) for s in strokes]), union(*[segment(*s, half + 0.025) for s in strokes]),
                 (255, 255, 255, 255))
        c.save(name)

    # White, so that freezing rain can be tinted red.
    drops("light_rain.png", 3, 0.014)
    drops("heavy_rain.png", 5, 0.022)

    c = Canvas(96, 96)
    flakes = []
    for cx in (0.32, 0.52, 0.72):
        for a in range(3):
            ang = a * math.pi / 3
            flakes.append((cx - 0.07 * math.cos(ang), 0.72 - 0.07 * math.sin(ang), cx + 0.07 * math.cos(ang),
                           0.72 + 0.07 * math.sin(ang)))
    outlined(c, union(*[segment(*f, 0.012) for f in flakes]), union(*[segment(*f, 0.035) for f in flakes]), WHITE)
    c.save("snow.png")

    c = Canvas(96, 96)
    bolt = [(0.56, 0.50), (0.42, 0.72), (0.52, 0.72), (0.44, 0.92), (0.66, 0.64), (0.55, 0.64), (0.64, 0.50)]
    grown = [(x + (x - 0.53) * 0.25, y + (y - 0.70) * 0.2) for x, y in bolt]
    outlined(c, polygon(bolt), polygon(grown), (255, 230, 0, 255))
    c.save("lightning.png")


def barb(name, knots, any_speed=False):
    """The staff from the station (bottom middle) up; feathers to the right at the top:
    a pennant per 50 knots, a full feather per 10, a half per 5."""
    c = Canvas(32, 128)  # width 1.0, height 4.0 in the canvas' units
    x, top, bottom = 0.5, 0.15, 4.0
    parts = [segment(x, top, x, bottom, 0.06)]
    grown = [segment(x, top, x, bottom, 0.14)]
    y = top
    rest = knots
    while rest >= 50:
        tri = [(x, y), (0.95, y + 0.05), (x, y + 0.40)]
        parts.append(polygon(tri))
        grown.append(polygon([(x - 0.1, y - 0.12), (1.0, y + 0.03), (x - 0.1, y + 0.55)]))
        y += 0.50
        rest -= 50
    while rest >= 10:
        parts.append(segment(x, y, 0.93, y - 0.22, 0.06))
        grown.append(segment(x, y, 0.93, y - 0.22, 0.14))
        y += 0.32
        rest -= 10
    if rest >= 5:
        if y == top:
            y += 0.32  # a lone half feather stands off the tip
        parts.append(segment(x, y, 0.75, y - 0.12, 0.06))
        grown.append(segment(x, y, 0.75, y - 0.12, 0.14))
    if any_speed:
        parts.append(disc(x, top + 0.05, 0.16))
        grown.append(disc(x, top + 0.05, 0.24))
    outlined(c, union(*parts), union(*grown), WHITE)
    c.save(name)


def barbs():
    barb("windAny.png", 0, any_speed=True)
    for knots in (0, 5, 10, 15, 20, 25, 30, 35, 40, 50):
        barb("wind%d.png" % knots, knots)


if __name__ == "__main__":
    sky_symbols()
    barbs()
