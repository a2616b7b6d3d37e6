#!/usr/bin/env python3
"""Regenerates the artwork of the round flight-instrument gauges under media/:
the bezel (tinted corners and metal ring), the attitude indicator (sky/ground
disc, horizon with pitch ladder, roll ring, aircraft symbol), the altimeter dial
and its three needles, the vertical speed dials in feet per minute and in metres
per second, the plain white texture and the round tick texture the gauges draw
arcs and lines with, and the 128 x 128 previews of the layout editor. The PNG
files are committed, so building and running never need this script or its
package: librsvg2-bin (rsvg-convert).

A gauge occupies a square of side S; its dial is 512/610 of S, centred. Bezel
images span S, all others the dial, so the dial circle has radius 215 px in a
512 px bezel image and 256 px in a dial image. Everything is centred exactly,
because the gauges draw these images centred and rotate some about the centre.
"""

import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "media")

SIZE = 512          # side of the bezel and dial images
C = SIZE / 2        # their centre
DIAL_SHARE = 512 / 610

# Colours the gauges and their tests rely on.
SKY = "rgb(40,120,220)"
GROUND = "rgb(130,80,35)"
DIAL = "rgb(15,15,15)"
MARK = "#ffffff"
NEEDLE = "rgb(240,240,240)"
CAP = "#262626"
ROLL_RING = "rgb(45,45,50)"
SYMBOL = "rgb(255,190,0)"
SYMBOL_OUTLINE = "#1a1a1a"

FONT = 'font-family="DejaVu Sans"'
BOLD = FONT + ' font-weight="bold"'

# Vertical speed scale: 0 at 9 o'clock, 1500 fpm a quarter turn away, never
# reaching 3 o'clock.
VSI_K = 0.00046209812033333334
FPM_PER_MPS = 196.85
# Right part of the vertical speed dial where the gauge writes the rate.
VSI_FREE = (300, 210, 470, 300)

# The outer part of the dial hidden under the bezel ring (208 of the 215 px
# dial radius show), so marks end a little inside it.
MARK_OUT = 244


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n' % (w, h, w, h, body))


def render(w, h, body):
    done = subprocess.run(["rsvg-convert", "--width", str(w), "--height", str(h), "--format", "png"],
                          input=svg(w, h, body).encode("utf-8"), stdout=subprocess.PIPE, check=True)
    return with_alpha(done.stdout)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def with_alpha(png):
    """rsvg-convert drops the alpha channel of wholly opaque images; the gauges
    expect every texture as RGBA, so such images get an opaque one back."""
    chunks, pos = [], 8
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        chunks.append((kind, png[pos + 8:pos + 8 + length]))
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if colour != 2:
        return png
    if depth != 8 or interlace:
        sys.exit("unexpected PNG layout from rsvg-convert")
    raw = zlib.decompress(b"".join(data for kind, data in chunks if kind == b"IDAT"))
    stride, out, prev = w * 3, bytearray(), bytearray(w * 3)
    for y in range(h):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(0)
        for x in range(w):
            out += row[3 * x:3 * x + 3] + b"\xff"
        prev = row
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (png[:8] + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(out), 9))
            + png_chunk(b"IEND", b""))


PNGS = {}


def image(name, body, w=SIZE, h=SIZE):
    """Renders the body on a w x h canvas into media/NAME.png and keeps it for the previews."""
    png = render(w, h, body)
    path = os.path.join(OUT, name + ".png")
    with open(path, "wb") as f:
        f.write(png)
    PNGS[name] = png
    print("wrote", path)


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def polar(r, bearing):
    """Point at radius r and bearing degrees clockwise from 12 o'clock."""
    a = math.radians(bearing)
    return C + r * math.sin(a), C - r * math.cos(a)


def tick(r_in, r_out, bearing, width, colour=MARK):
    x1, y1 = polar(r_in, bearing)
    x2, y2 = polar(r_out, bearing)
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"/>' % (
        f(x1), f(y1), f(x2), f(y2), colour, f(width))


def text(x, y, s, size, weight=BOLD, colour=MARK, anchor="middle"):
    """Text whose capitals and digits are vertically centred on y."""
    return '<text x="%s" y="%s" font-size="%s" text-anchor="%s" fill="%s" %s>%s</text>' % (
        f(x), f(y + 0.3645 * size), f(size), anchor, colour, weight, s)


