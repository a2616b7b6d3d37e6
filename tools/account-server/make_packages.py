#!/usr/bin/env python3
"""Builds data packages for the local package mirror: copies each package's
files below <root>/packages/<name>/ and writes its information file
<info>/<name>.ini with the sizes and SHA-256 checksums the download checks.

  make_packages.py --root ROOT --info INFO --mirror 127.0.0.1:PORT \
      [--package NAME:TYPE:VENDOR:FOLDER ...] [--demo] [--terrain-tool PATH]

--package takes every file below FOLDER (sorted, relative names kept).
--demo adds the demo chart package (scripts/demo/charts) as "DataDemoAlps", a
few map tiles of the demo area (zoom 7 and 8 around 47-48 N, 10-12 E, drawn
here as 256 x 256 PNG pictures of their own: a tinted ground with the tile's
grid lines) as "OSMDemoAlps" and, with --terrain-tool (the quarven-terrain
program), the demo elevation tiles imported into terrain tiles as
"TerrainDemoAlps".
"""
import argparse
import hashlib
import math
import os
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def files_below(folder):
    found = []
    for base, _, names in os.walk(folder):
        for name in names:
            found.append(os.path.relpath(os.path.join(base, name), folder))
    return sorted(found)


def build(root, info, mirror, name, kind, vendor, folder, version=1):
    prefix = "/packages/%s/" % name
    names, sums, size = [], [], 0
    for relative in files_below(folder):
        source = os.path.join(folder, relative)
        target = os.path.join(root, prefix.strip("/"), relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        with open(source, "rb") as f:
            data = f.read()
        names.append(relative)
        sums.append(hashlib.sha256(data).hexdigest())
        size += len(data)
    os.makedirs(info, exist_ok=True)
    with open(os.path.join(info, name + ".ini"), "w") as out:
        out.write("Name = %s\nVendor = %s\nType = %s\nVersion = %d\nSize = %d\nSizeMult = 1\n"
                  "FileNames = %s\nCheckSums = %s\nSuffix = \nMirror = %s\nMirrorPrefix = %s\n"
                  % (name, vendor, kind, version, size, "$".join(names), "$".join(sums), mirror, prefix))
    print("package %s: %d files, %d bytes" % (name, len(names), size))


def png(width, height, pixel):
    """A PNG picture (8-bit RGB) whose colour at x, y is pixel(x, y)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def tile_index(lon, lat, zoom):
    """The slippy-map tile x, y holding the point at the zoom."""
    n = 2 ** zoom
    x = int((lon + 180.0) / 360.0 * n)
    y = int((1.0 - math.asinh(math.tan(math.radians(lat))) / math.pi) / 2.0 * n)
    return x, y


def demo_tiles(folder):
    """The map tiles of the demo area below folder as <zoom>/<x>/<y>.png."""
    for zoom in (7, 8):
        x0, y0 = tile_index(10.0, 48.0, zoom)
        x1, y1 = tile_index(12.0, 47.0, zoom)
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                tint = (x * 37 + y * 11 + zoom * 5) % 40

                def pixel(px, py, tint=tint):
                    if px % 64 == 0 or py % 64 == 0:
                        return (120, 130, 120)
                    return (200 + tint // 2, 215 - tint // 4, 180 + tint // 3)

                target = os.path.join(folder, str(zoom), str(x), "%d.png" % y)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as out:
                    out.write(png(256, 256, pixel))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--info", required=True)
    parser.add_argument("--mirror", required=True, help="host:port the information files name")
    parser.add_argument("--package", action="append", default=[])
    parser.add_argument("--demo", action="store_true")
    parser.add_argument("--terrain-tool")
    args = parser.parse_args()
    for spec in args.package:
        name, kind, vendor, folder = spec.split(":", 3)
        build(args.root, args.info, args.mirror, name, kind, vendor, folder)
    if args.demo:
        with tempfile.TemporaryDirectory() as work:
            charts = os.path.join(work, "charts")
            os.makedirs(charts)
            for name in ("DemoAlps.sci", "Elements.dat"):
                shutil.copyfile(os.path.join(SOURCE, "scripts/demo/charts", name), os.path.join(charts, name))
            build(args.root, args.info, args.mirror, "DataDemoAlps", "DATA", "Quarven", charts)
            tiles = os.path.join(work, "tiles")
            demo_tiles(tiles)
            build(args.root, args.info, args.mirror, "OSMDemoAlps", "TILES", "Quarven", tiles)
            if args.terrain_tool:
                terrain = os.path.join(work, "terrain")
                os.makedirs(terrain)
                tiles = [os.path.join(SOURCE, "scripts/demo/terrain", t + ".hgt.gz") for t in ("N47E010", "N47E011")]
                subprocess.run([args.terrain_tool, "import"] + tiles + [terrain], check=True)
                build(args.root, args.info, args.mirror, "TerrainDemoAlps", "TERRAIN", "Quarven", terrain)
    return 0


if __name__ == "__main__":
    sys.exit(main())
