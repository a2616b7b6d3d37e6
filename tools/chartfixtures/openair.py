"""Reader of airspace files in the OpenAir text format (the format gliding and
flight-planning programs exchange airspaces in), into the airspace elements
of a chart package.

One airspace starts with an "AC" line (its class) and takes the lines after it:
"AN" name, "AL" and "AH" lower and upper limit, "AF" frequency and "AG" its
station, "AX" transponder code; its outline from "DP" points, "DA" arcs by
angles, "DB" arcs between two points and "DC" circles, all around the centre
the last "V X=" set and in the direction of the last "V D=" (+ clockwise, the
default again for every airspace). "*" starts a comment; "AT", "AY", "AI",
"SP", "SB", "V W", "V Z" and "DY" (airways) are read over.

How the fields map onto the element:
- classes A to G, CTR, CTA, TMA, TRA, TSA, FIR and UIR keep their word; R
  (restricted) is RA, Q (danger) DA, P (prohibited) PA; TMZ, RMZ and ATZ
  are regulated areas (RAS) whose name ends in that word, as the map styles
  them; any other word is OTHER;
- limits in feet with their reference: "SFC" and "GND" are the surface (0,
  AGL), "UNL" unlimited, "FL95" 9500 ft with reference FL, a number with an
  optional unit (ft, m) and reference (MSL, AMSL, ALT, AGL, GND, SFC; STD is
  a flight level); metres are turned into whole feet;
- the frequency goes into the remarks extension as "fr" with the station as
  "fn" (for TMZ and RMZ as the monitor frequency "m"), the code as "t";
- the outline is made clockwise (the map lays an airspace's band inside a
  clockwise outline); arcs and circles are drawn with a vertex every 5
  degrees.

An airspace whose class, limits or outline cannot be read is left out, with
the reason in the list of skipped airspaces; nothing is guessed.
"""
import math
import re

from . import geo, model, packer

NM = 1852.0
FEET_PER_METRE = 1.0 / 0.3048
ARC_STEP_DEG = 5.0

CLASSES = {w: w for w in ("A", "B", "C", "D", "E", "F", "G", "CTR", "CTA", "TMA", "TRA", "TSA", "FIR", "UIR")}
CLASSES.update({"R": "RA", "Q": "DA", "P": "PA"})
REGULATED = ("TMZ", "RMZ", "ATZ")

_COORD = re.compile(r"^\s*([0-9.,:]+)\s*([NS])\s*([0-9.,:]+)\s*([EW])\s*$", re.IGNORECASE)
_LIMIT = re.compile(r"^([0-9]+(?:\.[0-9]+)?) ?(FT|F|M)? ?(AMSL|MSL|ALT|AGL|AGND|GND|SFC|STD)?$")


class OpenAirError(ValueError):
    pass


def parse_angle(text):
    """"47:15:30" (degrees, minutes, seconds), "47:15.5" (decimal minutes) or "47.2583" -> degrees."""
    parts = text.replace(",", ".").split(":")
    if not 1 <= len(parts) <= 3 or any(not re.match(r"^[0-9]+(\.[0-9]+)?$", p) for p in parts):
        raise OpenAirError("unreadable angle '%s'" % text)
    value = 0.0
    for i, p in enumerate(parts):
        value += float(p) / (60.0 ** i)
    if any(float(p) >= 60.0 for p in parts[1:]):
        raise OpenAirError("minutes or seconds of 60 or more in '%s'" % text)
    return value


def parse_coordinate(text):
    """"47:15:30 N 011:20:40 E" -> (longitude, latitude) in degrees."""
    m = _COORD.match(text)
    if not m:
        raise OpenAirError("unreadable coordinate '%s'" % text.strip())
    lat, lon = parse_angle(m.group(1)), parse_angle(m.group(3))
    if m.group(2).upper() == "S":
        lat = -lat
    if m.group(4).upper() == "W":
        lon = -lon
    if abs(lat) > 90.0 or abs(lon) > 180.0:
        raise OpenAirError("coordinate out of range '%s'" % text.strip())
    return lon, lat


def parse_limit(text):
    """An "AL"/"AH" value -> (feet, reference) with the element's references."""
    t = re.sub(r"\s+", " ", text.strip().upper())
    if t in ("SFC", "GND"):
        return 0, model.AGL
    if t in ("UNL", "UNLTD", "UNLIM", "UNLIMITED"):
        return model.UNLIMITED, model.MSL
    m = re.match(r"^FL ?([0-9]+)$", t)
    if m:
        return int(m.group(1)) * 100, model.FL
    m = _LIMIT.match(t)
    if not m:
        raise OpenAirError("unreadable limit '%s'" % text.strip())
    value = float(m.group(1))
    feet = int(round(value * FEET_PER_METRE)) if m.group(2) == "M" else int(round(value))
    reference = {None: model.MSL, "AMSL": model.MSL, "MSL": model.MSL, "ALT": model.MSL, "AGL": model.AGL,
                 "AGND": model.AGL, "GND": model.AGL, "SFC": model.AGL, "STD": model.FL}[m.group(3)]
    return feet, reference


def _arc(centre, radius_m, start, end, clockwise):
    """Points (lon, lat) from bearing `start` to `end` around the centre, both ends included."""
    sweep = (end - start) % 360.0 if clockwise else -((start - end) % 360.0)
    if sweep == 0.0:
        sweep = 360.0 if clockwise else -360.0
    steps = max(1, int(math.ceil(abs(sweep) / ARC_STEP_DEG)))
    points = []
    for i in range(steps + 1):
        lat, lon = geo.destination(centre[1], centre[0], start + sweep * i / steps, radius_m)
        points.append((lon, lat))
    return points


