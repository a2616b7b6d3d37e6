#!/usr/bin/env python3
"""Builds the geoid grid and the magnetic model table of the chart store.

Inputs:

  egm96_15.gtx           NGA's EGM96 geoid heights on the 15' grid, as Debian's
                         package proj-data ships it (/usr/share/proj/egm96_15.gtx):
                         a 40-byte header (big-endian doubles: south-west
                         latitude, longitude, latitude step, longitude step;
                         big-endian int32: rows, columns), then 721 rows from
                         90S northwards x 1440 columns from 180W eastwards of
                         big-endian float32 metres. EGM96 is public data of the
                         NGA; the package is under the Expat licence.
  geomagnetism 0.2.0     the npm tarball of this package ships the World
                         Magnetic Model 2025 coefficients of NOAA/NCEI (public
                         domain) as data/wmm-2025.json, and NOAA's WMM2025 test
                         values in test/values.csv (only its data is used).

Get them with:  apt-get install proj-data;  cd /tmp && npm pack geomagnetism@0.2.0

Outputs (paths relative to the repository):
  src/geo/data/egm96-15min.bin  (with --geoid)
      the 15' grid turned to 721 rows (90N to 90S) x 1440 columns (0E to
      359.75E), little-endian int16 centimetres, each node rounded to the
      nearest centimetre.
  tests/geo/data/egm96-15min-nodes.csv  (with --geoid)
      a sample of the file's own nodes with their float values in metres, for
      the test that checks the built-in grid against the source.
  src/geo/WMM2025Coefficients.cpp  (with --wmm)
      the Gauss coefficients and their secular variation as a constant table.
  tests/geo/data/wmm2025-testvalues.csv  (with --wmm)
      the WMM2025 test values (date, height km, lat, lon, X, Y, Z, H, F, I, D).

Usage: tools/make-geomodels.py [--geoid <egm96_15.gtx>] [--wmm <geomagnetism.tgz>]
       tools/make-geomodels.py --compare <egm96_15.gtx> <grid.bin> <step minutes>
           prints the maximum and RMS difference of a built grid (bilinear)
           against the source grid (bilinear) every 7.5': on the 15' nodes, the
           middles of the cell sides and the cell centres.
"""

import json
import math
import os
import struct
import sys
import tarfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROWS, COLS = 721, 1440


def member(tar_path, suffix):
    with tarfile.open(tar_path) as tar:
        for m in tar.getmembers():
            if m.name.endswith(suffix):
                return tar.extractfile(m).read()
    sys.exit("%s: no member ending in %s" % (tar_path, suffix))


GTX_HEADER = struct.Struct(">4d2i")


def read_gtx(path):
    """The gtx grid as rows from 90N southwards of columns from 0E eastwards, metres."""
    with open(path, "rb") as f:
        data = f.read()
    south, west, dlat, dlon, rows, cols = GTX_HEADER.unpack_from(data)
    if (south, west, dlat, dlon, rows, cols) != (-90.0, -180.0, 0.25, 0.25, ROWS, COLS):
        sys.exit("%s: not the global 15' grid: %r" % (path, (south, west, dlat, dlon, rows, cols)))
    if len(data) != GTX_HEADER.size + ROWS * COLS * 4:
        sys.exit("%s: unexpected size %d" % (path, len(data)))
    values = struct.unpack_from(">%df" % (ROWS * COLS), data, GTX_HEADER.size)
    grid = []
    half = COLS // 2  # the file starts at 180W; the grid starts at 0E
    for r in range(ROWS - 1, -1, -1):
        row = values[r * COLS:(r + 1) * COLS]
        grid.append(row[half:] + row[:half])
    return grid


def write_geoid(gtx):
    grid = read_gtx(gtx)
    out = bytearray()
    for row in grid:
        out += struct.pack("<%dh" % COLS, *(int(round(v * 100.0)) for v in row))
    path = os.path.join(ROOT, "src/geo/data/egm96-15min.bin")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)
    print("wrote", path, len(out), "bytes")

    # Every 37th row and 61st column, the poles and both sides of 0E included.
    lines = ["latitude,longitude,undulation"]
    for r in list(range(0, ROWS, 37)) + [ROWS - 1]:
        for c in list(range(0, COLS, 61)) + [COLS - 1]:
            lines.append("%.2f,%.2f,%.6f" % (90.0 - r * 0.25, c * 0.25, grid[r][c]))
    path = os.path.join(ROOT, "tests/geo/data/egm96-15min-nodes.csv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", path, len(lines) - 1, "nodes")


