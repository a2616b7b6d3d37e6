#!/usr/bin/env python3
"""Reference of the shader-free terrain colour, written from its formula alone,
for the colour test.

Input, one case a line: a h m M warning overlay shaderSupported
Output, one line a case: alpha red green blue
Every operation is rounded to single precision, as the program computes in
float; halves are rounded away from zero; components are clamped to 0..255;
a relative height that is not a number (equal limits off sea level) gives
black with the alpha of the rules.
"""
import math
import struct
import sys


def f(x):
    """x rounded to single precision."""
    return struct.unpack("f", struct.pack("f", x))[0]


def channel(x):
    if math.isnan(x):
        return 0
    r = math.floor(abs(x) + 0.5) * (1 if x >= 0 else -1)
    return int(min(max(r, 0), 255))


def colour(a, h, m, M, warning, overlay, shader):
    a, h, m, M = f(a), f(h), f(m), f(M)
    d = f(M - m)
    if abs(d) < 305:
        low = f(m - d)
        rng = f(M - low)
        r = abs(f(f(h - low) / rng)) if rng != 0 else math.nan
    else:
        r = abs(f(abs(h) / M)) if M != 0 else math.nan
    t = f(0.2 + f(0.8 * r)) if M > 150 else f(0.5 + f(0.5 * r))
    s = f(f(d - 400) / 100)
    if s < 0:
        v, u = 1.0, 2.0
    elif s > 1:
        v, u = f(0.4), f(0.8)
    else:
        v = f(f(f(0.4) * s) + f(1 - s))
        u = f(f(f(0.8) * s) + f(2 * f(1 - s)))
    sea = abs(h) < 0.0001
    if sea:
        rgb = [0.0, 80.0, 145.0]
        t = 1.0
    elif r <= v:
        g = f(r / v)
        rgb = [f(f(79 * f(1 - g)) + f(111 * g)), f(f(133 * f(1 - g)) + f(75 * g)), f(54 * f(1 - g))]
    elif r <= u:
        k = f(f(r - v) / f(u - v))
        rgb = [f(f(111 * f(1 - k)) + f(200 * k)), f(f(75 * f(1 - k)) + f(200 * k)), f(200 * k)]
    elif r > u:
        rgb = [200.0, 200.0, 200.0]
    else:
        rgb = [0.0, 0.0, 0.0]
    unknown = (not sea) and math.isnan(r)
    e = f(a - h)
    add = None
    if warning and e <= 183:
        add = [191.25, f(191.25 * f(f(e - 30) / 153)) if e >= 30 else 0.0]
    elif not warning and not shader and abs(e) <= 183:
        ae = abs(e)
        if ae < 30:
            add = [124.5, 0.0]
        else:
            w = f(f(ae - 30) / 153)
            add = [f(f(0.75) * f(f(166 * f(1 - w)) + f(204 * w))), f(153 * w)]
    if add is not None:
        rgb = [f(f(0.25 * rgb[0]) + add[0]), f(f(0.25 * rgb[1]) + add[1]), f(0.25 * rgb[2])]
        t = f(f(0.5 * t) + 0.5)
    alpha = 255
    if warning and overlay:
        alpha = 192 if e <= 183 else (128 if sea else 0)
    if unknown:
        return alpha, 0, 0, 0
    return (alpha,) + tuple(channel(f(c * t)) for c in rgb)


for line in sys.stdin:
    fields = line.split()
    if len(fields) != 7:
        continue
    a, h, m, M = (float(x) for x in fields[:4])
    warning, overlay, shader = (x == "1" for x in fields[4:])
    print(*colour(a, h, m, M, warning, overlay, shader))
