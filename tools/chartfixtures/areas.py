"""Airspaces, airway segments and ground geometry of one fixture region.

- Airway segments: the FlightGear airway table (flightgear.read_airways), one
  element per designator and pair of ends, for every segment with an end
  within the region's navaid margin.
- Aerodrome surfaces: runway outlines (rectangles of the runway's width
  between its two ends) and the outer rings of a few named pavements
  (taxiways, ramps, hangars) of the given FlightGear airports.
- Lines and airspaces: no public data at hand, so they are drawn here, near
  the region's airports, in the shapes real data has. Their names say
  "drawn"; they are test data, not real features.
"""
import math

from . import flightgear, geo, model, packer

NM = 1852.0  # metres per nautical mile
SIZE_UNIT = 15258.0  # square metres per unit of a ground feature's size value
RUNWAY, TAXIWAY, APRON, HANGAR = 19, 1, 4, 8
HIGHWAY, RAILWAY, RIVER, BORDER = 9, 10, 11, 14
PAVEMENTS_PER_AIRPORT = 6
# apt.dat surface codes -> words of the descriptions.
SURFACE_WORDS = {1: "asphalt", 2: "concrete", 3: "grass", 4: "dirt", 5: "gravel", 12: "dry lakebed", 13: "water",
                 14: "snow", 15: "transparent"}


def _up100(feet):
    return int(math.ceil(feet / 100.0)) * 100


def _circle(lat, lon, radius, count, wobble=None):
    """`count` vertices (lon, lat) clockwise from north; wobble(angle) scales the radius."""
    points = []
    for i in range(count):
        bearing = 360.0 * i / count
        r = radius * (wobble(math.radians(bearing)) if wobble else 1.0)
        plat, plon = geo.destination(lat, lon, bearing, r)
        points.append((plon, plat))
    return points


def _strip(a, b, half_width, beyond=0.0):
    """Rectangle around the line from a to b ((lon, lat) each), `beyond` metres past both ends."""
    lat0, lon0, lat1, lon1 = a[1], a[0], b[1], b[0]
    bearing = geo.bearing_deg(lat0, lon0, lat1, lon1)
    lat0, lon0 = geo.destination(lat0, lon0, bearing + 180.0, beyond)
    lat1, lon1 = geo.destination(lat1, lon1, bearing, beyond)
    corners = []
    for lat, lon, side in ((lat0, lon0, -90.0), (lat1, lon1, -90.0), (lat1, lon1, 90.0), (lat0, lon0, 90.0)):
        clat, clon = geo.destination(lat, lon, bearing + side, half_width)
        corners.append((clon, clat))
    return corners


def _mhz(pairs):
    return "%d.%03d" % pairs[0] if pairs else ""


def _is_field(a):
    return not a.heliport and not a.closed and any(r.threshold0 and r.threshold1 for r in a.runways)


def _line(start, bearing, legs, wiggle):
    """A polyline (lon, lat) from start (lat, lon): `legs` steps (metres) along the bearing, every other
    vertex pushed `wiggle` metres to alternating sides."""
    lat, lon = start
    points = [(lon, lat)]
    for i, step in enumerate(legs):
        lat, lon = geo.destination(lat, lon, bearing, step)
        side = wiggle if i % 2 == 0 else -wiggle
        plat, plon = geo.destination(lat, lon, bearing + 90.0, side)
        points.append((plon, plat))
    return points


