"""Table tests of the package tool's OpenAir reader (tools/chartfixtures/openair.py), of the airspaces the demo
package tool takes from OpenAir files, and of the idents it gives small airfields."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools")
sys.path.insert(0, TOOLS)

from chartfixtures import airportdb, geo, model, openair  # noqa: E402


def demo_tool():
    spec = importlib.util.spec_from_file_location("make_demo_charts", os.path.join(TOOLS, "make-demo-charts.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def clockwise(points):
    return openair._signed_area(points) < 0


def extension(remarks):
    """The remarks extension's entries (no escapes in these cases)."""
    if "\x02" not in remarks:
        return {}
    return dict(entry.split("=", 1) for entry in remarks.split("\x02", 1)[1].split(";"))


class Coordinates(unittest.TestCase):
    def test_forms(self):
        cases = [
            ("47:15:30 N 011:20:40 E", (11 + 20 / 60 + 40 / 3600, 47 + 15 / 60 + 30 / 3600)),
            ("47:15.5 N 11:20.5 E", (11 + 20.5 / 60, 47 + 15.5 / 60)),
            ("47:15:30.6N 011:20:40,2E", (11 + 20 / 60 + 40.2 / 3600, 47 + 15 / 60 + 30.6 / 3600)),
            ("47.2583 n 11.3444 e", (11.3444, 47.2583)),
            ("33:56:00 S 151:10:00 E", (151 + 10 / 60, -(33 + 56 / 60))),
            ("40:38:00 N 073:47:00 W", (-(73 + 47 / 60), 40 + 38 / 60)),
        ]
        for text, (lon, lat) in cases:
            with self.subTest(text=text):
                got = openair.parse_coordinate(text)
                self.assertAlmostEqual(got[0], lon, places=9)
                self.assertAlmostEqual(got[1], lat, places=9)

    def test_refused(self):
        for text in ("47:61:00 N 11:00:00 E", "47:15:60 N 11:00:00 E", "91:00:00 N 11:00:00 E",
                     "47:00:00 N 181:00:00 E", "47:15:30 11:20:40 E", "47:15:30 N", "N 47 E 11", "abc", "",
                     "47:15:30:10 N 11:20:40 E", "47::30 N 11:20:40 E"):
            with self.subTest(text=text):
                with self.assertRaises(openair.OpenAirError):
                    openair.parse_coordinate(text)


