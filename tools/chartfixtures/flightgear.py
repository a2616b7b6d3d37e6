"""Reader of the FlightGear base data (Debian package flightgear-data-base,
GPL): the airport file Airports/apt.dat.gz (format 1000), the navaid
tables Navaids/nav.dat.gz (format 810) and Navaids/fix.dat.gz, and the
airway table Navaids/awy.dat.gz (format 640).

The package is large; fetch() downloads its archive with `apt-get download`
and takes out only these files with `dpkg-deb`, installing nothing.
"""
import glob
import gzip
import os
import subprocess

from . import geo, model

PACKAGE = "flightgear-data-base"
ROOT = "./usr/share/games/flightgear/"
FILES = ["Airports/apt.dat.gz", "Navaids/nav.dat.gz", "Navaids/fix.dat.gz", "Navaids/awy.dat.gz"]

# apt.dat surface codes -> runway surface.
SURFACES = {1: model.SOLID, 2: model.SOLID, 3: model.GRASS, 4: model.CRACKED, 5: model.CRACKED,
            12: model.CRACKED, 13: model.WATER}
# apt.dat frequency row codes (old 10 kHz rows 50-56, new kHz rows 1050-1056).
FREQUENCY_ROLES = {0: "ATIS", 1: "UNICOM", 2: "CLD", 3: "GND", 4: "TWR", 5: "APP", 6: "DEP"}


def fetch(workdir):
    """Downloads the package archive into workdir (unless there) and extracts the files; returns their folder."""
    archives = glob.glob(os.path.join(workdir, PACKAGE + "_*.deb"))
    if not archives:
        subprocess.run(["apt-get", "download", PACKAGE], cwd=workdir, check=True)
        archives = glob.glob(os.path.join(workdir, PACKAGE + "_*.deb"))
    target = os.path.join(workdir, "fg")
    if not all(os.path.exists(os.path.join(target, ROOT, f)) for f in FILES):
        os.makedirs(target, exist_ok=True)
        tar_input = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", archives[0]], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", target] + [ROOT + f for f in FILES], stdin=tar_input.stdout, check=True)
        tar_input.wait()
    return os.path.join(target, ROOT)


def _lines(path):
    with gzip.open(path, "rt", encoding="latin-1") as f:
        for line in f:
            yield line.split()


def tacan_channel(freq_10khz):
    """The TACAN channel paired with a VHF frequency (ICAO pairing of VOR and DME channels)."""
    step, odd = divmod(freq_10khz, 10)
    suffix = "Y" if odd == 5 else "X"
    if 10800 <= freq_10khz <= 11195:
        return "%d%s" % (17 + (step - 1080), suffix)
    if 11230 <= freq_10khz <= 11795:
        return "%d%s" % (70 + (step - 1123), suffix)
    return ""


def _runway_from_ends(name0, lat0, lon0, name1, lat1, lon1, width_m, surface, lights):
    r = model.Runway(surface=surface, lights=lights, name0=name0, name1=name1, accuracy=3)
    r.threshold0, r.threshold1 = (lon0, lat0), (lon1, lat1)
    r.direction = int(round(geo.bearing_deg(lat0, lon0, lat1, lon1))) % 360
    r.length = int(round(geo.distance_m(lat0, lon0, lat1, lon1) * geo.FEET_PER_METRE))
    r.width = int(round(width_m * geo.FEET_PER_METRE))
    return r


def _finish_airport(a, points, box, out):
    if a is None or not points:
        return
    if a.lat is None:
        lats = [p[0] for p in points]
        lons = [p[1] for p in points]
        a.lat, a.lon = (min(lats) + max(lats)) / 2, (min(lons) + max(lons)) / 2
    if geo.in_box(a.lat, a.lon, box):
        a.towered = a.towered or "TWR" in a.frequencies
        out.append(a)


