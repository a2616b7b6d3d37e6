"""Packs chart elements into the binary records of a chart package and into
the INI form of user elements, both written here from the record and INI
tables (not through the program), so the fixture checks the program against
an independent writer.

Records: little-endian, unaligned; strings as u32 length + bytes; lists as
u32 count + entries; point kinds write latitude before longitude, runway ends
longitude before latitude. INI: "key = value" lines, section headers
"[name]", with the INI file's backslash escapes; doubles with six
significant digits ("%g"), integers plain, flags 0/1.
"""
import struct

AIRSPACE, AIRWAY, OBSTRUCTION, WAYPOINT, MARK, NDB, VOR, AIRPORT, GROUNDGEOMETRY = range(9)
SURFACE_WORDS = ["SOLID", "CRACKED", "GRASS", "WATER", "UNKNOWN"]
VOR_WORDS = ["VOR", "VORTAC", "VORDME", "TACAN"]
INI_ESCAPES = {"\t": "t", "\n": "n", "\r": "r", " ": " ", "#": "#", ";": ";", "\\": "\\", "[": "0", "]": "1",
               "=": "2"}


class Record:
    def __init__(self, kind):
        self.data = bytearray(struct.pack("<i", kind))

    def i32(self, v):
        self.data += struct.pack("<i", v)

    def u32(self, v):
        self.data += struct.pack("<I", v)

    def i16(self, v):
        self.data += struct.pack("<h", v)

    def u16(self, v):
        self.data += struct.pack("<H", v)

    def u64(self, v):
        self.data += struct.pack("<Q", v)

    def u8(self, v):
        self.data += struct.pack("<B", v & 0xFF)

    def flag(self, v):
        self.u8(1 if v else 0)

    def f32(self, v):
        self.data += struct.pack("<f", v)

    def f64(self, v):
        self.data += struct.pack("<d", v)

    def vertices(self, points):
        for lon, lat in points:
            self.f64(lon)
            self.f64(lat)

    def string(self, text):
        raw = text.encode("utf-8")
        self.u32(len(raw))
        self.data += raw


def remarks_with_extension(plain, entries):
    """Remarks with an extension: key=value entries by key, ";" between, backslash before "\\", ";" and "="."""
    def escape(text):
        return "".join("\\" + c if c in "\\;=" else c for c in text)
    return plain + "\x02" + ";".join("%s=%s" % (escape(k), escape(v)) for k, v in sorted(entries.items()))


def _escape(text):
    return "".join("\\" + INI_ESCAPES[c] if c in INI_ESCAPES else c for c in text)


class Ini:
    def __init__(self):
        self.sections = {"": {}}

    def set(self, key, value, section=""):
        if isinstance(value, bool):
            value = "1" if value else "0"
        elif isinstance(value, float):
            value = "%g" % value
        elif isinstance(value, int):
            value = str(value)
        self.sections.setdefault(section, {})[key] = value

    def text(self):
        out = []
        for name in sorted(self.sections):
            if name:
                out.append("[%s]" % _escape(name))
            for key in sorted(self.sections[name]):
                out.append("%s = %s" % (_escape(key), _escape(self.sections[name][key])))
            out.append("")
        return "\n".join(out) + "\n"


def _ini_with(pairs):
    """An Ini holding the (key, value) pairs in the unnamed section."""
    ini = Ini()
    for key, value in pairs:
        ini.set(key, value)
    return ini


def _freq_map_sorted(frequencies):
    return sorted(frequencies.items(), key=lambda item: item[0].encode("utf-8"))


def airport_record(a):
    r = Record(AIRPORT)
    r.f64(a.lat)
    r.f64(a.lon)
    r.string(a.remarks)
    r.u32(len(a.runways))
    for w in a.runways:
        for v in (w.surface, w.length, w.width, w.direction, w.pattern0, w.pattern1):
            r.i32(v)
        r.flag(w.lights)
        for t in (w.threshold0, w.threshold1):
            r.f64(t[0] if t else 0.0)
            r.f64(t[1] if t else 0.0)
            r.flag(t is not None)
        for e in (w.elevation0, w.elevation1):
            r.i32(e if e is not None else 0)
            r.flag(e is not None)
        for s in (w.slope0, w.slope1):
            r.f32(s if s is not None else 0.0)
            r.flag(s is not None)
        r.string(w.name0)
        r.string(w.name1)
        for approaches in (w.approaches0, w.approaches1):
            r.u32(len(approaches))
            for p in approaches:
                r.string(p.name)
                r.i32(p.mhz)
                r.i32(p.khz)
        r.u8(w.accuracy)
    r.i32(a.elevation)
    r.string(a.ident)
    r.string(a.name)
    r.string(a.fuel)
    names = _freq_map_sorted(a.frequencies)
    r.u32(len(names))
    for name, pairs in names:
        r.string(name)
        r.u32(len(pairs))
        for mhz, khz in pairs:
            r.i32(mhz)
            r.i32(khz)
    for v in (a.closed, a.heliport, a.private, a.glider, a.towered, a.military):
        r.flag(v)
    r.i32(a.pattern_altitude)
    r.u8(a.accuracy)
    return bytes(r.data)