def circle_path(r, cx=C, cy=C):
    return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        f(cx), f(cy - r), f(r), f(r), f(cx), f(cy + r), f(r), f(r), f(cx), f(cy - r))


def annulus(r_in, r_out, fill):
    return '<path d="%s %s" fill="%s" fill-rule="evenodd"/>' % (circle_path(r_out), circle_path(r_in), fill)


def disc(r, fill):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(C), f(C), f(r), fill)


def polygon(points, fill, extra=""):
    return '<polygon points="%s" fill="%s" %s/>' % (" ".join("%s,%s" % (f(x), f(y)) for x, y in points), fill, extra)


# --- Bezel -------------------------------------------------------------------

def bezel():
    # Tinted with the theme colour: the corners around the gauge.
    image("gauge_back_back", '<path d="M0 0 H%d V%d H0 Z %s" fill="#ffffff" fill-rule="evenodd"/>'
          % (SIZE, SIZE, circle_path(222)))
    # The metal ring over the dial's edge, lit from the upper left.
    image("gauge_back_alpha", '''
<defs><linearGradient id="m" x1="0.15" y1="0" x2="0.85" y2="1">
<stop offset="0" stop-color="#6a6e75"/><stop offset="0.45" stop-color="#3b3e43"/>
<stop offset="0.7" stop-color="#2a2c30"/><stop offset="1" stop-color="#1c1d20"/></linearGradient></defs>'''
          + annulus(208, 238, "url(#m)")
          + '<circle cx="256" cy="256" r="209" fill="none" stroke="#101113" stroke-width="2"/>'
          + '<circle cx="256" cy="256" r="236.8" fill="none" stroke="#b4bac2" stroke-width="1.5"/>')


# --- Attitude indicator ------------------------------------------------------

def attitude():
    image("horizonbg_back", '<clipPath id="c"><circle cx="256" cy="256" r="256"/></clipPath>'
          '<g clip-path="url(#c)"><rect width="512" height="256" fill="%s"/>'
          '<rect y="256" width="512" height="256" fill="%s"/></g>' % (SKY, GROUND))

    # The image spans 90 degrees of pitch.
    per_degree = SIZE / 90
    body = ['<rect width="512" height="256" fill="%s"/><rect y="256" width="512" height="256" fill="%s"/>'
            % (SKY, GROUND), '<rect y="253" width="512" height="6" fill="%s"/>' % MARK]
    for pitch in (5, 10, 20, 30, 40):
        for sign in (1, -1):
            y = C - sign * pitch * per_degree
            half = 30 if pitch == 5 else 70
            body.append('<rect x="%s" y="%s" width="%d" height="4" fill="%s"/>' % (f(C - half), f(y - 2), 2 * half, MARK))
            if pitch != 5:
                body.append(text(C - half - 7, y, str(pitch), 20, anchor="end"))
                body.append(text(C + half + 7, y, str(pitch), 20, anchor="start"))
    image("horizon", "".join(body))

    # Roll ring: marks every 10 degrees up to 30, then 45 and 60.
    body = [annulus(190, 256, ROLL_RING)]
    body.append(polygon([polar(193, 0), polar(225, -3.6), polar(225, 3.6)], MARK))
    for bank, long in ((10, False), (20, False), (30, True), (45, False), (60, True)):
        for sign in (1, -1):
            body.append(tick(193, 238 if long else 218, sign * bank, 5 if long else 4))
    image("horizon_back", "".join(body))

    # Aircraft symbol: the outline is a wider stroke under the fill.
    wings = ("M126 251 H216 V280 H206 V261 H126 Z", "M386 251 H296 V280 H306 V261 H386 Z")
    shapes = "".join('<path d="%s"/>' % d for d in wings) + '<circle cx="256" cy="256" r="8"/>'
    image("horizon_top",
          '<g fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round">%s</g>' % (SYMBOL_OUTLINE, SYMBOL_OUTLINE, shapes)
          + '<g fill="%s">%s</g>' % (SYMBOL, shapes))


# --- Altimeter ---------------------------------------------------------------