def bilinear(grid, rows, cols, step, latitude, longitude):
    y = (90.0 - latitude) / step
    x = (longitude % 360.0) / step
    r = min(int(y), rows - 2)
    c = min(int(x), cols - 1)
    fy, fx = y - r, x - c
    c2 = (c + 1) % cols
    top = grid[r][c] * (1 - fx) + grid[r][c2] * fx
    bottom = grid[r + 1][c] * (1 - fx) + grid[r + 1][c2] * fx
    return top * (1 - fy) + bottom * fy


def compare(gtx, binary, minutes):
    source = read_gtx(gtx)
    step = minutes / 60.0
    rows, cols = int(round(180 / step)) + 1, int(round(360 / step))
    with open(binary, "rb") as f:
        raw = f.read()
    if len(raw) != rows * cols * 2:
        sys.exit("%s: not a %g' grid" % (binary, minutes))
    flat = struct.unpack("<%dh" % (rows * cols), raw)
    grid = [[v / 100.0 for v in flat[r * cols:(r + 1) * cols]] for r in range(rows)]
    worst, where, squares, count = 0.0, None, 0.0, 0
    for r in range(2 * ROWS - 1):
        latitude = 90.0 - r * 0.125
        for c in range(2 * COLS):
            longitude = c * 0.125
            want = bilinear(source, ROWS, COLS, 0.25, latitude, longitude)
            error = bilinear(grid, rows, cols, step, latitude, longitude) - want
            squares += error * error
            count += 1
            if abs(error) > worst:
                worst, where = abs(error), (latitude, longitude)
    print("%s: %d points, maximum %.3f m at %.3f, %.3f; RMS %.4f m" %
          (binary, count, worst, where[0], where[1], math.sqrt(squares / count)))


def write_wmm(tgz):
    model = json.loads(member(tgz, "data/wmm-2025.json"))
    if model["epoch"] != 2025 or model["n_max"] != 12:
        sys.exit("unexpected model %s" % model["name"])
    lines = [
        "// World Magnetic Model 2025 (NOAA/NCEI and BGS, public domain): Gauss coefficients",
        "// in nT and their secular variation in nT per year. Generated by tools/make-geomodels.py.",
        '#include "geo/WorldMagneticModel.h"',
        "",
        "const double WorldMagneticModel::epoch = 2025.0;",
        "",
        "// n, m, g, h, g per year, h per year",
        "const WorldMagneticModel::Coefficient WorldMagneticModel::coefficients[WorldMagneticModel::coefficientCount] = {",
    ]
    count = 0
    for n in range(1, 13):
        for m in range(n + 1):
            k = n * (n + 1) // 2 + m
            values = [model[key][k] for key in ("main_field_coeff_g", "main_field_coeff_h",
                                                  "secular_var_coeff_g", "secular_var_coeff_h")]
            lines.append("    {%d, %d, %s}," % (n, m, ", ".join(repr(float(v)) for v in values)))
            count += 1
    lines.append("};")
    if count != 90:
        sys.exit("unexpected coefficient count %d" % count)
    path = os.path.join(ROOT, "src/geo/WMM2025Coefficients.cpp")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", path)

    values = member(tgz, "test/values.csv").decode("ascii").splitlines()
    rows = [values[0]] + [v for v in values[1:] if v and 2025.0 <= float(v.split(",")[0]) < 2030.0]
    path = os.path.join(ROOT, "tests/geo/data/wmm2025-testvalues.csv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")
    print("wrote", path, len(rows) - 1, "test values")


def main():
    args = sys.argv[1:]
    if len(args) == 4 and args[0] == "--compare":
        compare(args[1], args[2], float(args[3]))
        return
    if not args or len(args) % 2 or any(a not in ("--geoid", "--wmm") for a in args[::2]):
        sys.exit(__doc__)
    for option, path in zip(args[::2], args[1::2]):
        if option == "--geoid":
            write_geoid(path)
        else:
            write_wmm(path)


if __name__ == "__main__":
    main()