def draw_airspaces(region, box, airports, big_polygon_vertices):
    """Airspaces around the region's airports: control zones of towered airports, traffic patterns of small
    fields, classes E and G, an excluded area, regulated areas with local type words, restricted, danger,
    TRA and TSA areas, and optionally one polygon of many vertices."""
    south, north, west, east = box
    clat, clon = (south + north) / 2, (west + east) / 2
    towered = sorted((a for a in airports if a.towered and _is_field(a)), key=lambda a: a.ident)[:3]
    small = sorted((a for a in airports if not a.towered and _is_field(a)), key=lambda a: a.ident)[:2]
    first = towered[0]
    approach = _mhz(first.frequencies.get("APP", []))
    out = []
    for a in towered:
        remarks = "Control zone of %s" % a.name
        tower = _mhz(a.frequencies.get("TWR", []))
        if tower:
            remarks = packer.remarks_with_extension(remarks, {"fr": tower, "fn": a.ident + " TWR"})
        out.append(model.Airspace("CTR", a.ident + " CTR", 0, model.AGL, _up100(a.elevation + 2500), model.MSL,
                                  _circle(a.lat, a.lon, 4 * NM, 36), remarks))
    out.append(model.Airspace("E", first.ident + " exclusion (drawn)", 0, model.AGL, 1200, model.AGL,
                              _circle(first.lat, first.lon, 1.5 * NM, 12), excludes=True))
    out.append(model.Airspace("E", region + " class E (drawn)", 700, model.AGL, 18000, model.FL,
                              _circle(clat, clon, 20 * NM, 8)))
    for a in small:
        r = next(r for r in a.runways if r.threshold0 and r.threshold1)
        pattern = _strip(r.threshold0, r.threshold1, 1200.0, 800.0)
        out.append(model.Airspace("TP", a.ident + " traffic pattern", 0, model.MSL, _up100(a.elevation + 1000),
                                  model.MSL, pattern))
        out.append(model.Airspace("G", a.ident + " class G (drawn)", 0, model.AGL, 700, model.AGL,
                                  _circle(a.lat, a.lon, 3 * NM, 16)))
    out.append(model.Airspace("RAS", first.ident + " TMZ", 0, model.AGL, 10000, model.MSL,
                              _circle(first.lat, first.lon, 8 * NM, 24),
                              packer.remarks_with_extension("Transponder mandatory (drawn)", {"t": "7000", "m": approach})))
    second = towered[-1]
    out.append(model.Airspace("RAS", second.ident + " radio mandatory RMZ", 0, model.AGL, 4500, model.MSL,
                              _circle(second.lat, second.lon, 6 * NM, 24),
                              packer.remarks_with_extension("Radio mandatory (drawn)", {"m": _mhz(second.frequencies.get("TWR", []))})))
    out.append(model.Airspace("RA", "R-%s restricted (drawn)" % region[:3].upper(), 0, model.MSL, 5000, model.MSL,
                              _circle(north - 0.05, east - 0.05, 2 * NM, 5), "Active by NOTAM"))
    out.append(model.Airspace("DA", "D-%s danger (drawn)" % region[:3].upper(), 1500, model.MSL, 10000, model.FL,
                              _circle(south + 0.05, west + 0.05, 2.5 * NM, 10)))
    out.append(model.Airspace("TRA", region + " TRA (drawn)", 6500, model.FL, model.UNLIMITED, model.FL,
                              _circle(north, west, 5 * NM, 6),
                              packer.remarks_with_extension("Reserved for military training", {"t": "0020"})))
    out.append(model.Airspace("TSA", region + " TSA (drawn)", 10000, model.FL, 24500, model.FL,
                              _circle(south, east, 6 * NM, 8),
                              packer.remarks_with_extension("Segregated when active", {"fr": approach, "fn": "Approach",
                                                                    "m": "121.500"})))
    if big_polygon_vertices:
        def coast(angle):
            return 1.0 + 0.08 * math.sin(7 * angle) + 0.03 * math.sin(41 * angle) + 0.01 * math.sin(173 * angle)
        out.append(model.Airspace("CTA", region + " CTA (drawn)", 2000, model.MSL, 24500, model.FL,
                                  _circle(clat, clon, 30 * NM, big_polygon_vertices, coast)))
    return out


def _size_value(points):
    return min(65535, max(1, int(round(geo.polygon_area_m2(points) / SIZE_UNIT))))


