#!/usr/bin/env python3
"""Regenerates the artwork of the compass card, the turn coordinator, the
slip/skid strip, the g-meter, the battery symbol, the warning lamps and the
one-value field frame under media/, with their layout-editor previews. It
draws with the helpers of make-gauge-textures.py and needs what that script
needs (rsvg-convert); the PNG files are committed.

Dial pictures span the dial (512 px, circle radius 256) and are centred;
pictures that the gauges tint (compass marker, lamp faces, field frame,
battery bar, slip turn marker) are white where the tint shows.
"""

import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("gauges", os.path.join(HERE, "make-gauge-textures.py"))
g = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(g)

C, SIZE, f = g.C, g.SIZE, g.f

# The colour of the card's "N" (clear of the heading marker); the tests look for it.
NORTH = "rgb(0,200,255)"


def load(name):
    with open(os.path.join(g.OUT, name + ".png"), "rb") as fh:
        g.PNGS[name] = fh.read()


# --- Compass -------------------------------------------------------------------

def compass():
    body = [g.disc(256, g.DIAL)]
    for deg in range(0, 360, 5):
        major = deg % 30 == 0
        body.append(g.tick(216 if major else 230, g.MARK_OUT, deg, 7 if major else 3))
    letters = {0: "N", 90: "E", 180: "S", 270: "W"}
    for deg in range(0, 360, 30):
        x, y = g.polar(178, deg)
        label = letters.get(deg, str(deg // 10))
        size = 44 if deg in letters else 34
        colour = NORTH if deg == 0 else g.MARK
        body.append('<g transform="rotate(%s %s %s)">%s</g>' % (f(deg), f(x), f(y), g.text(x, y, label, size,
                                                                                               colour=colour)))
    g.image("comp_bg", "".join(body))
    # The marker: a notch at the rim, tip towards the centre (tinted by the gauge).
    g.image("comp_bug", g.polygon([(C - 22, 12), (C + 22, 12), (C + 22, 40), (C, 58), (C - 22, 40)], "#ffffff"))
    plane = [(C, C - 70), (C + 9, C - 45), (C + 9, C - 15), (C + 70, C + 10), (C + 70, C + 22), (C + 9, C + 10),
             (C + 7, C + 45), (C + 26, C + 58), (C + 26, C + 66), (C, C + 60), (C - 26, C + 66), (C - 26, C + 58),
             (C - 7, C + 45), (C - 9, C + 10), (C - 70, C + 22), (C - 70, C + 10), (C - 9, C - 15), (C - 9, C - 45)]
    g.image("comp_plane", g.polygon(plane, g.SYMBOL, 'stroke="%s" stroke-width="3"' % g.SYMBOL_OUTLINE))


# --- Turn coordinator ------------------------------------------------------------

BALL_Y = C + 120   # where the ball and its tube sit in the dial picture
BALL_R = 20
TUBE_HALF = 0.3359 * 610 + BALL_R  # the ball's widest travel, in dial pixels


def turn():
    body = [g.disc(256, g.DIAL)]
    # Standard-rate marks: the wings bank 20 degrees at 3 degrees per second.
    for side in (-1, 1):
        for bank in (0, 20):
            a = 270 + side * bank if side < 0 else 90 + bank
            body.append(g.tick(150, 200, a, 8))
    body.append(g.text(C - 150, C + 60, "L", 36))
    body.append(g.text(C + 150, C + 60, "R", 36))
    body.append(g.text(C, C + 190, "2 MIN", 22))
    body.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="rgb(230,230,215)" stroke="%s" '
                'stroke-width="3"/>' % (f(C - TUBE_HALF), f(BALL_Y - BALL_R - 4), f(2 * TUBE_HALF),
                                        f(2 * BALL_R + 8), f(BALL_R + 4), g.CAP))
    for dx in (-BALL_R - 4, BALL_R + 4):
        body.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="#000000" stroke-width="3"/>' % (
            f(C + dx), f(BALL_Y - BALL_R - 4), f(C + dx), f(BALL_Y + BALL_R + 4)))
    g.image("turn_bg", "".join(body))
    g.image("turn_ball", '<circle cx="%s" cy="%s" r="%s" fill="#101010"/>' % (f(C), f(BALL_Y), f(BALL_R)))
    wings = ('<rect x="%s" y="%s" width="300" height="12" rx="6" fill="#ffffff"/>'
             '<circle cx="%s" cy="%s" r="24" fill="#ffffff"/>'
             '<rect x="%s" y="%s" width="8" height="34" fill="#ffffff"/>') % (
        f(C - 150), f(C - 6), f(C), f(C), f(C - 4), f(C - 58))
    g.image("turn_plane", wings)


# --- Slip/skid strip --------------------------------------------------------------

def slip():
    # A square picture whose top 68/747 holds the tube.
    tube_h = 68
    body = ('<rect x="4" y="4" width="739" height="%d" rx="30" fill="rgb(235,235,235)" stroke="rgb(40,40,40)" '
            'stroke-width="6"/>' % (tube_h - 8))
    for x in (373.5 - 44, 373.5 + 44):
        body += '<rect x="%s" y="0" width="8" height="%d" fill="rgb(40,40,40)"/>' % (f(x - 4), tube_h)
    g.image("slip_bg", body, 747, 747)
    g.image("slip_top", g.polygon([(4, 4), (60, 4), (32, 60)], "#ffffff", 'stroke="#000000" stroke-width="4"'), 64, 64)
    g.image("slip_bot", g.polygon([(32, 4), (60, 60), (4, 60)], "#ffffff"), 64, 64)
    # Preview 215 : 59: background, tube, both markers off centre.
    w, h = 430, 118
    body = '<rect width="%d" height="%d" fill="rgb(128,128,128)"/>' % (w, h)
    body += '<rect x="8" y="40" width="%d" height="38" rx="18" fill="rgb(235,235,235)" stroke="rgb(40,40,40)" ' \
            'stroke-width="4"/>' % (w - 16)
    body += g.polygon([(235, 2), (275, 2), (255, 38)], "#ffffff", 'stroke="#000000" stroke-width="3"')
    body += g.polygon([(270, 80), (295, 116), (245, 116)], "#000000")
    g.image("slip_preview", body, w, h)