def read_airports(folder, box):
    """Airports of apt.dat whose reference point lies in the box, in file order."""
    out, a, points = [], None, []
    for f in _lines(os.path.join(folder, "Airports/apt.dat.gz")):
        if not f:
            continue
        code = f[0]
        if code in ("1", "16", "17"):
            _finish_airport(a, points, box, out)
            name = " ".join(f[5:])
            closed = name.startswith("[X]")
            for marker in ("[X]", "[H]", "[S]", "[G]", "[M]"):
                if name.startswith(marker):
                    name = name[len(marker):].strip()
            a = model.Airport(source="flightgear", lon=None, lat=None, ident=f[4], name=name)
            a.elevation, a.heliport, a.closed, a.military = int(f[1]), code == "17", closed, "[M]" in " ".join(f[5:])
            a.accuracy, points = 3, []
        elif a is None:
            continue
        elif code == "100":
            width, surface, lights = float(f[1]), int(f[2]), int(f[6]) > 0
            r = _runway_from_ends(f[8], float(f[9]), float(f[10]), f[17], float(f[18]), float(f[19]), width,
                                  SURFACES.get(surface, model.UNKNOWN), lights)
            a.runways.append(r)
            points += [(float(f[9]), float(f[10])), (float(f[18]), float(f[19]))]
        elif code == "101":
            r = _runway_from_ends(f[3], float(f[4]), float(f[5]), f[6], float(f[7]), float(f[8]), float(f[1]),
                                  model.WATER, False)
            a.runways.append(r)
            points += [(float(f[4]), float(f[5])), (float(f[7]), float(f[8]))]
        elif code == "102":
            points.append((float(f[2]), float(f[3])))
        elif code == "1302" and len(f) >= 3 and f[1] in ("datum_lat", "datum_lon"):
            try:
                value = float(f[2])
            except ValueError:
                continue
            if f[1] == "datum_lat":
                a.lat = value
            else:
                a.lon = value
        elif code.isdigit() and (50 <= int(code) <= 56 or 1050 <= int(code) <= 1056) and len(f) >= 2:
            value = int(f[1])
            pair = model.frequency_from_10khz(value) if int(code) < 100 else (value // 1000, value % 1000)
            role = FREQUENCY_ROLES[int(code) % 50 if int(code) < 100 else int(code) - 1050]
            if pair not in a.frequencies.setdefault(role, []):
                a.frequencies[role].append(pair)
    _finish_airport(a, points, box, out)
    # A datum of only one coordinate is no datum.
    return [x for x in out if x.lon is not None and x.lat is not None]


def read_navaids(folder, box):
    """VORs (with TACANs), NDBs, and the ILS localisers and glide slopes by (airport, runway end)."""
    vors, ndbs, localisers, slopes = [], [], {}, {}
    for f in _lines(os.path.join(folder, "Navaids/nav.dat.gz")):
        if len(f) < 9 or not f[0].isdigit():
            continue
        try:
            code, lat, lon = int(f[0]), float(f[1]), float(f[2])
        except ValueError:  # the header line
            continue
        if code in (4, 6):
            # Rows without all their fields (a few glide slopes lack the
            # frequency or the ident) cannot be placed: they are left out.
            if len(f) < 11 or not f[4].isdigit():
                continue
            key = (f[8], f[9])
            if code == 4:
                mhz, khz = model.frequency_from_10khz(int(f[4]))
                localisers.setdefault(key, []).append(model.Approach(" ".join(f[10:]) or "ILS", mhz, khz))
            else:
                slopes[key] = int(float(f[6]) // 1000) / 100.0
            continue
        if not geo.in_box(lat, lon, box):
            continue
        name = " ".join(f[8:])
        if code == 2:
            base = name[:-4] if name.endswith(" NDB") else name
            ndbs.append(model.Ndb(lon, lat, int(f[4]), f[7], base, float(f[6])))
        elif code == 3:
            kind = model.KIND_VORTAC if name.endswith("VORTAC") else (
                model.KIND_VORDME if name.endswith("VOR-DME") else model.KIND_VOR)
            mhz, khz = model.frequency_from_10khz(int(f[4]))
            base = name.rsplit(" ", 1)[0] if " " in name else name
            tacan = tacan_channel(int(f[4])) if kind == model.KIND_VORTAC else ""
            vors.append(model.Vor(lon, lat, mhz, khz, f[7], base, kind, tacan, float(f[6])))
        elif code == 13 and name.endswith("TACAN"):
            base = name.rsplit(" ", 1)[0] if " " in name else name
            vors.append(model.Vor(lon, lat, 0, -1, f[7], base, model.KIND_TACAN, tacan_channel(int(f[4]))))
    return vors, ndbs, localisers, slopes


def read_fixes(folder, box):
    fixes = []
    for f in _lines(os.path.join(folder, "Navaids/fix.dat.gz")):
        if len(f) != 3:
            continue
        try:
            lat, lon = float(f[0]), float(f[1])
        except ValueError:
            continue
        if geo.in_box(lat, lon, box):
            fixes.append(model.Fix(lon, lat, f[2]))
    return fixes


def read_airways(folder, box):
    """Airway segments (awy.dat rows: ident, lat, lon of both ends, 1 low / 2 high, base and top level in
    hundreds of feet, designators joined by "-") with an end in the box; one segment per designator, each
    pair of ends once, sorted by designator and ends."""
    seen, segments = set(), []
    for f in _lines(os.path.join(folder, "Navaids/awy.dat.gz")):
        if len(f) != 10:
            continue
        try:
            lat0, lon0, lat1, lon1 = float(f[1]), float(f[2]), float(f[4]), float(f[5])
            use, base, top = int(f[6]), int(f[7]), int(f[8])
        except ValueError:
            continue
        if not (geo.in_box(lat0, lon0, box) or geo.in_box(lat1, lon1, box)):
            continue
        for designator in f[9].split("-"):
            key = (designator,) + tuple(sorted([(f[0], lat0, lon0), (f[3], lat1, lon1)]))
            if key in seen:
                continue
            seen.add(key)
            segments.append(model.AirwaySegment(start=(lon0, lat0), end=(lon1, lat1), name=designator,
                                                remarks="%s - %s" % (f[0], f[3]), mea=base * 100,
                                                mea_avail=base > 0, maa=top * 100, maa_avail=top > 0,
                                                high=use == 2, low=use == 1))
    return sorted(segments, key=lambda s: (s.name, s.remarks, s.start, s.end))


# apt.dat pavement node rows: 111 plain, 112 bezier (its control point is
# dropped), 113/114 close the ring, 115/116 end an open line.
_NODE_ROWS = ("111", "112", "113", "114", "115", "116")


def read_pavements(folder, idents):
    """Outer rings of the named pavements (apt.dat row 110) of the airports: ident -> [(name, surface code,
    [(lon, lat), ...])] in file order; holes and later rings of a pavement are dropped."""
    out, current, pavement, closed = {}, None, None, True
    for f in _lines(os.path.join(folder, "Airports/apt.dat.gz")):
        if not f:
            continue
        code = f[0]
        if code in ("1", "16", "17"):
            current = f[4] if f[4] in idents else None
            pavement = None
            continue
        if current is None:
            continue
        if code == "110" and len(f) >= 5:
            pavement = (" ".join(f[4:]), int(f[1]), [])
            out.setdefault(current, []).append(pavement)
            closed = False
        elif code in _NODE_ROWS and pavement is not None and not closed:
            point = (float(f[2]), float(f[1]))
            if not pavement[2] or pavement[2][-1] != point:
                pavement[2].append(point)
            closed = code in ("113", "114", "115", "116")
        elif code not in _NODE_ROWS:
            pavement = None
    return out
