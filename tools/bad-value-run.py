#!/usr/bin/env python3
"""Replays bad values into the running cockpit and takes a picture of the screen after each step.

For each scene the cockpit starts in a home folder of its own (a fresh receiver every time) on a
virtual display of its own, with one source set up on a free loopback port. The source sends good
data, then the scene's bad value, then good data again; after each of the three steps the whole
screen is written to OUT/<scene>-<n>-<step>.png. Look at the pictures: while the bad value comes
the instrument it feeds must be flagged (NO DATA or dimmed) and show no number a pilot could read
as real; with the next good value it must be live again.

Everything goes to and from 127.0.0.1 only; the cockpit is told so (QUARVEN_LINK_BIND_ADDRESS,
QUARVEN_LOOPBACK_ONLY, loopback addresses for the Dozoze autopilot, the Levil output and the account
server), and the virtual display takes no network clients.

  tools/bad-value-run.py [--build build-rel] [--out bad-value-pictures] [--seconds 6] [--portrait] [SCENE ...]

SCENE is any of the names --list prints (default: all). Needs Xvfb, xauth, mcookie and
ImageMagick's import, and a built program in BUILD/app/quarven.
"""
import argparse
import math
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = (1280, 720)  # --portrait: 720 x 1280
RATE_HZ = 10.0
START_SECONDS = 90.0  # the longest a Release cockpit takes to show its first frame on a busy machine


class Flight:
    """A steady right turn near Innsbruck: every instrument has a plain, plausible reading."""

    def __init__(self):
        self.begin = time.monotonic()

    def at(self):
        t = time.monotonic() - self.begin
        return {
            "lat": 47.26, "lon": 11.34 + 0.0005 * t, "alt_ft": 3000.0, "heading": (90.0 + 3.0 * t) % 360.0,
            "roll": 15.0, "pitch": 2.0, "ias": 100.0, "gs": 100.0, "vs_fpm": 300.0, "turn": 3.0,
        }


def free_port(kind):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# ---- FlightGear: 16 doubles, 6 ints, 2 doubles, big-endian (168 bytes) -------------------------
def flightgear_datagram(f, bad=None):
    now = time.gmtime()
    metres = f["alt_ft"] * 0.3048
    v = {
        "pitch": math.radians(f["pitch"]), "heading": math.radians(f["heading"]), "roll": math.radians(f["roll"]),
        "rates": [0.0, 0.0, 0.0], "acc": [0.0, 0.0, 9.80665], "track": f["heading"], "gs": f["gs"],
        "alt": metres, "lat": f["lat"], "lon": f["lon"], "vs": f["vs_fpm"] * 0.00508, "temp": 15.0 - 0.0065 * metres,
        "pressure": 1013.25 * (1.0 - 2.25577e-5 * metres) ** 5.25588, "ias": f["ias"],
    }
    if bad:
        bad(v)
    doubles = [v["pitch"], v["heading"], v["roll"], *v["rates"], *v["acc"], v["track"], v["gs"], v["alt"],
               v["lat"], v["lon"], v["vs"], v["temp"]]
    ints = [now.tm_hour, now.tm_min, now.tm_sec, now.tm_mday, now.tm_mon, now.tm_year]
    return struct.pack(">16d6i2d", *doubles, *ints, v["pressure"], v["ias"])


def fg_nan(v):
    v["heading"] = v["pitch"] = v["roll"] = float("nan")


def fg_inf(v):
    v["acc"] = [0.0, 0.0, float("-inf")]
    v["vs"] = float("inf")


