// One frame of the 3D view's primary-flight-display overlay, drawn over the
// panel's scene through its canvas: the speed tape with the V-bands and the
// ground and true airspeed read-outs, the bank scale, the track bar, the
// altitude tape with the altimeter setting and the height above ground, the
// vertical-speed bar, the angle-of-attack indexer and the heading text, in
// this order, each behind its switch. It reads the panel's settings,
// textures and frame facts, the sensors, the aircraft's V-speeds, the flight
// plan and the terrain; the one state it leaves behind is the panel's
// turn-rate average. Built and used within one frame.
#pragma once

#include "map3d/FlightDisplayReadings.h"

#include <SColor.h>
#include <rect.h>
#include <vector2d.h>

#include <string>
#include <utility>
#include <vector>

class FlightDisplayCanvas;
class Map3D;
class SensorManager;
namespace units { class UnitConverter; }

class FlightDisplay {
public:
    // now: seconds of the clock the turn-rate window runs on.
    FlightDisplay(Map3D& panel, FlightDisplayCanvas& canvas, double now);
    void draw();

    // The inner rectangle of a tape or bar: shrunk by 8 % of its smaller side.
    static irr::core::rect<int> inner(const irr::core::rect<int>& r);

    static const irr::video::SColor kWhite, kBlack;
    // The least height of the titles' letters, in pixels: a fixed share of the
    // text scale leaves them unreadable on a small screen.
    static constexpr int kMinTitlePixels = 16;

private:
    void speedTape();
    // A box as wide as the tape below `top` with a label over a value; returns its bottom edge.
    int readoutBelow(const irr::core::rect<int>& tape, int top, const std::wstring& label, const std::wstring& value);
    void bankDisplay();
    void trackBar();
    void altitudeTape();
    void verticalSpeedBar();
    void aoaIndexer();
    void headingText();

    // A vertical tape from x left to right over the tapes' height about the
    // centre line, kept inside the panel and drawn; its inner rectangle, and
    // k pixels per unit for a range of units over the inner height.
    struct Tape {
        irr::core::rect<int> rect, in;
        int ih, iw;
        double k;
    };
    // `below`: the height of the read-outs under the tape, which give it up
    // rather than fall off the panel's bottom (the tape shrinks about its middle).
    Tape verticalTape(int left, int right, int range, int below = 0);
    // A tape's number is drawn only where the whole of it reads: inside
    // `within`, and clear of the title, of the value box drawn over it and
    // of a marker box (the terrain reference).
    static bool numberFits(const irr::core::rect<int>& number, const irr::core::rect<int>& within,
                           const irr::core::rect<int>& title, const irr::core::rect<int>& valueBox,
                           const irr::core::rect<int>& marker = irr::core::rect<int>(0, 0, 0, 0));
    // A scale's numbers beside its ticks, each in its rectangle, drawn in the
    // skin font after all the scale's lines: they never overlap them, and the
    // lines then go as one draw instead of one between every two numbers.
    using TickNumbers = std::vector<std::pair<std::wstring, irr::core::rect<int>>>;
    void drawTickNumbers(const TickNumbers& numbers, irr::video::SColor color, const irr::core::rect<int>* clip);
    // The height of a read-out below a tape from x left to right: its label
    // at its title scale (titleScale) over its value.
    int readoutHeight(int left, int right, const std::wstring& label, const std::wstring& value);
    // The value box of a vertical tape from its left edge to `right`, fh high,
    // centred on y, widened to the left and grown in height for the text's size.
    irr::core::rect<int> valueBox(int left, int right, int y, irr::core::dimension2d<int> text) const;
    // A box fh high around a skin-font text of the width, centred on (x, y).
    irr::core::rect<int> centredBox(int x, int y, int textWidth) const;
    // The tick and band lines: roundLineTexture in the colour.
    void line(irr::core::vector2d<int> from, irr::core::vector2d<int> to, int thickness, irr::video::SColor color);
    void pointer(irr::core::vector2d<int> at, irr::core::dimension2d<int> size, float rotation,
                 irr::core::vector2d<float> pivot, irr::video::SColor color);
    std::wstring unitLabel(int quantity) const;
    // A title strip from the top of r down by `height`, or by the title's own
    // height where that is more, so that a clip at r keeps the whole title.
    irr::core::rect<int> titleStrip(const irr::core::rect<int>& r, int height) const;
    // A title in black centred in its strip: at the small scale, or smaller
    // where the text would be wider than `width`, so that no title is cut;
    // `ink`, the rectangle its letters take, is what a tape's scale ticks
    // keep clear of, as its numbers do (empty where no font measures the
    // text); the V-bands and limit lines stay whole under it.
    struct Title {
        std::wstring text;
        irr::core::rect<int> strip, ink;
        irr::core::vector2d<float> scale;
    };
    Title placeTitle(const std::wstring& text, const irr::core::rect<int>& strip, int width);
    // The small scale, or the smaller one at which the text is `width` wide.
    irr::core::vector2d<float> titleScale(const std::wstring& text, int width);
    // The width a title or label may take in a tape or box from x left to
    // right: its width less its rim, as a tall tape's inner rectangle leaves it.
    static int labelRoom(int left, int right);
    void drawTitle(const Title& title, const irr::core::rect<int>* clip);
    // A tape's scale tick, left out where it would run through the title's letters.
    void tapeLine(const Title& title, irr::core::vector2d<int> from, irr::core::vector2d<int> to, int thickness,
                  irr::video::SColor color);
    // Whether a line from `from` to `to` of the thickness runs through the title's letters.
    bool crossesTitle(const Title& title, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                             int thickness);

    Map3D& panel;
    FlightDisplayCanvas& canvas;
    double now;
    SensorManager* sensors;
    const units::UnitConverter* converter;

    // The frame's common quantities: the panel rectangle P, tape width W and height H, centre line yc.
    irr::core::rect<int> P;
    int X0, Y0, w, h;
    double r, W, H;
    int yc;
    // The skin font's line height, the tape margin, the flexible font's scales
    // and the titles' height at their small scale.
    int fh, M, titleHeight;
    irr::core::vector2d<float> S, smallScale, largeScale;
    // Speed and length factors into the pilot's units.
    double speedFactor, altitudeFactor;
};
