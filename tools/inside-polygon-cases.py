#!/usr/bin/env python3
"""Random simple polygons and points classified by Shapely, for the reference
test of the point-in-polygon rule.

Usage: inside-polygon-cases.py [seed] [polygons] [points-per-polygon]
Output, one record a line:
  P n x1 y1 ... xn yn    a polygon in screen pixels
  Q x y inside           a point (inside 1 or 0) of the polygon above
Exit status 77 when Shapely is not installed (the test skips).
"""
import math
import random
import sys

try:
    from shapely.geometry import Point, Polygon
except ImportError:
    sys.stderr.write("python3-shapely is not installed\n")
    sys.exit(77)

# Points closer than this to an edge are left out: there the answer depends on
# rounding, not on the rule.
MIN_EDGE_DISTANCE = 1.5


def star_polygon(rng):
    """A simple polygon: vertices at rising angles around a centre, each at its
    own radius, so that edges never cross; spikes and deep notches included."""
    n = rng.randint(3, 40)
    cx, cy = rng.uniform(200, 1000), rng.uniform(150, 550)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    points = []
    for a in angles:
        r = rng.uniform(10, 300) if rng.random() < 0.8 else rng.uniform(300, 600)
        points.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    if rng.random() < 0.5:
        points.reverse()
    return points


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    per = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    rng = random.Random(seed)
    made = 0
    while made < count:
        points = star_polygon(rng)
        polygon = Polygon(points)
        if not polygon.is_valid or polygon.area < 1.0:
            continue
        made += 1
        print("P", len(points), " ".join("%.2f %.2f" % p for p in points))
        minx, miny, maxx, maxy = polygon.bounds
        written = 0
        while written < per:
            q = Point(rng.uniform(minx - 20, maxx + 20), rng.uniform(miny - 20, maxy + 20))
            if polygon.exterior.distance(q) < MIN_EDGE_DISTANCE:
                continue
            written += 1
            print("Q %.3f %.3f %d" % (q.x, q.y, 1 if polygon.contains(q) else 0))


if __name__ == "__main__":
    main()