# --- G-meter -------------------------------------------------------------------------

def g_bearing(load_factor):
    """Clockwise bearing of the needle for a load factor (the gauge turns it by 90 - 27 g)."""
    s = -1 if load_factor < 0 else 1
    a = abs(load_factor)
    angle = 90 - 27 * a * s if a < 5 else 90 - (180 - 903.8492 * math.exp(-0.6 * a)) * s
    return -angle


def gmeter():
    body = [g.disc(256, g.DIAL)]
    for tenth in range(-50, 51, 5):
        v = tenth / 10
        major = tenth % 10 == 0
        body.append(g.tick(208 if major else 226, g.MARK_OUT, g_bearing(v), 7 if major else 3))
        if major and v not in (-5,):
            body.append(g.text(*g.polar(168, g_bearing(v)), str(int(v)), 36))
    for v in (6, 8, 10, -6, -8, -10):
        body.append(g.tick(214, g.MARK_OUT, g_bearing(v), 5, "rgb(230,60,40)"))
    body.append(g.text(*g.polar(168, g_bearing(-5)), "-5", 36))
    body.append(g.text(C + 70, C - 40, "G", 40))
    g.image("acc", "".join(body))


# --- Battery ---------------------------------------------------------------------------

BW, BH = 256, 119
BODY = (10, 12, 216, 95)  # x, y, width, height of the cells


def battery():
    x, y, w, h = BODY
    shell = ('<rect x="%d" y="%d" width="%d" height="%d" rx="14" fill="none" stroke="#000000" stroke-opacity="0.6" '
             'stroke-width="12"/><rect x="%d" y="%d" width="22" height="45" rx="6" fill="#000000" '
             'fill-opacity="0.6"/>' % (x, y, w, h, x + w + 4, y + h / 2 - 22))
    g.image("battery2Shadow", shell, BW, BH)
    g.image("battery2Color", '<rect x="%d" y="%d" width="%d" height="%d" rx="8" fill="#ffffff"/>' % (
        x + 6, y + 6, w - 12, h - 12), BW, BH)
    light = ('<rect x="%d" y="%d" width="%d" height="%d" rx="14" fill="none" stroke="rgb(230,230,230)" '
             'stroke-width="6"/><rect x="%d" y="%d" width="%d" height="16" rx="8" fill="#ffffff" '
             'fill-opacity="0.35"/>' % (x, y, w, h, x + 10, y + 10, w - 20))
    g.image("battery2Light", light, BW, BH)
    bolt = [(128, 18), (96, 66), (122, 66), (108, 104), (152, 52), (126, 52), (140, 18)]
    g.image("battery2Charging", g.polygon(bolt, "rgb(255,220,0)", 'stroke="#000000" stroke-width="4"'), BW, BH)
    g.image("battery2Unknown", '<text x="118" y="96" font-size="84" text-anchor="middle" fill="#ffffff" '
            'stroke="#000000" stroke-width="4" %s>?</text>' % g.BOLD, BW, BH)


# --- Warning lamps and the field frame ----------------------------------------------------

def lamps():
    n = 128
    face = '<circle cx="64" cy="64" r="56" fill="#ffffff"/>'
    g.image("lamp_bg", face, n, n)
    for name, letter in (("lamp_alt", "A"), ("lamp_course", "C"), ("lamp_speed", "S")):
        g.image(name, face + '<text x="64" y="84" font-size="56" text-anchor="middle" fill="rgb(30,30,30)" %s>%s'
                '</text>' % (g.BOLD, letter), n, n)
    g.image("lamp", '<circle cx="64" cy="64" r="58" fill="none" stroke="rgb(40,40,40)" stroke-width="8"/>'
            '<ellipse cx="50" cy="40" rx="26" ry="14" fill="#ffffff" fill-opacity="0.55"/>', n, n)


def field_frame():
    # A pane with a light border; the border is the outer 0.4 of each side.
    g.image("onesegment", '<rect x="2" y="2" width="124" height="124" rx="18" fill="#ffffff" '
            'stroke="rgb(200,200,200)" stroke-width="4"/>', 128, 128)


# --- Previews ------------------------------------------------------------------------------

def previews():
    for name in ("gauge_back_back", "gauge_back_alpha", "alt_100"):
        load(name)
    dial = g.PREVIEW * g.DIAL_SHARE
    g.preview("comp_preview", [g.embed("comp_bg", dial, -30), g.embed("comp_plane", dial),
                               g.embed("comp_bug", dial, 15)])
    g.preview("turn_preview", [g.embed("turn_bg", dial), g.embed("turn_ball", dial, 0, 6),
                               g.embed("turn_plane", dial, 20)])
    g.preview("acc_preview", [g.embed("acc", dial), g.embed("alt_100", dial, g_bearing(1.5))])


def main():
    compass()
    turn()
    slip()
    gmeter()
    battery()
    lamps()
    field_frame()
    previews()


if __name__ == "__main__":
    main()