def _pavement_kind(name):
    lower = name.lower()
    for words, kind in ((("taxiway", "twy"), TAXIWAY), (("ramp", "apron"), APRON), (("hangar",), HANGAR)):
        if any(w in lower for w in words):
            return kind
    return None


def aerodrome_surfaces(airport, pavements):
    """Runway outlines and the first few named taxiway, ramp and hangar pavements of an apt.dat airport."""
    out = []
    for r in airport.runways:
        if not (r.threshold0 and r.threshold1) or r.width <= 0:
            continue
        outline = _strip(r.threshold0, r.threshold1, r.width / geo.FEET_PER_METRE / 2)
        out.append(model.GroundFeature(RUNWAY, model.SURFACE, outline, "%s/%s" % (r.name0, r.name1),
                                       "Runway of %s, %d ft by %d ft" % (airport.ident, r.length, r.width),
                                       airport.elevation, _size_value(outline)))
    taken = 0
    for name, surface, ring in pavements:
        kind = _pavement_kind(name)
        if kind is None or len(ring) < 3 or taken == PAVEMENTS_PER_AIRPORT:
            continue
        taken += 1
        out.append(model.GroundFeature(kind, model.SURFACE, ring, name,
                                       "Surface: %s" % SURFACE_WORDS.get(surface, "unknown"), airport.elevation,
                                       _size_value(ring)))
    return out


def drawn_lines(airport):
    """A highway, a railway, a river and a border drawn near the airport; the size value of a line holds its
    width in metres (0 for the border: no width)."""
    lat, lon = airport.lat, airport.lon
    near = [geo.destination(lat, lon, bearing, 3000.0) for bearing in (90.0, 270.0, 180.0, 0.0)]
    kinds = ((HIGHWAY, "Highway", 0.0, [1500.0] * 6, 60.0, 30), (RAILWAY, "Railway", 20.0, [2000.0] * 4, 0.0, 8),
             (RIVER, "River", 100.0, [700.0] * 12, 250.0, 60), (BORDER, "Border", 75.0, [3000.0] * 3, 400.0, 0))
    out = []
    for (kind, word, bearing, legs, wiggle, width), start in zip(kinds, near):
        points = _line(start, bearing, legs, wiggle)
        out.append(model.GroundFeature(kind, model.LINE, points, "%s near %s (drawn)" % (word, airport.ident),
                                       "Drawn by the fixture script; not a real feature", model.UNKNOWN_ALTITUDE,
                                       width))
    return out


def region_elements(folder, region, box, navaid_box, airports, surface_idents, big_polygon_vertices=0):
    """(kind, source, ident, record, INI form) of the region's airway segments, aerodrome surfaces of the
    named apt.dat airports with lines drawn near the first, and drawn airspaces, in that order."""
    out = []
    for s in flightgear.read_airways(folder, navaid_box):
        ident = "%s:%s" % (s.name, s.remarks.replace(" ", ""))
        out.append(("AIRWAY_SEGMENT", "flightgear", ident, packer.airway_record(s), packer.airway_ini(s)))
    by_ident = {a.ident: a for a in airports}
    pavements = flightgear.read_pavements(folder, set(surface_idents))
    for ident in surface_idents:
        for i, g in enumerate(aerodrome_surfaces(by_ident[ident], pavements.get(ident, []))):
            out.append(("GROUNDGEOMETRY", "flightgear", "%s-%d" % (ident, i), packer.ground_record(g),
                        packer.ground_ini(g)))
    for i, g in enumerate(drawn_lines(by_ident[surface_idents[0]])):
        out.append(("GROUNDGEOMETRY", "drawn", "%s-line-%d" % (surface_idents[0], i), packer.ground_record(g),
                    packer.ground_ini(g)))
    for a in draw_airspaces(region, box, airports, big_polygon_vertices):
        ident = "%s-%s" % (a.cls, a.name.split(" ")[0])
        out.append(("AIRSPACE", "drawn", ident, packer.airspace_record(a), packer.airspace_ini(a)))
    return out