# ---- X-Plane data output: "DATA" + one byte, records of an index and 8 floats, little-endian -----
def xplane_datagram(f, bad=None):
    now = time.gmtime()
    hours = now.tm_hour + now.tm_min / 60.0 + (now.tm_sec + 0.5) / 3600.0
    r = {
        1: [0, 0, 0, 0, 0, hours, hours, 0],
        3: [f["ias"], f["ias"], f["ias"], f["gs"], 0, 0, 0, 0],
        6: [29.92 * (1.0 - 6.8756e-6 * f["alt_ft"]) ** 5.2559, 0, 15.0 - 0.0019812 * f["alt_ft"], 0, 0, 0, 0, 0],
        16: [0, 0, math.radians(f["turn"]), 0, 0, 0, 0, 0],
        17: [f["pitch"], f["roll"], f["heading"], f["heading"], 0, 0, 0, 0],
        18: [0] * 8,
        20: [f["lat"], f["lon"], f["alt_ft"], 0, 0, 0, 0, 0],
        21: [0, 0, 0, 0, f["vs_fpm"] * 0.00508, 0, 0, 0],
    }
    if bad:
        bad(r)
    out = b"DATA\0"
    for index, values in r.items():
        out += struct.pack("<i8f", index, *values)
    return out


def xp_nan(r):
    r[16][2] = float("nan")
    r[17][2] = r[17][3] = float("nan")


# ---- GDL90: flag byte, message, CRC-16 (CCITT, low byte first), escaped ------------------------
def crc16(data):
    """The GDL90 frame check: a table of CRC-CCITT remainders, each byte added after the shift."""
    table = []
    for i in range(256):
        crc = i << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
        table.append(crc & 0xFFFF)
    crc = 0
    for b in data:
        crc = (table[crc >> 8] ^ (crc << 8) ^ b) & 0xFFFF
    return crc


def gdl90_frame(message, check=None):
    c = crc16(message) if check is None else check
    body = bytes(message) + bytes([c & 0xFF, c >> 8])
    escaped = bytearray()
    for b in body:
        if b in (0x7E, 0x7D):
            escaped += bytes([0x7D, b ^ 0x20])
        else:
            escaped.append(b)
    return b"\x7e" + bytes(escaped) + b"\x7e"


def s16(value):
    return struct.pack(">h", int(round(value)))


def gdl90_ahrs(f, roll):
    return bytes([0x65, 0x01]) + s16(roll * 10) + s16(f["pitch"] * 10) + struct.pack(">H", int(f["heading"] * 10) % 3600) \
        + struct.pack(">H", int(f["ias"])) + b"\xff\xff"


def gdl90_datagrams(f, bad=None):
    seconds = int(time.time()) % 86400
    heartbeat = bytes([0x00, 0x81, 0x01 | (0x80 if seconds & 0x10000 else 0), seconds & 0xFF, (seconds >> 8) & 0xFF, 0, 0])
    if bad:
        # Damaged on the way (the bank's bytes changed) and a check sequence of zero.
        return [gdl90_frame(heartbeat), gdl90_frame(gdl90_ahrs(f, 32.0), check=0)]
    return [gdl90_frame(heartbeat), gdl90_frame(gdl90_ahrs(f, f["roll"]))]


# ---- Dozoze autopilot: PFBX attitude sentences and a GGA/GSA/RMC fix over TCP -------------------
def nmea(body):
    total = 0
    for ch in body[1:]:
        total ^= ord(ch)
    return "%s*%02X\r\n" % (body, total)


def angle(degrees, width, positive, negative):
    a = abs(degrees)
    whole = int(a)
    return "%0*d%07.4f,%s" % (width, whole, (a - whole) * 60.0, negative if degrees < 0 else positive)