def needle(half_width, length, tip, tail=0):
    """A needle pointing to 12 o'clock: a bar with a pointed tip of the given length."""
    return polygon([(C - half_width, C + tail), (C - half_width, C - length + tip), (C, C - length),
                    (C + half_width, C - length + tip), (C + half_width, C + tail)], NEEDLE)


def cap(r):
    return disc(r, CAP) + '<circle cx="256" cy="256" r="%s" fill="none" stroke="#5a5a5a" stroke-width="1.5"/>' % f(r - 0.75)


def altimeter():
    body = [disc(256, DIAL)]
    for i in range(50):
        bearing = i * 7.2
        if i % 5 == 0:
            body.append(tick(204, MARK_OUT, bearing, 7))
            x, y = polar(172, bearing)
            body.append(text(x, y, str(i // 5), 46))
        else:
            body.append(tick(224, MARK_OUT, bearing, 3))
    # Above the centre and just below it; the altimeter setting goes further down.
    body.append(text(C, C - 62, "ALT", 22))
    body.append(text(C, C + 42, "100 FEET", 16, weight=FONT))
    image("alt_bg", "".join(body))

    image("alt_100", needle(7, 230, 22, tail=40) + cap(14))
    image("alt_1000", needle(13, 140, 30, tail=24) + cap(14))
    image("alt_10000", '<rect x="254" y="41" width="4" height="215" fill="%s"/>' % NEEDLE
          + polygon([(C - 13, C - 215), (C, C - 240), (C + 13, C - 215)], NEEDLE))


# --- Vertical speed ----------------------------------------------------------

def vsi_bearing(fpm):
    d = 180 * (1 - math.exp(-abs(fpm) * VSI_K))
    return 270 + d if fpm >= 0 else 270 - d


def text_box(x, y, s, size):
    """Rough box of a bold label centred on x, y."""
    w = sum(0.38 if ch == "." else 0.7 for ch in s) * size
    h = 0.73 * size
    return x - w / 2, y - h / 2, x + w / 2, y + h / 2


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def vsi_dial(name, per_unit, labelled, minor, unit_text):
    """A vertical speed dial with long labelled ticks at the values of `labelled`
    (value, label) and short ticks at `minor`, in units of per_unit fpm."""
    body = [disc(256, DIAL)]
    size = 36
    for value, label in labelled:
        for sign in ((1,) if value == 0 else (1, -1)):
            bearing = vsi_bearing(sign * value * per_unit)
            body.append(tick(206, MARK_OUT, bearing, 6))
            # A label that would reach into the field where the gauge writes
            # the rate is set smaller beside the inner end of its tick instead.
            r, b, s = 172, bearing, size
            if overlaps(text_box(*polar(r, b), label, s), VSI_FREE):
                r, s = 198, 28
                while overlaps(text_box(*polar(r, b), label, s), VSI_FREE):
                    b += -0.5 if sign > 0 else 0.5
            body.append(text(*polar(r, b), label, s))
    for value in minor:
        for sign in (1, -1):
            body.append(tick(226, MARK_OUT, vsi_bearing(sign * value * per_unit), 3))
    body.append(text(182, C - 52, "UP", 24))
    body.append(text(182, C + 52, "DN", 24))
    body.append(text(C, C + 92, unit_text, 17, weight=FONT))
    image(name, "".join(body))


def vsi():
    vsi_dial("vsi_bg", 1,
             [(0, "0"), (500, ".5"), (1000, "1"), (1500, "1.5"), (2000, "2"), (3000, "3"), (4000, "4"), (6000, "6")],
             [100, 200, 300, 400, 600, 700, 800, 900, 1250, 1750, 2500, 3500], "FT/MIN x1000")
    vsi_dial("vsi_bg_m", FPM_PER_MPS,
             [(v, str(v)) for v in (0, 1, 2, 3, 5, 10, 20)],
             [0.5, 1.5, 2.5, 4, 7.5, 15], "M/S")


# --- Plain textures ----------------------------------------------------------

def plain():
    image("white", '<rect width="16" height="16" fill="#ffffff"/>', 16, 16)
    # Lines run along x; rows 12..19 solid, rows 11 and 20 half covered.
    image("roundline", '<rect y="11.5" width="64" height="9" fill="#ffffff"/>', 64, 32)


# --- Previews of the layout editor ---------------------------------------------

PREVIEW = 128
THEME = (58, 66, 78)  # a dark theme colour for the tinted corners


def embed(name, size, angle=0, dx=0.0, dy=0.0):
    """The image NAME drawn size x size, centred in the preview (moved by dx, dy), rotated about its centre."""
    c = PREVIEW / 2
    x, y = c - size / 2 + dx, c - size / 2 + dy
    data = base64.b64encode(PNGS[name]).decode("ascii")
    transform = ' transform="rotate(%s %s %s)"' % (f(angle), f(c), f(c)) if angle else ""
    return '<image x="%s" y="%s" width="%s" height="%s"%s xlink:href="data:image/png;base64,%s"/>' % (
        f(x), f(y), f(size), f(size), transform, data)


def preview(name, layers):
    """Dial layers under the bezel, as the gauge stacks them."""
    r, g, b = (v / 255 for v in THEME)
    tint = ('<filter id="tint" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
            'values="%s 0 0 0 0 0 %s 0 0 0 0 0 %s 0 0 0 0 0 1 0"/></filter>' % (f(r), f(g), f(b)))
    body = tint + "".join(layers) + '<g filter="url(#tint)">%s</g>' % embed("gauge_back_back", PREVIEW) \
        + embed("gauge_back_alpha", PREVIEW)
    image(name, body, PREVIEW, PREVIEW)


def speed_dial():
    """An airspeed dial for the preview: 40 to 200 kt over 320 degrees, with
    the white, green and yellow arcs and the red line."""
    def bearing(kt):
        return 20 + (kt - 40) * 2

    def arc(r, a, b, colour, width):
        x1, y1 = polar(r, bearing(a))
        x2, y2 = polar(r, bearing(b))
        large = 1 if bearing(b) - bearing(a) > 180 else 0
        return '<path d="M%s %s A%s %s 0 %d 1 %s %s" fill="none" stroke="%s" stroke-width="%s"/>' % (
            f(x1), f(y1), f(r), f(r), large, f(x2), f(y2), colour, f(width))

    body = [disc(256, DIAL), arc(236, 50, 130, "#2cb52c", 16), arc(236, 130, 165, "#f2c400", 16),
            arc(218, 45, 90, "#ffffff", 10), tick(200, MARK_OUT, bearing(165), 8, "#e02020")]
    for kt in range(40, 201, 10):
        major = kt % 20 == 0
        body.append(tick(204 if major else 222, MARK_OUT, bearing(kt), 7 if major else 4))
        if major:
            body.append(text(*polar(164, bearing(kt)), str(kt), 40))
    body.append(text(C, C - 70, "KNOTS", 24))
    return "".join(body), bearing(108)


def previews():
    dial = PREVIEW * DIAL_SHARE
    roll, pitch = 12, 4
    shift = pitch / 90 * 0.76 * dial
    # The horizon slides along the rolled vertical: with the nose up it moves down.
    sx, sy = -math.sin(math.radians(-roll)) * shift, math.cos(math.radians(-roll)) * shift
    preview("attitude_preview", [embed("horizonbg_back", dial, -roll),
                                 embed("horizon", 0.76 * dial, -roll, sx, sy),
                                 embed("horizon_back", dial, -roll), embed("horizon_top", dial)])

    feet = 3460
    preview("alt_preview", [embed("alt_bg", dial), embed("alt_10000", dial, feet / 100000 * 360),
                            embed("alt_1000", dial, feet / 10000 * 360), embed("alt_100", dial, feet / 1000 * 360)])

    speed, angle = speed_dial()
    PNGS["speed_dial"] = render(SIZE, SIZE, speed)
    preview("speed_preview", [embed("speed_dial", dial), embed("alt_100", dial, angle)])

    preview("vsi_preview", [embed("vsi_bg", dial), embed("alt_100", dial, vsi_bearing(700))])


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("missing rsvg-convert: apt-get install librsvg2-bin")
    os.makedirs(OUT, exist_ok=True)
    bezel()
    attitude()
    altimeter()
    vsi()
    plain()
    previews()


if __name__ == "__main__":
    main()
