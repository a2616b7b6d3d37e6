"""Great-circle helpers shared by the source readers (spherical earth)."""
import math

EARTH_RADIUS_M = 6371000.0
FEET_PER_METRE = 1.0 / 0.3048


def distance_m(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    a = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * EARTH_RADIUS_M * math.asin(min(1.0, math.sqrt(a)))


def bearing_deg(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dl = math.radians(lon2 - lon1)
    y = math.sin(dl) * math.cos(p2)
    x = math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(dl)
    return math.degrees(math.atan2(y, x)) % 360.0


def in_box(lat, lon, box):
    south, north, west, east = box
    return south <= lat <= north and west <= lon <= east


def destination(lat, lon, bearing, distance):
    """The point `distance` metres from (lat, lon) along the great circle of the initial bearing (degrees)."""
    p1, l1, b = math.radians(lat), math.radians(lon), math.radians(bearing)
    d = distance / EARTH_RADIUS_M
    p2 = math.asin(math.sin(p1) * math.cos(d) + math.cos(p1) * math.sin(d) * math.cos(b))
    l2 = l1 + math.atan2(math.sin(b) * math.sin(d) * math.cos(p1), math.cos(d) - math.sin(p1) * math.sin(p2))
    return math.degrees(p2), (math.degrees(l2) + 540.0) % 360.0 - 180.0


def polygon_area_m2(points):
    """Area of a small closed polygon of (longitude, latitude) vertices, square metres (shoelace formula on a
    plane tangent at the first vertex, east and north in metres)."""
    if len(points) < 3:
        return 0.0
    lon0, lat0 = points[0]
    scale = math.cos(math.radians(lat0))
    xy = [(math.radians(lon - lon0) * EARTH_RADIUS_M * scale, math.radians(lat - lat0) * EARTH_RADIUS_M)
          for lon, lat in points]
    twice = sum(xy[i - 1][0] * xy[i][1] - xy[i][0] * xy[i - 1][1] for i in range(len(xy)))
    return abs(twice) / 2.0