def airport_ini(a):
    ini = Ini()
    for key, value in (("Long", a.lon), ("Lat", a.lat), ("Ident", a.ident), ("Name", a.name), ("Rem", a.remarks),
                       ("RunCnt", len(a.runways)), ("Ele", a.elevation), ("Fuel", a.fuel),
                       ("FreqCnt", len(a.frequencies)), ("Clsd", a.closed), ("Heli", a.heliport),
                       ("Prv", a.private), ("Gldr", a.glider), ("Towered", a.towered), ("Military", a.military),
                       ("TPAlt", a.pattern_altitude), ("Type", "AIRPORT"), ("Accuracy", a.accuracy)):
        ini.set(key, value)
    for i, w in enumerate(a.runways):
        s = "Run%d" % i
        ini.set("Type", SURFACE_WORDS[w.surface] if 0 <= w.surface <= 3 else "UNKNOWN", s)
        for key, value in (("Len", w.length), ("Width", w.width), ("Dir", w.direction), ("TP0", w.pattern0),
                           ("TP1", w.pattern1), ("Light", w.lights), ("Name0", w.name0), ("Name1", w.name1),
                           ("Accuracy", w.accuracy)):
            ini.set(key, value, s)
        for end, t in (("0", w.threshold0), ("1", w.threshold1)):
            ini.set("Long" + end, float(t[0]) if t else "", s)
            ini.set("Lat" + end, float(t[1]) if t else "", s)
        for end, e in (("0", w.elevation0), ("1", w.elevation1)):
            ini.set("Ele" + end, int(e) if e is not None else "", s)
        for end, v in (("0", w.slope0), ("1", w.slope1)):
            ini.set("Slope" + end, float(v) if v is not None else "", s)
        for end, approaches in (("0", w.approaches0), ("1", w.approaches1)):
            ini.set("App%sCnt" % end, len(approaches), s)
            for j, p in enumerate(approaches):
                prefix = "App%s[%d]" % (end, j)
                ini.set(prefix + ".Name", p.name, s)
                ini.set(prefix + ".MHZ", p.mhz, s)
                ini.set(prefix + ".KHZ", p.khz, s)
    for k, (name, pairs) in enumerate(_freq_map_sorted(a.frequencies)):
        s = "Freq%d" % k
        ini.set("Count", len(pairs), s)
        for j, (mhz, khz) in enumerate(pairs):
            ini.set("MHZ%d" % j, mhz, s)
            ini.set("KHZ%d" % j, khz, s)
            ini.set("Name", name, s)
    return ini.text()


def _usage_record(r):
    for _ in range(3):  # high, low, airways: not in the sources
        r.flag(False)


def _navaid_ini(pairs):
    """The INI form of a radio aid or waypoint: its keys, then the usage flags."""
    ini = _ini_with(pairs)
    for key in ("highAltUsage", "lowAltUsage", "usedByAirways"):
        ini.set(key, False)
    return ini.text()


def vor_record(v):
    r = Record(VOR)
    r.f64(v.lat)
    r.f64(v.lon)
    r.i32(v.mhz)
    r.i32(v.khz)
    for text in (v.ident, v.name, "", ""):
        r.string(text)
    r.i32(v.kind)
    r.string(v.tacan)
    _usage_record(r)
    r.f32(v.variation)
    return bytes(r.data)


def vor_ini(v):
    return _navaid_ini((("Long", v.lon), ("Lat", v.lat), ("MHZ", v.mhz), ("KHZ", v.khz), ("Ident", v.ident),
                        ("Name", v.name), ("FSS", ""), ("Rem", ""), ("Tacan", v.tacan),
                        ("VORType", VOR_WORDS[v.kind]), ("Type", "VOR"),
                        ("magneticVariation", float(v.variation))))