class Limits(unittest.TestCase):
    def test_forms(self):
        cases = [
            ("SFC", (0, model.AGL)), ("GND", (0, model.AGL)), ("gnd", (0, model.AGL)),
            ("UNL", (model.UNLIMITED, model.MSL)), ("UNLTD", (model.UNLIMITED, model.MSL)),
            ("FL95", (9500, model.FL)), ("FL 245", (24500, model.FL)), ("fl065", (6500, model.FL)),
            ("2500ft MSL", (2500, model.MSL)), ("2500 ft AMSL", (2500, model.MSL)), ("2500", (2500, model.MSL)),
            ("2500F", (2500, model.MSL)), ("5500 ALT", (5500, model.MSL)), ("1500 AGL", (1500, model.AGL)),
            ("1500ft GND", (1500, model.AGL)), ("1500 AGND", (1500, model.AGL)), ("1000 ft SFC", (1000, model.AGL)),
            ("1000m", (3281, model.MSL)), ("1000 M AGL", (3281, model.AGL)), ("9500 STD", (9500, model.FL)),
            ("  3000   ft   MSL ", (3000, model.MSL)), ("0", (0, model.MSL)),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(openair.parse_limit(text), expected)

    def test_refused(self):
        for text in ("", "abc", "-500", "FL", "FL-10", "2500 ft XYZ", "2,500 ft", "ft 2500", "2500 MSL AGL"):
            with self.subTest(text=text):
                with self.assertRaises(openair.OpenAirError):
                    openair.parse_limit(text)


CENTRE = "47:15:30 N 011:20:40 E"
CENTRE_LONLAT = openair.parse_coordinate(CENTRE)


def metres_from_centre(point):
    return geo.distance_m(CENTRE_LONLAT[1], CENTRE_LONLAT[0], point[1], point[0])


class Airspaces(unittest.TestCase):
    def read_one(self, text):
        airspaces, skipped = openair.read(text)
        self.assertEqual(skipped, [])
        self.assertEqual(len(airspaces), 1)
        return airspaces[0]

    def test_polygon_classes_and_limits(self):
        # Counter-clockwise as written: the element's outline is clockwise.
        text = ("* a comment\nAC {cls}\nAN Test area\nAL {low}\nAH {high}\n"
                "DP 47:00:00 N 011:00:00 E\nDP 47:00:00 N 011:30:00 E\nDP 47:20:00 N 011:30:00 E\n"
                "DP 47:20:00 N 011:00:00 E\nDP 47:00:00 N 011:00:00 E\n")
        cases = [
            ("R", "SFC", "FL95", "RA", "Test area", (0, model.AGL), (9500, model.FL)),
            ("Q", "2500ft MSL", "UNL", "DA", "Test area", (2500, model.MSL), (model.UNLIMITED, model.MSL)),
            ("P", "GND", "1000 AGL", "PA", "Test area", (0, model.AGL), (1000, model.AGL)),
            ("C", "FL65", "FL195", "C", "Test area", (6500, model.FL), (19500, model.FL)),
            ("CTR", "GND", "4500", "CTR", "Test area", (0, model.AGL), (4500, model.MSL)),
            ("tma", "5500", "FL125", "TMA", "Test area", (5500, model.MSL), (12500, model.FL)),
            ("TMZ", "GND", "FL100", "RAS", "Test area TMZ", (0, model.AGL), (10000, model.FL)),
            ("RMZ", "GND", "3000", "RAS", "Test area RMZ", (0, model.AGL), (3000, model.MSL)),
            ("GP", "GND", "FL100", "OTHER", "Test area", (0, model.AGL), (10000, model.FL)),
            ("W", "GND", "FL100", "OTHER", "Test area", (0, model.AGL), (10000, model.FL)),
        ]
        for cls, low, high, word, name, bottom, top in cases:
            with self.subTest(cls=cls):
                a = self.read_one(text.format(cls=cls, low=low, high=high))
                self.assertEqual(a.cls, word)
                self.assertEqual(a.name, name)
                self.assertEqual((a.bottom, a.bottom_ref), bottom)
                self.assertEqual((a.top, a.top_ref), top)
                self.assertEqual(len(a.vertices), 4, "the closing point is dropped")
                self.assertTrue(clockwise(a.vertices))
                self.assertEqual(a.vertices[0], (11.0, 47.0))

    def test_a_clockwise_outline_keeps_its_order(self):
        a = self.read_one("AC D\nAN D\nAL SFC\nAH 3000\nDP 47:00:00 N 011:00:00 E\nDP 47:20:00 N 011:00:00 E\n"
                          "DP 47:20:00 N 011:30:00 E\nDP 47:00:00 N 011:30:00 E\n")
        self.assertEqual(a.vertices[1], (11.0, 47 + 20 / 60))

    def test_circle(self):
        a = self.read_one("AC CTR\nAN Circle\nAL SFC\nAH 4500ft\nV X=%s\nDC 2\n" % CENTRE)
        self.assertEqual(len(a.vertices), 72)
        for p in a.vertices:
            self.assertAlmostEqual(metres_from_centre(p), 2 * 1852.0, delta=0.5)
        self.assertTrue(clockwise(a.vertices))

    def test_arcs_both_ways(self):
        # The east half by angles, then the west half from the south point to the north point: a disc.
        a = self.read_one("AC D\nAN Disc\nAL SFC\nAH 3000\nV X=%s\nDA 3,0,180\n"
                          "DB 47:12:30 N 011:20:40 E,47:18:30 N 011:20:40 E\n" % CENTRE)
        for p in a.vertices:
            self.assertAlmostEqual(metres_from_centre(p), 3 * 1852.0, delta=20.0)
        self.assertIn(len(a.vertices), (72, 73, 74))
        self.assertEqual(sum(p[0] > CENTRE_LONLAT[0] + 0.01 for p in a.vertices),
                         sum(p[0] < CENTRE_LONLAT[0] - 0.01 for p in a.vertices))
        self.assertTrue(clockwise(a.vertices))
        # Counter-clockwise from north to south runs through the west: half a disc there.
        a = self.read_one("AC D\nAN West\nAL SFC\nAH 3000\nV X=%s\nV D=-\nDA 3,0,180\n" % CENTRE)
        self.assertEqual(len(a.vertices), 37, "180 degrees in steps of 5, both ends")
        self.assertTrue(all(p[0] <= CENTRE_LONLAT[0] + 1e-9 for p in a.vertices))
        self.assertTrue(clockwise(a.vertices), "turned round")

    def test_direction_is_clockwise_again_for_every_airspace(self):
        text = "AC D\nAN First\nAL SFC\nAH 3000\nV X=%s\nV D=-\nDA 3,0,90\nDP %s\n" % (CENTRE, CENTRE)
        text += "AC D\nAN Second\nAL SFC\nAH 3000\nV X=%s\nDA 3,0,90\nDP %s\n" % (CENTRE, CENTRE)
        airspaces, skipped = openair.read(text)
        self.assertEqual(skipped, [])
        # Counter-clockwise from 0 to 90 sweeps 270 degrees; clockwise 90.
        self.assertEqual([len(a.vertices) for a in airspaces], [55 + 1, 19 + 1])

    def test_remarks_extension(self):
        cases = [
            ("CTR", ["AF 118.700", "AG Innsbruck Tower"], {"fr": "118.700", "fn": "Innsbruck Tower"}),
            ("CTR", ["AF 118.700"], {"fr": "118.700"}),
            ("TMZ", ["AF 119.275", "AX 4567"], {"m": "119.275", "t": "4567"}),
            ("D", [], {}),
        ]
        for cls, lines, entries in cases:
            with self.subTest(cls=cls, lines=lines):
                text = "AC %s\nAN X\nAL SFC\nAH 3000\n%s\nV X=%s\nDC 1\n" % (cls, "\n".join(lines), CENTRE)
                a = self.read_one(text)
                self.assertEqual(extension(a.remarks), entries)
                self.assertEqual(a.remarks.split("\x02")[0], "")

    def test_what_cannot_be_read_is_left_out_with_its_reason(self):
        good = "AC D\nAN Good %d\nAL SFC\nAH 3000\nV X=" + CENTRE + "\nDC 1\n"
        text = (good % 1 + "AC D\nAN No floor\nAH 3000\nV X=%s\nDC 1\n" % CENTRE +
                "AC D\nAN Bad point\nAL SFC\nAH 3000\nDP 47:00:00 N 011:00:00 E\nDP 47:99:00 N 011:00:00 E\n"
                "DP 47:20:00 N 011:30:00 E\n" +
                "AC D\nAN No centre\nAL SFC\nAH 3000\nDC 2\n" +
                "AC D\nAN Two points\nAL SFC\nAH 3000\nDP 47:00:00 N 011:00:00 E\nDP 47:20:00 N 011:00:00 E\n" +
                "AC D\nAN Bad limit\nAL 2500 ft XYZ\nAH 3000\nV X=%s\nDC 1\n" % CENTRE + good % 2)
        airspaces, skipped = openair.read(text)
        self.assertEqual([a.name for a in airspaces], ["Good 1", "Good 2"])
        self.assertEqual([(s[1], s[2]) for s in skipped], [
            ("No floor", "no lower limit"),
            ("Bad point", "line 17: minutes or seconds of 60 or more in '47:99:00'"),
            ("No centre", "line 23: DC without a centre (V X=)"),
            ("Two points", "an outline of 2 points"),
            ("Bad limit", "line 32: unreadable limit '2500 ft XYZ'"),
        ])
        self.assertEqual(skipped[0][0], 7, "the line of its AC")

    def test_lines_before_the_first_airspace_and_unknown_records_are_read_over(self):
        text = ("DP 47:00:00 N 011:00:00 E\n\n* AC X\nAC D\nAN Over\nSP 0,1,0,0,255\nSB -1,-1,-1\nAT %s\n"
                "AY CTR\nAL SFC\nAH 3000\nV W=2\nV X=%s\nDC 1\nDY %s\n" % (CENTRE, CENTRE, CENTRE))
        a = self.read_one(text)
        self.assertEqual(a.name, "Over")
        self.assertEqual(len(a.vertices), 72)


class DemoPackage(unittest.TestCase):
    def test_only_airspaces_in_the_region_and_latin1_files(self):
        tool = demo_tool()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "airspace.txt")
            with open(path, "wb") as f:
                f.write(("AC D\nAN Zürs\nAL SFC\nAH 3000\nV X=47:10:00 N 010:10:00 E\nDC 3\n"
                         "AC D\nAN Paris\nAL SFC\nAH 3000\nV X=48:50:00 N 002:20:00 E\nDC 3\n"
                         "AC D\nAN Across the edge\nAL SFC\nAH 3000\nV X=44:00:00 N 016:00:00 E\nDC 10\n"
                         "AC D\nAN Broken\nAL SFC\n").encode("latin-1"))
            report = io.StringIO()
            with contextlib.redirect_stderr(report):
                airspaces = tool.read_airspaces([path])
        self.assertEqual([a.name for a in airspaces], ["Zürs", "Across the edge"])
        self.assertEqual(report.getvalue().splitlines(), [
            "%s:19: airspace Broken left out: no upper limit" % path,
            "%s: 3 airspaces, 2 in the region, 1 left out" % path])


class SmallAirfields(unittest.TestCase):
    def test_idents(self):
        cases = [
            ("EDDM", None, "EDDM"), ("EDDM", "EDDM", "EDDM"), ("ETT1", None, "ETT1"),
            ("DE-0073", None, ""), ("IT-0115", None, ""), ("DE-0073", "EDXY", "EDXY"),
            ("CZ-0058", "LKCAST", "LKCAST"), ("US-20NJ", "20NJ", "20NJ"), ("X-MMTG", None, ""),
            ("AT-0001", "AT-0001", ""), ("", None, ""),
        ]
        for icao, local, shown in cases:
            with self.subTest(icao=icao, local=local):
                self.assertEqual(airportdb.shown_ident(icao, local), shown)


if __name__ == "__main__":
    unittest.main()