def _signed_area(points):
    """Twice the area in the plane of (longitude scaled to the latitude, latitude); positive counter-clockwise."""
    scale = math.cos(math.radians(sum(p[1] for p in points) / len(points)))
    return sum((points[i - 1][0] * points[i][1] - points[i][0] * points[i - 1][1]) * scale for i in range(len(points)))


def _clean(points):
    out = []
    for p in points:
        if not out or (abs(p[0] - out[-1][0]) > 1e-9 or abs(p[1] - out[-1][1]) > 1e-9):
            out.append(p)
    if len(out) > 1 and abs(out[0][0] - out[-1][0]) <= 1e-9 and abs(out[0][1] - out[-1][1]) <= 1e-9:
        out.pop()
    return out


class _Draft:
    def __init__(self, cls, line):
        self.cls, self.line = cls, line
        self.name, self.low, self.high = "", None, None
        self.frequency = self.station = self.code = ""
        self.points, self.error = [], None
        self.centre, self.clockwise = None, True

    def fail(self, reason):
        if self.error is None:
            self.error = reason

    def element(self):
        if self.error:
            raise OpenAirError(self.error)
        if self.low is None or self.high is None:
            raise OpenAirError("no %s limit" % ("lower" if self.low is None else "upper"))
        points = _clean(self.points)
        if len(points) < 3:
            raise OpenAirError("an outline of %d points" % len(points))
        if _signed_area(points) > 0:
            points = points[:1] + points[:0:-1]  # the other way round from the same first point
        word = self.cls.upper()
        name = self.name
        entries = {}
        if word in REGULATED:
            cls = "RAS"
            if not name.upper().endswith(" " + word) and name.upper() != word:
                name = (name + " " + word).strip()
            if self.frequency:
                entries["m"] = self.frequency
        else:
            cls = CLASSES.get(word, "OTHER")
            if self.frequency:
                entries["fr"] = self.frequency
                if self.station:
                    entries["fn"] = self.station
        if self.code:
            entries["t"] = self.code
        remarks = packer.remarks_with_extension("", entries) if entries else ""
        bottom, bottom_ref = self.low
        top, top_ref = self.high
        return model.Airspace(cls, name, bottom, bottom_ref, top, top_ref, points, remarks)


def read(text):
    """(airspaces, skipped) from the text of an OpenAir file: the airspace elements in file order, and for each
    airspace left out its line number, name and reason."""
    airspaces, skipped = [], []
    draft = None

    def finish():
        if draft is None:
            return
        try:
            airspaces.append(draft.element())
        except OpenAirError as e:
            skipped.append((draft.line, draft.name, str(e)))

    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("*", 1)[0].strip() if not raw.lstrip().startswith("*") else ""
        if not line:
            continue
        key, _, value = line.partition(" ")
        key, value = key.upper(), value.strip()
        if key == "AC":
            finish()
            draft = _Draft(value, number)
            continue
        if draft is None:
            continue  # lines before the first airspace
        try:
            if key == "AN":
                draft.name = value
            elif key == "AL":
                draft.low = parse_limit(value)
            elif key == "AH":
                draft.high = parse_limit(value)
            elif key == "AF":
                draft.frequency = value
            elif key == "AG":
                draft.station = value
            elif key == "AX":
                draft.code = value
            elif key == "V":
                name, _, setting = value.partition("=")
                name = name.strip().upper()
                if name == "X":
                    draft.centre = parse_coordinate(setting)
                elif name == "D":
                    if setting.strip() not in ("+", "-"):
                        raise OpenAirError("unreadable direction '%s'" % setting.strip())
                    draft.clockwise = setting.strip() == "+"
            elif key == "DP":
                draft.points.append(parse_coordinate(value))
            elif key in ("DA", "DB", "DC"):
                if draft.centre is None:
                    raise OpenAirError("%s without a centre (V X=)" % key)
                if key == "DC":
                    radius = float(value.replace(",", ".")) * NM
                    if not radius > 0:
                        raise OpenAirError("a circle of radius %s" % value)
                    draft.points.extend(_arc(draft.centre, radius, 0.0, 360.0, True)[:-1])
                elif key == "DA":
                    parts = [p.strip() for p in value.split(",")]
                    if len(parts) != 3:
                        raise OpenAirError("unreadable arc '%s'" % value)
                    radius, start, end = float(parts[0]) * NM, float(parts[1]), float(parts[2])
                    draft.points.extend(_arc(draft.centre, radius, start, end, draft.clockwise))
                else:
                    parts = value.split(",")
                    if len(parts) != 2:
                        raise OpenAirError("unreadable arc '%s'" % value)
                    a, b = parse_coordinate(parts[0]), parse_coordinate(parts[1])
                    c = draft.centre
                    radius = geo.distance_m(c[1], c[0], a[1], a[0])
                    start = geo.bearing_deg(c[1], c[0], a[1], a[0])
                    end = geo.bearing_deg(c[1], c[0], b[1], b[0])
                    draft.points.extend(_arc(c, radius, start, end, draft.clockwise)[:-1] + [b])
        except (OpenAirError, ValueError) as e:
            draft.fail("line %d: %s" % (number, e))
    finish()
    return airspaces, skipped


def overlaps(airspace, box):
    """Some part of the airspace's bounding box lies in the box (south, north, west, east)."""
    south, north, west, east = box
    lons = [p[0] for p in airspace.vertices]
    lats = [p[1] for p in airspace.vertices]
    return min(lats) <= north and max(lats) >= south and min(lons) <= east and max(lons) >= west
