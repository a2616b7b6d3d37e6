#!/usr/bin/env python3
"""Regenerates the layout-editor previews of the glide computer table and the
chart element details page and the checklist panel under media/
(glider_preview.png, detailsPreview.png and checkPreview.png), and of the vertical profile (sidePanel.png). It draws with the helpers of make-gauge-textures.py and
needs what that script needs (rsvg-convert); the PNG files are committed.

The glide table shows its nine rows in the cell colours the panel draws; the
details page shows its button row, the frequency list, a runway sketch and
the two text panes; the checklist panel shows its header row, the list of
checklists with its three buttons and the items with the first one chosen.
"""

import importlib.util
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("gauges", os.path.join(HERE, "make-gauge-textures.py"))
g = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(g)

FONT = g.FONT


def label(x, y, s, size, colour):
    return ('<text x="%s" y="%s" font-size="%d" %s fill="%s" text-anchor="middle" '
            'dominant-baseline="central">%s</text>' % (g.f(x), g.f(y), size, FONT, colour, s))


def rect(x, y, w, h, fill, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" %s/>' % (g.f(x), g.f(y), g.f(w), g.f(h), fill, extra)


def glider():
    w, h = 512, 288
    rows = [["VSpeed: -203", None, "Av. VSpeed: -198", None],
            ["current GR: 1 : 30", None, "average GR: 1 : 31", None],
            ["MinSinkSpeed: 55", None, "BestGlideSpeed: 60", None],
            ["Altitude above destination LOWI", None, None, None],
            ["Factor:", "current:", "average:", "best glide:"],
            ["100%", "1893", "1950", "2301"], ["75%", "1220", "1290", "1700"],
            ["50%", "-127", "-30", "500"], ["25%", "-4179", "-3990", "-2900"]]
    body = []
    for r, cells in enumerate(rows):
        for c, text in enumerate(cells):
            if text is None:
                continue
            span = 4 if r == 3 else 2 if r < 3 else 1
            x0, x1 = c * w // 4, (c + span) * w // 4
            y0, y1 = r * h // 9, (r + 1) * h // 9
            green, blue = 16 * r, (384 - 128 * c) // 3
            body.append(rect(x0, y0, x1 - x0, y1 - y0, "rgb(0,%d,%d)" % (green, blue)))
            body.append(label((x0 + x1) / 2, (y0 + y1) / 2, text, 15,
                              "rgb(255,%d,%d)" % (255 - green, 255 - blue)))
    body.append('<line x1="0" y1="%d" x2="%d" y2="%d" stroke="black" stroke-width="2"/>' % (3 * h // 9, w, 3 * h // 9))
    g.image("glider_preview", "".join(body), w, h)


def details():
    w, h = 512, 384
    button = 'rx="6" stroke="rgb(90,90,100)" stroke-width="2"'
    body = [rect(0, 0, w, h, "rgb(205,205,210)"),
            rect(6, 6, 300, 40, "rgb(235,235,240)", button), label(156, 26, "LOWI - Innsbruck - Airport", 16, "black"),
            rect(314, 6, 92, 40, "rgb(235,235,240)", button), label(360, 26, "Maps", 16, "black"),
            rect(414, 6, 92, 40, "rgb(235,235,240)", button), label(460, 26, "Help", 16, "black"),
            rect(0, 54, 256, 150, "white")]
    for i, line in enumerate(["COM FREQUENCIES ------", "TWR: 120.100", "GND: 121.700", "ATIS: 126.025"]):
        body.append('<text x="8" y="%d" font-size="15" %s fill="black">%s</text>' % (76 + 28 * i, FONT, line))
    # The runway sketch: one strip with its numbers.
    body += [rect(262, 54, 250, 150, "rgb(120,170,110)"),
             '<g transform="rotate(-30 387 129)">' + rect(297, 119, 180, 20, "rgb(70,70,75)") +
             label(310, 129, "08", 11, "white") + label(464, 129, "26", 11, "white") + '</g>',
             rect(0, 212, 256, 172, "white"), rect(256, 212, 256, 172, "rgb(245,245,250)")]
    for i, line in enumerate(["Innsbruck", "Elevation 1906 ft", "Runway 08/26", "2000 m asphalt"]):
        body.append('<text x="10" y="%d" font-size="15" %s fill="black">%s</text>' % (240 + 26 * i, FONT, line))
    body.append(label(384, 298, "No weather available.", 15, "black"))
    g.image("detailsPreview", "".join(body), w, h)


def checklist():
    w, h = 512, 384
    button = 'rx="6" stroke="rgb(90,90,100)" stroke-width="2"'
    body = [rect(0, 0, w, h, "rgb(205,205,210)"),
            label(64, 22, "Checklist:", 15, "black"), label(192, 22, "for aircraft:", 15, "black"),
            rect(258, 6, 124, 32, "white", 'stroke="rgb(90,90,100)"'), label(320, 22, "D-EABC", 15, "black"),
            rect(394, 6, 112, 32, "rgb(235,235,240)", button), label(450, 22, "Help", 15, "black"),
            rect(4, 46, 124, 200, "white"), rect(4, 48, 124, 30, "rgb(60,110,200)"),
            label(66, 63, "Before start", 14, "white"), label(66, 95, "Run-up", 14, "black"),
            label(66, 127, "Landing", 14, "black")]
    for i, text in enumerate(["New", "Edit", "Remove"]):
        y = 254 + 43 * i
        body += [rect(4, y, 124, 38, "rgb(235,235,240)", button), label(66, y + 19, text, 15, "black")]
    body += [rect(134, 46, 374, 334, "white"), rect(134, 48, 374, 30, "rgb(60,110,200)")]
    for i, text in enumerate(["Fuel valve ON", "Mixture RICH", "Master ON", "Beacon ON", "Brakes SET"]):
        body.append('<text x="142" y="%d" font-size="15" %s fill="%s">%s</text>'
                    % (68 + 32 * i, FONT, "white" if i == 0 else "black", text))
    g.image("checkPreview", "".join(body), w, h)


def side_view():
    """The profile's gradient, a ridge in terrain colours, a magenta planned-altitude line with a knob and the aircraft."""
    w, h = 512, 256
    ridge = [(0, 256), (0, 200), (60, 170), (120, 120), (170, 150), (230, 90), (300, 160), (380, 130),
             (450, 190), (512, 180), (512, 256)]
    body = ['<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="rgb(25,50,128)"/>'
            '<stop offset="1" stop-color="rgb(80,80,110)"/></linearGradient>'
            '<linearGradient id="ground" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="rgb(200,200,200)"/>'
            '<stop offset="0.3" stop-color="rgb(150,110,60)"/><stop offset="1" stop-color="rgb(60,110,40)"/>'
            '</linearGradient></defs>',
            rect(0, 0, w, h, "url(#sky)"),
            g.polygon(ridge, "url(#ground)"),
            '<polyline points="20,150 140,60 400,60 490,150" fill="none" stroke="rgb(230,0,230)" stroke-width="6"/>',
            '<circle cx="400" cy="60" r="10" fill="white" stroke="black" stroke-width="3"/>',
            label(400, 36, "6500", 16, "white"),
            g.polygon([(40, 140), (90, 136), (100, 142), (90, 148), (40, 146)], "white", 'stroke="black" stroke-width="2"'),
            '<line x1="230" y1="20" x2="230" y2="256" stroke="white" stroke-width="2"/>', label(230, 12, "LOWI", 14, "white")]
    for y, t in ((200, "2"), (140, "4"), (80, "6"), (20, "8")):
        body.append(rect(0, y - 2, 8, 4, "black"))
        body.append(label(20, y, t, 14, "white"))
    g.image("sidePanel", "".join(body), w, h)


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("missing rsvg-convert: apt-get install librsvg2-bin")
    glider()
    details()
    checklist()
    side_view()


if __name__ == "__main__":
    main()