def dozoze_lines(f, bad=None):
    # The satellite altitude is 200 ft above the barometric one, so a picture tells which one is shown.
    v = {"pfbx_vs": "%.0f" % f["vs_fpm"], "lat": angle(f["lat"], 2, "N", "S"), "lon": angle(f["lon"], 3, "E", "W"),
         "alt_m": "%.1f" % ((f["alt_ft"] + 200.0) * 0.3048), "gs": "%.1f" % f["gs"]}
    if bad:
        bad(v)
    heading = f["heading"]
    pfbx = nmea("$PFBX,%.2f,%.2f,%.0f,%.3f,%.0f,%s,%.2f,%.1f,%.3f" % (
        -f["pitch"], -f["roll"], math.floor(heading), heading - math.floor(heading), f["alt_ft"], v["pfbx_vs"],
        1013.25, f["ias"], 1.0))
    t = time.gmtime()
    stamp = "%02d%02d%02d.00" % (t.tm_hour, t.tm_min, t.tm_sec)
    fix = nmea("$GPGGA,%s,%s,%s,1,9,0.9,%s,M,47.0,M,," % (stamp, v["lat"], v["lon"], v["alt_m"])) \
        + nmea("$GPGSA,A,3,04,05,09,12,17,20,23,25,29,,,,1.6,0.9,1.3") \
        + nmea("$GPRMC,%s,A,%s,%s,%s,%.1f,%02d%02d%02d,," % (stamp, v["lat"], v["lon"], v["gs"], heading,
                                                            t.tm_mday, t.tm_mon, t.tm_year % 100))
    return pfbx, fix


def setter(**fields):
    def bad(v):
        v.update(fields)
    return bad


# name: (source, bad step, what to look at)
SCENES = {
    "pfbx-vs-1e308": ("dozoze", setter(pfbx_vs="1e308"), "vertical speed indicator"),
    "flightgear-nan": ("flightgear", fg_nan, "attitude, heading, turn coordinator"),
    "flightgear-inf": ("flightgear", fg_inf, "g-meter, vertical speed indicator"),
    "xplane-nan": ("xplane", xp_nan, "turn coordinator, compass"),
    "nmea-lat-91": ("dozoze", setter(lat="9100.0000,N"), "map position, ground speed"),
    "nmea-lat-4715": ("dozoze", setter(lat="471500.0000,N"), "map position, ground speed"),
    "nmea-lat-2147483648": ("dozoze", setter(lat="214748364800.0000,N"), "map position, ground speed"),
    "nmea-alt-1e308": ("dozoze", setter(alt_m="1e308"), "GPS altitude"),
    "nmea-speed-minus5": ("dozoze", setter(gs="-5.0"), "ground speed"),
    "gdl90-zero-check": ("gdl90", True, "attitude indicator (bank 15 good, 32 damaged)"),
    "gdl90-zero-check-fresh": ("gdl90", True, "attitude indicator (bank 32 damaged, then 15 good)"),
}
GOOD_BAD_GOOD = (("good", False), ("bad", True), ("good-again", False))
# A receiver that has had no checked frame of the kind yet: the damaged frame comes first.
STEPS = {"gdl90-zero-check-fresh": (("bad", True), ("good", False))}

SENSORS = {
    "flightgear": "FactoryIndex = 4\nFactoryName = FlightGear Flight Simulator\n",
    "xplane": "FactoryIndex = 5\nFactoryName = XPlane Flight Simulator\n",
    "dozoze": "FactoryIndex = 3\nFactoryName = Dozoze Autopilot + Sensors\n",
    "gdl90": "FactoryIndex = 6\nFactoryName = GDL90 compatible device\nflavor = Generic\nuseSerial = 0\nport = %d\n",
}


# The demo page shows no ground speed, satellite position or altitude of its own: three boxes along
# the bottom of its map show them, for the sources that give them.
READOUTS = ("GROUNDSPEED", "POSITION", "ALTITUDE")


def readout_panels(first):
    text = ""
    for i, kind in enumerate(READOUTS):
        text += ("\n[P%d]\nFactoryIndex = 6\nFactoryName = OneSegmentPanel\nFont = Roboto\nPage = 0\nPortrait = 0\n"
                 "SensorCount = 0\nType = %s\nColor.R = 0\nColor.G = 0\nColor.B = 128\n"
                 "ViewPortSX = %.4f\nViewPortSY = 0.86\nViewPortTX = %.4f\nViewPortTY = 0.98\n"
                 % (first + i, kind, 0.52 + 0.16 * i, 0.67 + 0.16 * i))
    return text


