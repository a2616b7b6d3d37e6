#!/usr/bin/env python3
"""Regenerates what the first-run preferences dialog shows: its layouts
media/GUI/optimized_new.gui and media/GUI/optimized_new_portrait.gui and the preview pictures media/screen3.png ...
media/screen15.png, one per chart style and usage profile (IFR and IFR high
share one). Each preview is a small sketch of the moving map in the style's
colours with the chart elements the profile switches on: airspaces and
landmarks for VFR, gliderports besides for UL/Glider, low or high airways
with their waypoints for the IFR profiles, everything for Custom.
Needs rsvg-convert (librsvg2-bin); the files are committed.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
MEDIA = os.path.join(HERE, "..", "media")
W, H = 480, 300
FONT = 'font-family="DejaVu Sans"'

# style: ground, water, text, the map-tile roads (None: no tiles)
STYLES = [
    ("#1d2530", "#17324d", "#e6e6e6", None),
    ("#ece8dc", "#a9cde8", "#202020", None),
    ("#dfe6cf", "#9fc9e6", "#202020", "#f4f1ea"),
]
# file names by style and profile (Custom, UL/Glider, VFR, IFR, IFR high)
NAMES = [
    ["screen3", "screen5", "screen6", "screen7", None],
    ["screen8", "screen9", "screen10", "screen11", None],
    ["screen12", "screen13", "screen14", "screen15", None],
]


def layers(profile):
    """Which element groups a profile shows: airspace, glider, low IFR, high IFR."""
    return {
        0: (True, True, True, False),
        1: (True, True, False, False),
        2: (True, False, False, False),
        3: (False, False, True, False),
        4: (False, False, False, True),
    }[profile]


def sketch(style, profile):
    ground, water, ink, roads = STYLES[style]
    airspace, glider, low, high = layers(profile)
    b = ['<rect width="%d" height="%d" fill="%s"/>' % (W, H, ground),
         '<path d="M0,230 C80,200 150,260 240,235 S400,190 480,215 L480,300 L0,300 Z" fill="%s"/>' % water]
    if roads:
        for d in ("M0,80 L480,120", "M120,0 L180,300", "M300,0 C320,120 280,200 350,300"):
            b.append('<path d="%s" stroke="%s" stroke-width="7" fill="none"/>' % (d, roads))
            b.append('<path d="%s" stroke="#c9b98f" stroke-width="2" fill="none"/>' % d)
    if airspace:
        b.append('<circle cx="250" cy="140" r="95" fill="none" stroke="#d03060" stroke-width="4"/>')
        b.append('<polygon points="30,30 170,20 200,110 60,130" fill="#3070d0" fill-opacity="0.18" '
                 'stroke="#3070d0" stroke-width="3" stroke-dasharray="10,6"/>')
        b.append('<polygon points="400,40 420,80 380,80" fill="%s"/>' % ink)  # a landmark
    if glider:
        for x, y in ((90, 200), (380, 160)):
            b.append('<circle cx="%d" cy="%d" r="13" fill="none" stroke="#20a040" stroke-width="3"/>' % (x, y))
            b.append('<path d="M%d,%d l-11,-5 l22,0 z" fill="#20a040"/>' % (x, y + 2))
    if low or high:
        colour = "#3aa0d8" if low else "#9060d0"
        pts = [(20, 270), (140, 170), (300, 120), (460, 40)] if low else [(10, 60), (240, 150), (470, 260)]
        b.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="4"/>' %
                 (" ".join("%d,%d" % p for p in pts), colour))
        for x, y in pts:
            b.append('<polygon points="%d,%d %d,%d %d,%d" fill="%s"/>' % (x, y - 9, x + 8, y + 6, x - 8, y + 6, colour))
    # the airport and the own ship
    b.append('<circle cx="250" cy="140" r="10" fill="%s"/>' % ("#d03060" if airspace else ink))
    b.append('<path d="M240,205 l10,-28 l10,28 l-10,-8 z" fill="#ffd000" stroke="#202020" stroke-width="1.5"/>')
    b.append('<text x="262" y="128" font-size="18" %s fill="%s">LOWI</text>' % (FONT, ink))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (W, H, W, H, "".join(b)))


def write_previews():
    for style in range(3):
        for profile in range(4):
            name = NAMES[style][profile]
            png = subprocess.run(["rsvg-convert", "--format", "png"], input=sketch(style, profile).encode(),
                                 stdout=subprocess.PIPE, check=True).stdout
            path = os.path.join(MEDIA, name + ".png")
            with open(path, "wb") as f:
                f.write(png)
            print("wrote", os.path.normpath(path))


PROFILES = [("cdefault", "sdefault", "Custom"), ("cglider", "sglider", "UL / Glider"), ("cvfr", "svfr", "VFR"),
            ("cifr", "sifr", "IFR (low)"), ("cifrhigh", "sifrhigh", "IFR (high)")]
STYLE_BOXES = [("cdark", "Dark charts"), ("clight", "Light charts"), ("clighttiles", "Light charts on map tiles")]


def rect(x1, y1, x2, y2):
    return "%.3f,%.3f,%.3f,%.3f" % (x1, y1, x2, y2)


def group_box(group, box, text, r):
    """A check box that excludes the other boxes of its group."""
    ids = [g[0] for g in group]
    return dict(Type="CheckBox", Id=box, Text=text, Rect=r, Hides="-1", Switches="-1",
                ExclusiveCounterParts=",".join(x for x in ids if x != box))


def profile_box(box, text, r):
    return group_box(PROFILES, box, text, r)


def style_box(box, text, r):
    return group_box(STYLE_BOXES, box, text, r)


def agreement_and_ok(x1, x2, rows):
    """The agreement box, its button, the remember box and OK, from x1 to x2, each in its (top, bottom) row."""
    (a1, a2), (e1, e2), (r1, r2), (o1, o2) = rows
    return [dict(Type="CheckBox", Id="caccept", Text="I accept the licence agreement", Rect=rect(x1, a1, x2, a2),
                 Hides="-1", Switches="-1"),
            dict(Type="Button", Id="beula", Text="Read the Agreement", Rect=rect(x1, e1, x2, e2)),
            dict(Type="CheckBox", Id="cremember", Text="Do not ask again at start-up", Rect=rect(x1, r1, x2, r2),
                 Hides="-1", Switches="-1"),
            dict(Type="Button", Id="bok", Text="OK", Rect=rect(x1, o1, x2, o2))]


# Where each orientation puts the dialog's parts, in fractions of the dialog.
# profiles / styles: the x range of the boxes, the first box's top, the step from box to box and a box's height;
# a profile's description rectangle starts "area" (left inset, gap below its box, height) under its box.
LANDSCAPE = dict(
    # Two columns: the profiles on the left; styles, preview, agreement and OK on the right.
    title=(0.020, 0.005, 0.980, 0.075), panes=[(0.020, 0.090, 0.490, 0.975), (0.510, 0.090, 0.980, 0.975)],
    profiles=(0.035, 0.475, 0.100, 0.175, 0.060), area=(0.010, 0.005, 0.100),
    styles=(0.525, 0.965, 0.100, 0.070, 0.060), preview=(0.525, 0.320, 0.965, 0.650),
    agreement=(0.525, 0.965, [(0.665, 0.725), (0.735, 0.810), (0.820, 0.880), (0.890, 0.965)]))
PORTRAIT = dict(
    # One column: the profiles across the whole width at the top; below them the styles beside the preview,
    # then the agreement, remember and OK. Half the width of a portrait screen cuts the longer captions, so
    # nothing stands side by side that needs the width.
    title=(0.020, 0.003, 0.980, 0.045), panes=[(0.020, 0.052, 0.980, 0.562), (0.020, 0.574, 0.980, 0.995)],
    profiles=(0.035, 0.965, 0.060, 0.100, 0.036), area=(0.015, 0.002, 0.058),
    styles=(0.035, 0.560, 0.584, 0.048, 0.040), preview=(0.580, 0.584, 0.965, 0.720),
    agreement=(0.035, 0.965, [(0.735, 0.775), (0.785, 0.835), (0.845, 0.885), (0.900, 0.985)]))


def elements(g):
    els = [dict(Type="Text", Id="ttitle", Text="Preferences", Rect=rect(*g["title"]), HAlign="Center",
                VAlign="Center")]
    els += [dict(Type="SpecialRectangle", Id="stotal%d" % i, Rect=rect(*pane)) for i, pane in enumerate(g["panes"])]
    x1, x2, top, step, height = g["profiles"]
    inset, gap, area_height = g["area"]
    for i, (box, area, text) in enumerate(PROFILES):
        y = top + i * step
        els.append(profile_box(box, text, rect(x1, y, x2, y + height)))
        below = y + height + gap
        els.append(dict(Type="SpecialRectangle", Id=area, Rect=rect(x1 + inset, below, x2, below + area_height)))
    x1, x2, top, step, height = g["styles"]
    for i, (box, text) in enumerate(STYLE_BOXES):
        y = top + i * step
        els.append(style_box(box, text, rect(x1, y, x2, y + height)))
    els.append(dict(Type="SpecialRectangle", Id="spreview", Rect=rect(*g["preview"])))
    return els + agreement_and_ok(*g["agreement"])


def write_layout(name, els, ratio, comment):
    out = ["; The first-run preferences dialog (written by tools/make-preferences-media.py): " + comment,
           "; The boxes of a group exclude each other.",
           "EleCount = %d" % len(els), "Ratio = %s" % ratio, ""]
    for i, e in enumerate(els):
        out.append("[E%d]" % i)
        for k in ("Type", "Id", "Text", "Rect", "HAlign", "VAlign", "Hides", "Switches", "ExclusiveCounterParts"):
            if k in e:
                out.append("%s = %s" % (k, e[k]))
        out.append("")
    path = os.path.join(MEDIA, "GUI", name)
    with open(path, "w") as f:
        f.write("\n".join(out))
    print("wrote", os.path.normpath(path))


def write_layouts():
    write_layout("optimized_new.gui", elements(LANDSCAPE), "1.6",
                 "the usage\n; profiles on the left, each over its description rectangle; the chart styles, the preview,\n"
                 "; the agreement and OK on the right.")
    write_layout("optimized_new_portrait.gui", elements(PORTRAIT), "0.5625",
                 "portrait:\n; the usage profiles over the whole width, each over its description rectangle; below them\n"
                 "; the chart styles beside the preview, then the agreement and OK.")


if __name__ == "__main__":
    write_layouts()
    write_previews()
