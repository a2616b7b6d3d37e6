#!/usr/bin/env python3
"""Makes media/cockpit.png, the backdrop of the installation calibration
screen: the view from the pilot's seat, with the sky and the ground through
the windscreen, its frame, the glare shield and the instrument panel with
round gauges left and right of the middle, where the tablet model is drawn.
The picture is 4:3 like the view it fills. Plain Python (zlib), no packages;
the PNG is committed, so run this again only to change the picture.
"""
import math
import os
import struct
import sys
import zlib

W, H = 640, 480

SKY_TOP = (70, 130, 210)
SKY_LOW = (170, 205, 240)
GROUND_FAR = (120, 140, 90)
GROUND_NEAR = (80, 105, 60)
FRAME = (45, 45, 50)
SHIELD = (30, 30, 33)
PANEL = (70, 72, 78)
PANEL_EDGE = (95, 97, 104)
GAUGE_RIM = (150, 150, 155)
GAUGE_FACE = (18, 18, 20)
MARK = (230, 230, 230)

HORIZON = 0.40 * H
SHIELD_TOP = 0.55 * H
# Gauges (centre x, centre y, radius) on the panel, clear of its middle.
GAUGES = [(95, 360, 52), (205, 360, 52), (95, 445, 38), (205, 445, 38),
          (435, 360, 52), (545, 360, 52), (435, 445, 38), (545, 445, 38)]


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shield_edge(x):
    # The glare shield's top edge bulges up in the middle.
    u = (x - W / 2) / (W / 2)
    return SHIELD_TOP - 18 * (1 - u * u)


def in_frame(x, y):
    # Two windscreen posts leaning inwards, and the roof bow.
    if y < 0.06 * H:
        return True
    for side in (-1, 1):
        base = W / 2 + side * 0.47 * W
        top = W / 2 + side * 0.40 * W
        t = y / shield_edge(x)
        post = base + (top - base) * (1 - t)
        if abs(x - post) < 14:
            return True
    return False


def gauge_pixel(x, y):
    for cx, cy, r in GAUGES:
        d = math.hypot(x - cx, y - cy)
        if d > r:
            continue
        if d > r - 5:
            return GAUGE_RIM
        # Ticks every 30 degrees near the rim, a needle pointing up-right.
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 30
        if d > r - 13 and (angle < 2.5 or angle > 27.5):
            return MARK
        nx, ny = math.cos(math.radians(-60)), math.sin(math.radians(-60))
        along = (x - cx) * nx + (y - cy) * ny
        across = abs(-(x - cx) * ny + (y - cy) * nx)
        if 0 < along < r - 15 and across < 2:
            return MARK
        return GAUGE_FACE
    return None


def pixel(x, y):
    edge = shield_edge(x)
    if y >= edge:
        if y < edge + 26:
            return SHIELD
        g = gauge_pixel(x, y)
        if g:
            return g
        return PANEL_EDGE if y < edge + 30 else PANEL
    if in_frame(x, y):
        return FRAME
    if y < HORIZON:
        return mix(SKY_TOP, SKY_LOW, y / HORIZON)
    return mix(GROUND_FAR, GROUND_NEAR, (y - HORIZON) / (edge - HORIZON))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'media', 'cockpit.png')
    rows = [[pixel(x + 0.5, y + 0.5) for x in range(W)] for y in range(H)]
    with open(out, 'wb') as f:
        f.write(png(W, H, rows))
    return 0


if __name__ == '__main__':
    sys.exit(main())
