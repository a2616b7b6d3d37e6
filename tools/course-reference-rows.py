#!/usr/bin/env python3
"""Writes the reference rows of tests/navigation/test_CourseGeometryReference.cpp,
given "holding" those of tests/navigation/test_HoldingProcedure.cpp and given
"approach" those of tests/navigation/test_ApproachCourse.cpp.

Every row comes from GeodSolve (Debian package geographiclib-tools) on the
flight plan's sphere, `GeodSolve -e 6371000.785 0`:
  -i                        distance and the azimuths at both ends of a leg,
  -I lat1 lon1 lat2 lon2 -F points at fractions of a leg,
  (direct, the default)     the great-circle end point along a bearing.
Run it from the repository's root and paste its output over the table:
    python3 tools/course-reference-rows.py
    python3 tools/course-reference-rows.py holding
    python3 tools/course-reference-rows.py approach
"""
import math
import subprocess
import sys

SPHERE = ["-e", "6371000.785", "0", "-p", "9"]
METRES_PER_DEGREE = 111194.940345393


def geod(args, lines):
    out = subprocess.run(["GeodSolve"] + SPHERE + args, input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in row.split()] for row in out.strip().split("\n")]


def lon360(lon):
    return lon % 360.0


# Legs: name, from (lat, lon), to (lat, lon), the fractions of their points to check.
LEGS = [
    ("10 NM east of Innsbruck", (47.26, 11.35), (47.26, 11.5963), [0.5]),
    ("1 degree of arc north-east", (47.0, 11.0), (47.7, 12.0), [k / 8 for k in range(1, 8)]),
    ("Innsbruck to New York", (47.26, 11.35), (40.64, -73.78), [0.125, 0.25, 0.5, 0.75, 0.875]),
    ("across the date line", (60.0, 170.0), (55.0, -160.0), [0.25, 0.5, 0.75]),
]

# Direct-to targets straight ahead of the start (the track is the leg's
# initial azimuth): the final leg's length and its course at the target.
DIRECTS = [
    ("short: 30 NM", (47.26, 11.35), (47.6, 12.0)),
    ("ocean: Lisbon to New York", (38.77, -9.13), (40.64, -73.78)),
    ("across the date line", (60.0, 170.0), (55.0, -160.0)),
]

# The centre of calcTurn's 0-to-90 turn at 3 degrees per second and 115 kt.
TURN_START = (47.26, 11.35)
TURN_RADIUS = 115 * 0.514444444 / (3 * 3.141592654 / 180)

# calcLine along a bearing: the flat-frame end point against the great circle.
FLAT_START = (47.26, 11.35)
FLAT_BEARING = 45.0
FLAT_LENGTHS = [10.0, 100.0, 500.0]


def row(kind, what, a, b, param, lat, lon, value):
    return (f'    {{{kind}, "{what}", {{{a[1]!r}, {a[0]!r}}}, {{{b[1]!r}, {b[0]!r}}}, {param!r}, '
            f'{lat:.9f}, {lon:.9f}, {value:.9f}}},')


# Holdings: name, fix (lat, lon), inbound course, leg NM, right turns, ground speed kt, turn rate deg/s.
HOLDINGS = [
    ("Innsbruck, 90, right", (47.26, 11.35), 90.0, 2.0, True, 115.0, 3.0),
    ("Innsbruck, 90, left", (47.26, 11.35), 90.0, 2.0, False, 115.0, 3.0),
    ("Innsbruck, 350, right", (47.26, 11.35), 350.0, 2.0, True, 115.0, 3.0),
    ("Keflavik, 225, left, slow", (63.98, -22.6), 225.0, 1.5, False, 90.0, 2.5),
]


def turn_radius(gs, rate):
    # calcTurn's own constants.
    return gs * 0.514444444 / (rate * 3.141592654 / 180)


def holding_rows():
    print("    // python3 tools/course-reference-rows.py holding (GeodSolve -e 6371000.785 0)")
    for name, fix, course, leg, right, gs, rate in HOLDINGS:
        d = 90.0 if right else -90.0
        diameter = 2 * turn_radius(gs, rate)
        outbound = (course + 2 * d) % 360.0
        # The end of the first half circle, the end of the outbound leg, the
        # end of the second half circle: direct problems from the fix on.
        out_start = geod([], [f"{fix[0]} {fix[1]} {course + d} {diameter}"])[0]
        out_end = geod([], [f"{out_start[0]} {out_start[1]} {outbound} {leg * 1852.0}"])[0]
        in_start = geod([], [f"{out_end[0]} {out_end[1]} {outbound + d} {diameter}"])[0]
        print(f'    {{"{name}", {{{fix[1]!r}, {fix[0]!r}}}, {course!r}, {leg!r}, {"true" if right else "false"}, '
              f'{gs!r}, {rate!r},')
        print(f'     {{{lon180(out_start[1]):.9f}, {out_start[0]:.9f}}}, {{{lon180(out_end[1]):.9f}, '
              f'{out_end[0]:.9f}}}, {{{lon180(in_start[1]):.9f}, {in_start[0]:.9f}}}}},')