class Source(threading.Thread):
    """Sends the scene's source at RATE_HZ; `bad` chooses the bad step's values."""

    def __init__(self, kind, port, bad_step):
        super().__init__(daemon=True)
        self.kind, self.port, self.bad_step = kind, port, bad_step
        self.bad = False
        self.stop = threading.Event()
        self.flight = Flight()
        self.connected = threading.Event()

    def run(self):
        if self.kind == "dozoze":
            self.run_tcp()
            return
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            while not self.stop.wait(1.0 / RATE_HZ):
                f = self.flight.at()
                step = self.bad_step if self.bad else None
                if self.kind == "flightgear":
                    packets = [flightgear_datagram(f, step)]
                elif self.kind == "xplane":
                    packets = [xplane_datagram(f, step)]
                else:
                    packets = gdl90_datagrams(f, step)
                for p in packets:
                    s.sendto(p, ("127.0.0.1", self.port))

    def run_tcp(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as listener:
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            listener.bind(("127.0.0.1", self.port))
            listener.listen(1)
            listener.settimeout(0.5)
            while not self.stop.is_set():
                try:
                    peer, _ = listener.accept()
                except socket.timeout:
                    continue
                self.connected.set()
                tick = 0
                with peer:
                    try:
                        while not self.stop.wait(1.0 / RATE_HZ):
                            pfbx, fix = dozoze_lines(self.flight.at(), self.bad_step if self.bad else None)
                            peer.sendall(pfbx.encode())
                            if tick % int(RATE_HZ) == 0:
                                peer.sendall(fix.encode())
                            tick += 1
                    except OSError:
                        continue


def start_display(workdir):
    cookie = subprocess.check_output(["mcookie"], text=True).strip()
    server_auth, client_auth = os.path.join(workdir, "server"), os.path.join(workdir, "client")
    for path in (server_auth, client_auth):
        open(path, "w").close()
    subprocess.check_call(["xauth", "-q", "-f", server_auth, "add", ":0", ".", cookie])
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SIZE,
                             "-nolisten", "tcp", "-noreset", "-auth", server_auth],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as r:
        number = r.readline().strip()
    if not number:
        xvfb.kill()
        sys.exit("bad-value-run: the virtual display did not start")
    display = ":" + number
    subprocess.check_call(["xauth", "-q", "-f", client_auth, "add", display, ".", cookie])
    return xvfb, display, client_auth


def screenshot(env, path):
    subprocess.run(["import", "-window", "root", "png:" + path], env=env, check=False,
                   stderr=subprocess.DEVNULL)


