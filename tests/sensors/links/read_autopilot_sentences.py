"""Reads the cockpit's autopilot sentences with pynmea2, a reader that shares
no code with the cockpit, and checks what it makes of them.

Input: lines "tag<TAB>sentence" (Latin-1, so that every byte of a name above
0x7F counts as one character in the checksum). Each sentence must parse with
its checksum checked; the sentences tagged "live" are those of the example
scene of the C++ test (AutopilotTestSupport.h) and must read back to its
values. Prints one line per failure; exit status 1 on any failure, 77 when
pynmea2 is not installed.
"""
import sys

try:
    import pynmea2
except ImportError:
    print("pynmea2 not installed")
    sys.exit(77)

FIX_LAT, FIX_LON = 48.1173, 11.5166667
STEER_LAT = 48.1173 + 10.0 / 60.0
# Four decimals of a minute.
POSITION_TOLERANCE = 0.00005 / 60.0 + 1e-9
# Where the status letter stands among the fields pynmea2 reads (a Garmin
# sentence's first field is its subtype letter).
STATUS_FIELD = {"RMC": 1, "GRMH": 1}


def near(a, b, tolerance):
    return abs(float(a) - b) <= tolerance


def check_live(s):
    """What the example scene's sentences say, read by pynmea2's own field names."""
    t = s.sentence_type
    if t == "RMC":
        return [s.status == "A", near(s.latitude, FIX_LAT, POSITION_TOLERANCE),
                near(s.longitude, FIX_LON, POSITION_TOLERANCE), near(s.spd_over_grnd, 22.4, 1e-9),
                near(s.true_course, 84.4, 1e-9), str(s.datestamp) == "1994-03-23",
                str(s.timestamp).startswith("12:35:19.45")]
    if t == "GGA":
        return [near(s.latitude, FIX_LAT, POSITION_TOLERANCE), near(s.longitude, FIX_LON, POSITION_TOLERANCE),
                s.gps_qual == 1, s.num_sats == "8", near(s.horizontal_dil, 1.0, 1e-9),
                near(s.altitude, 304.8, 1e-9), s.altitude_units == "M", near(s.geo_sep, 47.3, 1e-9)]
    if t == "RMB":
        return [s.status == "A", near(s.cross_track_error, 0.5, 1e-9), s.cte_correction_dir == "R",
                s.dest_waypoint_id == "INN", s.dest_lat_dir == "N", s.dest_lon_dir == "E",
                near(int(s.dest_lat[:2]) + float(s.dest_lat[2:]) / 60.0, STEER_LAT, POSITION_TOLERANCE),
                near(s.dest_range, 10.0, 0.05 + 1e-9), near(s.dest_true_bearing, 45.2, 1e-9),
                near(s.dest_velocity, 100.0, 1e-9), s.arrival_alarm == "V"]
    if t == "XTE":
        return [s.warning_flag == "A", near(s.cross_track_err_dist, 0.5, 1e-9), s.correction_dir == "R",
                s.dist_units == "N"]
    if t == "APB":
        return [s.status_gen == "A", near(s.cross_track_err_mag, 0.5, 1e-9), s.dir_steer == "R",
                near(s.bearing_to_dest, 40.0, 1e-9), s.bearing_type == "T", s.dest_waypoint_id == "INN",
                near(s.bearing_pres_dest, 45.2, 1e-9), near(s.heading_to_dest, 60.2, 1e-9)]
    if t == "GRMZ":
        return [s.altitude == 1000, s.altitude_unit == "f", s.pos_fix_dim == "3"]
    if t == "GRMH":
        return [s.data == ["H", "A", "500", "-50", "600", "83", "600", "60", "42"]]
    return [False]


def main():
    failures = 0
    count = 0
    types = set()
    for raw in open(sys.argv[1], encoding="latin-1"):
        tag, text = raw.rstrip("\r\n").split("\t", 1)
        count += 1
        try:
            s = pynmea2.parse(text, check=True)
        except Exception as e:  # every reader error is a failure of ours
            print("unreadable (%s): %r: %s" % (tag, text, e))
            failures += 1
            continue
        if tag == "live":
            types.add(s.sentence_type)
            if not all(check_live(s)):
                print("wrong values (%s): %r: %s" % (tag, text, check_live(s)))
                failures += 1
        elif tag == "void" and s.data[STATUS_FIELD.get(s.sentence_type, 0)] != "V":
            print("void sentence not marked invalid: %r" % text)
            failures += 1
    if types != {"RMC", "GGA", "RMB", "XTE", "APB", "GRMZ", "GRMH"}:
        print("live sentences read: %s" % sorted(types))
        failures += 1
    print("%d sentences read, %d failures" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