def ndb_record(n):
    r = Record(NDB)
    r.f64(n.lat)
    r.f64(n.lon)
    r.i32(n.freq)
    for text in (n.ident, n.name, ""):
        r.string(text)
    _usage_record(r)
    r.f32(n.variation)
    return bytes(r.data)


def ndb_ini(n):
    return _navaid_ini((("Long", n.lon), ("Lat", n.lat), ("Rem", ""), ("Name", n.name), ("Ident", n.ident),
                        ("Freq", n.freq), ("Type", "NDB"), ("magneticVariation", float(n.variation))))


def waypoint_record(f):
    r = Record(WAYPOINT)
    r.f64(f.lat)
    r.f64(f.lon)
    r.string(f.ident)
    r.string("")
    _usage_record(r)
    r.flag(True)   # pub: the navaid tables list published fixes
    r.flag(False)  # rp: reporting points are not marked there
    return bytes(r.data)


def waypoint_ini(f):
    return _navaid_ini((("Long", f.lon), ("Lat", f.lat), ("Rem", ""), ("Ident", f.ident), ("Type", "WAYPOINT"),
                        ("pub", True), ("rp", False)))


def airway_record(s):
    r = Record(AIRWAY)
    r.vertices([s.start, s.end])
    r.flag(s.single_direction)
    r.string(s.name)
    r.string(s.remarks)
    for value, known in ((s.mea, s.mea_avail), (s.moca, s.moca_avail), (s.maa, s.maa_avail)):
        r.i32(value)
        r.flag(known)
    r.flag(s.high)
    r.flag(s.low)
    return bytes(r.data)


def airway_ini(s):
    return _ini_with((("startLong", s.start[0]), ("startLat", s.start[1]), ("endLong", s.end[0]),
                      ("endLat", s.end[1]), ("Name", s.name), ("Rem", s.remarks), ("SD", s.single_direction),
                      ("mea", s.mea), ("meaAvail", s.mea_avail), ("moca", s.moca), ("mocaAvail", s.moca_avail),
                      ("maa", s.maa), ("maaAvail", s.maa_avail), ("highAltUsage", s.high),
                      ("lowAltUsage", s.low), ("Type", "AIRWAY_SEGMENT"))).text()


def _ini_vertices(ini, points, prefix):
    for i, (lon, lat) in enumerate(points):
        ini.set("Long", float(lon), prefix + str(i))
        ini.set("Lat", float(lat), prefix + str(i))


def airspace_record(a):
    r = Record(AIRSPACE)
    r.flag(a.excludes)
    r.u8(a.top_ref)
    r.u8(a.bottom_ref)
    r.i32(a.top)
    r.i32(a.bottom)
    for text in (a.cls, a.name, a.remarks):
        r.string(text)
    r.i32(len(a.vertices))
    r.vertices(a.vertices)
    return bytes(r.data)


def airspace_ini(a):
    ini = _ini_with((("excludes", a.excludes), ("mslReferenceTop", a.top_ref), ("mslReferenceBottom", a.bottom_ref),
                     ("Top", a.top), ("Bot", a.bottom), ("Class", a.cls), ("name", a.name), ("Rem", a.remarks),
                     ("VCount", len(a.vertices)), ("Type", "AIRSPACE")))
    _ini_vertices(ini, a.vertices, "")
    return ini.text()


def ground_record(g):
    r = Record(GROUNDGEOMETRY)
    r.u8(g.feature_type)
    r.u8(g.geotype)
    r.i16(g.altitude)
    r.u64(g.additional)
    r.u16(g.max_weight)
    r.u16(g.max_weight_per_tire)
    r.u32(len(g.vertices))
    r.vertices(g.vertices)
    r.string(g.name)
    r.string(g.description)
    return bytes(r.data)


def ground_ini(g):
    """No "Type" key: the chart store adds it when it saves such a user element."""
    ini = _ini_with((("type", g.feature_type), ("geotype", g.geotype), ("altitude", g.altitude),
                     ("additionalData", g.additional), ("maxWeight", g.max_weight),
                     ("maxWeightPerTire", g.max_weight_per_tire), ("posCount", len(g.vertices)),
                     ("name", g.name), ("description", g.description)))
    _ini_vertices(ini, g.vertices, "p")
    return ini.text()