def log_text(home):
    try:
        with open(os.path.join(home, ".Quarven", "Logs", "log.txt"), errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def run_scene(name, args, display, xauth, out):
    kind, bad_step, look_at = SCENES[name]
    home = tempfile.mkdtemp(prefix="quarven-bad-value-")
    program = os.path.abspath(os.path.join(args.build, "app", "quarven"))
    os.symlink(program, os.path.join(home, "quarven"))
    os.symlink(os.path.join(ROOT, "media"), os.path.join(home, "media"))
    data = os.path.join(home, "data")
    os.makedirs(data)
    with open(os.path.join(data, "data.ini"), "w") as f:
        f.write("Vendor = Quarven\nBackgrounds = %s/\nTerrain = %s/\nData = %s/\nLogs = %s/\nSubId = \n" % ((home,) * 4))
    port = free_port(socket.SOCK_STREAM if kind == "dozoze" else socket.SOCK_DGRAM)
    with open(os.path.join(ROOT, "scripts", "demo", "config.ini")) as f:
        config = f.read()
    head, rest = config.split("[S1]\n", 1)
    rest = rest.split("\n\n", 1)[1] if "\n\n" in rest else ""
    sensor = SENSORS[kind] % port if "%d" in SENSORS[kind] else SENSORS[kind]
    panels = int(head.split("PanelCount = ", 1)[1].split("\n", 1)[0])
    head = head.replace("PanelCount = %d\n" % panels, "PanelCount = %d\n" % (panels + len(READOUTS)))
    with open(os.path.join(data, "config.ini"), "w") as f:
        f.write(head + "[S1]\n" + sensor + "\n" + rest.rstrip("\n") + "\n" + readout_panels(panels))
    open(os.path.join(data, "3.2_data_created"), "w").close()
    with open(os.path.join(data, "builtInConfig.ini"), "w") as f:
        f.write("autoSensors = 1\n")

    env = dict(os.environ, DISPLAY=display, XAUTHORITY=xauth, HOME=home, QUARVEN_LINK_BIND_ADDRESS="127.0.0.1",
               QUARVEN_LOOPBACK_ONLY="1", QUARVEN_ACCOUNT_URL="https://127.0.0.1:9/rpc",
               QUARVEN_DOZOZE_ADDRESSES="127.0.0.1:%d" % port, QUARVEN_FLIGHTGEAR_PORT=str(port),
               QUARVEN_XPLANE_PORT=str(port), QUARVEN_VELTRIN_ADDRESS="127.0.0.1",
               QUARVEN_LEVIL_TARGET="127.0.0.1:%d" % free_port(socket.SOCK_DGRAM))
    source = Source(kind, port, bad_step)
    source.bad = STEPS.get(name, GOOD_BAD_GOOD)[0][1]
    source.start()
    cockpit = subprocess.Popen([os.path.join(home, "quarven"), str(SIZE[0]), str(SIZE[1])], env=env, cwd=home,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The cockpit is up once its log says its sensors were built and a few frames went by.
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline and cockpit.poll() is None and args.ready not in log_text(home):
            time.sleep(0.5)
        if cockpit.poll() is not None:
            print("%s: the cockpit ended (%s) before it was ready" % (name, cockpit.returncode))
            return
        print("%s: look at the %s" % (name, look_at))
        # A simulator link opens with a notice over the gauges; the pilot's Return closes it.
        time.sleep(args.seconds)
        if shutil.which("xdotool"):
            subprocess.run(["xdotool", "key", "Return"], env=env, check=False, stderr=subprocess.DEVNULL)
        for n, (step, bad) in enumerate(STEPS.get(name, GOOD_BAD_GOOD), 1):
            source.bad = bad
            time.sleep(args.seconds)
            path = os.path.join(out, "%s-%d-%s.png" % (name, n, step))
            screenshot(env, path)
            print("  %s" % path)
        if cockpit.poll() is not None:
            print("%s: the cockpit ended (%s) during the run" % (name, cockpit.returncode))
    finally:
        source.stop.set()
        if cockpit.poll() is None:
            cockpit.terminate()
            try:
                cockpit.wait(20)
            except subprocess.TimeoutExpired:
                cockpit.kill()
                cockpit.wait()
        source.join(5)
        shutil.copy(os.path.join(home, ".Quarven", "Logs", "log.txt"), os.path.join(out, name + "-log.txt")) \
            if os.path.exists(os.path.join(home, ".Quarven", "Logs", "log.txt")) else None
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build-rel")
    parser.add_argument("--out", default="bad-value-pictures")
    parser.add_argument("--seconds", type=float, default=6.0, help="how long each step lasts before its picture")
    parser.add_argument("--ready", default="shaderSupported", help="the log line that says the cockpit is up")
    parser.add_argument("--portrait", action="store_true", help="a screen of 720 x 1280 instead of 1280 x 720")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("scenes", nargs="*")
    args = parser.parse_args()
    global SIZE
    if args.portrait:
        SIZE = (720, 1280)
    if args.list:
        for name, (kind, _, look_at) in SCENES.items():
            print("%-22s %-11s %s" % (name, kind, look_at))
        return 0
    unknown = [s for s in args.scenes if s not in SCENES]
    if unknown:
        parser.error("unknown scene(s): %s" % ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="quarven-bad-value-display-")
    xvfb, display, xauth = start_display(workdir)
    try:
        for name in args.scenes or list(SCENES):
            run_scene(name, args, display, xauth, os.path.abspath(args.out))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