# Approaches: name, landing threshold (lat, lon), far threshold, left traffic,
# ground speed kt. Innsbruck's runway 08/26 as the demo package stores it.
LOWI_08 = (47.2588005, 11.3309002)
LOWI_26 = (47.2616005, 11.3570004)
APPROACHES = [
    ("LOWI 26, left", LOWI_26, LOWI_08, True, 120.0),
    ("LOWI 26, right", LOWI_26, LOWI_08, False, 120.0),
    ("LOWI 08, left", LOWI_08, LOWI_26, True, 120.0),
    ("LOWI 08, right", LOWI_08, LOWI_26, False, 120.0),
]
# Along the runway from the landing threshold (negative: before it, on the final).
FINAL_POINTS = [-1852.0, -1389.0, -926.0, -463.0]
DOWNWIND_POINTS = [-3704.0, -1852.0, 0.0, 1852.0, 3704.0, 5556.0]


def approach_rows():
    print("    // python3 tools/course-reference-rows.py approach (GeodSolve -e 6371000.785 0)")
    for name, land, far, left, gs in APPROACHES:
        direction = geod(["-i"], [f"{land[0]} {land[1]} {far[0]} {far[1]}"])[0][0]
        offset = 2 * turn_radius(gs, 3.0)
        side = -90.0 if left else 90.0
        final = []
        downwind = []
        for x in FINAL_POINTS:
            final.append(geod([], [f"{land[0]} {land[1]} {direction} {x}"])[0])
        for x in DOWNWIND_POINTS:
            c = geod([], [f"{land[0]} {land[1]} {direction} {x}"])[0]
            downwind.append(geod([], [f"{c[0]} {c[1]} {c[2] + side} {offset}"])[0])
        points = lambda ps: ", ".join(f"{{{p[1]:.9f}, {p[0]:.9f}}}" for p in ps)
        print(f'    {{"{name}", {"true" if left else "false"}, {gs!r}, {direction:.9f},')
        print(f'     {{{points(final)}}},')
        print(f'     {{{points(downwind)}}}}},')


def lon180(lon):
    return (lon + 180.0) % 360.0 - 180.0


def main():
    if sys.argv[1:] == ["holding"]:
        holding_rows()
        return
    if sys.argv[1:] == ["approach"]:
        approach_rows()
        return
    print("    // python3 tools/course-reference-rows.py (GeodSolve -e 6371000.785 0)")
    for name, a, b, fractions in LEGS:
        inverse = geod(["-i"], [f"{a[0]} {a[1]} {b[0]} {b[1]}"])[0]
        points = geod(["-I", str(a[0]), str(a[1]), str(b[0]), str(b[1]), "-F"], [str(f) for f in fractions])
        for f, p in zip(fractions, points):
            print(row("LINE_POINT", name, a, b, f, p[0], lon360(p[1]), p[2]))
        print(row("LINE_END", name, a, b, 1.0, b[0], lon360(b[1]), inverse[1]))
    for name, a, b in DIRECTS:
        azi1, azi2, s12 = geod(["-i"], [f"{a[0]} {a[1]} {b[0]} {b[1]}"])[0]
        print(row("DIRECT_FINAL", name, a, b, azi1, s12, 0.0, azi2))
    centre = geod([], [f"{TURN_START[0]} {TURN_START[1]} 90 {TURN_RADIUS}"])[0]
    print(row("TURN_CENTRE", "right turn 0 to 90", TURN_START, (centre[0], centre[1]), TURN_RADIUS,
              centre[0], centre[1], TURN_RADIUS))
    for nm in FLAT_LENGTHS:
        d = nm * 1852.0
        end = geod([], [f"{FLAT_START[0]} {FLAT_START[1]} {FLAT_BEARING} {d}"])[0]
        # The flat frame of the start: metres per degree of latitude, times the
        # cosine of the start's latitude per degree of longitude.
        r = math.radians(FLAT_BEARING)
        flat = (FLAT_START[0] + d * math.cos(r) / METRES_PER_DEGREE,
                FLAT_START[1] + d * math.sin(r) / (METRES_PER_DEGREE * math.cos(math.radians(FLAT_START[0]))))
        departure = geod(["-i"], [f"{flat[0]} {flat[1]} {end[0]} {end[1]}"])[0][2]
        print(row("FLAT_END", f"{nm:g} NM at {FLAT_BEARING:g} degrees", FLAT_START, (end[0], end[1]), nm,
                  flat[0], flat[1], departure))


if __name__ == "__main__":
    main()
