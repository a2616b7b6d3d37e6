// Probes of the demo cockpit page on the X screen (1280 x 720): a capture of
// the program's window, where each gauge of the page's grid draws, and
// whether the horizon, the needles, the other instruments and the map's own
// ship show a moment of a flight, or the no-data marking. The cockpit's
// end-to-end tests share them.
#pragma once

#include "gdl90-flight/FlightState.h"
#include "support/WindowPixels.h"
#include "util/mathUtils.h"

// gtest before X11, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cockpit_probes {

inline constexpr double kRadiansPerDegree = 0.017453292519943295;
// The whole virtual screen: each gauge of the three columns beside the map gets a dial of some 213 pixels.
inline constexpr unsigned int kWidth = 1280, kHeight = 720;
// The page's grid as the demo set-up writes it: three columns and three rows on the left half; on the
// right half a row of one-value fields above the map.
inline constexpr double kColumns[] = {0.0, 0.166667, 0.333333, 0.5};
inline constexpr double kRows[] = {0.0, 0.333333, 0.666667, 1.0};

struct Rgb {
    int r, g, b;
};

inline bool near(Rgb a, Rgb b, int tolerance = 16) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline bool bright(Rgb c) { return c.r > 190 && c.g > 190 && c.b > 190; }
inline const Rgb kSky{40, 120, 220};
inline const Rgb kGround{130, 80, 35};

// One capture of the program's window (of the whole screen unless a size is given); black outside it.
class WindowCapture {
public:
    WindowCapture(Display* display, Window window, int width = static_cast<int>(kWidth),
                  int height = static_cast<int>(kHeight))
        : width(width), height(height), pixels(windowPixels(display, window, 0, 0, width, height)) {}
    bool valid() const { return !pixels.empty(); }
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return Rgb{0, 0, 0};
        return rgb(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    }
    int count(int x, int y, int half, const std::function<bool(Rgb)>& pred) const {
        int n = 0;
        for (int j = y - half; j <= y + half; ++j)
            for (int i = x - half; i <= x + half; ++i) n += pred(at(i, j)) ? 1 : 0;
        return n;
    }
    // Pixels of the rectangle, clipped to the capture, for which the test holds.
    template <class Test>
    int count(const irr::core::rect<int>& r, Test test) const {
        int n = 0;
        for (int y = std::max(0, r.UpperLeftCorner.Y); y < std::min(height, r.LowerRightCorner.Y); ++y)
            for (int x = std::max(0, r.UpperLeftCorner.X); x < std::min(width, r.LowerRightCorner.X); ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    void save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (const uint32_t p : pixels)
            out.put(static_cast<char>(p >> 16)).put(static_cast<char>(p >> 8)).put(static_cast<char>(p));
    }

private:
    static Rgb rgb(uint32_t p) {
        return Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    int width, height;
    std::vector<uint32_t> pixels;
};

// Where a round gauge of the page draws: the square centred in its cell.
struct Gauge {
    double cx, cy, radius;
    // The point `radius` fraction of the dial radius from the centre, `angle` degrees clockwise from 12 o'clock.
    std::pair<int, int> point(double angle, double fraction) const {
        const double a = angle * kRadiansPerDegree;
        return {static_cast<int>(std::lround(cx + fraction * radius * std::sin(a))),
                static_cast<int>(std::lround(cy - fraction * radius * std::cos(a)))};
    }
    int brightNear(const WindowCapture& s, double angle, double fraction) const {
        const auto [x, y] = point(angle, fraction);
        return s.count(x, y, 3, bright);
    }
};

// A cell of the page in shares of the width and of the panel band, which ends
// one recommended button height above the bottom.
inline irr::core::rect<int> cellOf(double left, double top, double right, double bottom) {
    const int button = static_cast<int>(std::lround(0.049410625 * std::sqrt(double(kWidth) * kHeight)));
    const double bandHeight = kHeight - button;
    return irr::core::rect<int>(static_cast<int>(left * kWidth), static_cast<int>(top * bandHeight),
                                static_cast<int>(right * kWidth), static_cast<int>(bottom * bandHeight));
}

// The map on the right half, below the row of one-value fields, which ends with the glide information,
// and above the vertical profile across the foot of the right half.
inline constexpr double kFieldRowBottom = 0.14, kMapBottom = 0.75;
inline irr::core::rect<int> mapCell() { return cellOf(0.5, kFieldRowBottom, 1.0, kMapBottom); }
inline irr::core::rect<int> profileCell() { return cellOf(0.5, kMapBottom, 1.0, 1.0); }

inline Gauge gaugeInCell(int column, int row) {
    const irr::core::rect<int> square =
        makeQuadratic(cellOf(kColumns[column], kRows[row], kColumns[column + 1], kRows[row + 1]));
    const int w = square.getWidth();
    return Gauge{static_cast<double>(square.UpperLeftCorner.X + static_cast<int>(0.5 * w)),
                 static_cast<double>(square.UpperLeftCorner.Y + static_cast<int>(0.5 * w)),
                 static_cast<int>(0.839344262295082 * w) / 2.0};
}

// One moment of the flight and what the gauges must show for it.
struct Moment {
    const char* name;
    FlightState state;
    double hundredsAngle, thousandsAngle;  // altimeter
    double speedAngle;                     // 20 + 320 * (v - 50) / 160 on the 50..210 kt dial
    double verticalSpeedAngle;
};

inline bool northMark(Rgb c) { return c.r < 90 && c.g > 140 && c.b > 190; }
inline bool dark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }

// The page's other instruments: compass card, turn coordinator, g-meter and slip strip.
inline bool otherGaugesShow(const WindowCapture& s, const Moment& m, const Moment& other, std::string* why) {
    const Gauge compass = gaugeInCell(1, 1), turn = gaugeInCell(0, 1), gMeter = gaugeInCell(0, 2);
    auto fail = [&](const std::string& what, int on, int off) {
        *why = what + ": " + std::to_string(on) + " pixels where expected, " + std::to_string(off) + " at the other moment's";
        return false;
    };
    // The card turns so that the heading stands at the top: north lies at minus the heading.
    const auto [nx, ny] = compass.point(-m.state.headingDegrees, 0.695);
    const auto [ox, oy] = compass.point(-other.state.headingDegrees, 0.695);
    if (s.count(nx, ny, 4, northMark) < 3 || s.count(ox, oy, 4, northMark) > 0)
        return fail("compass north mark", s.count(nx, ny, 4, northMark), s.count(ox, oy, 4, northMark));
    // The wings bank 20 degrees at 3 degrees per second: the right wing below 3 o'clock in a right turn.
    const double wing = m.state.yawRateDegreesPerSecond > 0 ? 110.0 : 70.0;
    const int wingOn = turn.brightNear(s, wing, 0.45), wingOff = turn.brightNear(s, 180.0 - wing, 0.45);
    if (wingOn < 6 || wingOff > 2) return fail("turn coordinator wings", wingOn, wingOff);
    // The ball, 0.47 of the dial radius below the centre, off centre with the slip.
    auto ballX = [&](const Moment& moment) {
        const double q = std::sin(moment.state.slipSkidDegrees * kRadiansPerDegree);
        const double o = 0.3359 * (1.0 - std::exp(-1.732875 * std::fabs(q)));
        const double w = 2.0 * turn.radius / 0.839344262295082;
        return static_cast<int>(std::lround(turn.cx + (q < 0 ? -o : o) * w));
    };
    const int ballY = static_cast<int>(std::lround(turn.cy + 0.469 * turn.radius));
    const int ballOn = s.count(ballX(m), ballY, 2, dark), ballOff = s.count(ballX(other), ballY, 2, dark);
    if (ballOn < 15 || ballOff > 3) return fail("turn coordinator ball", ballOn, ballOff);
    // The g needle at -(90 - 27 g) degrees.
    auto needle = [](const Moment& moment) { return 27.0 * loadFactor(moment.state) - 90.0; };
    const int gOn = gMeter.brightNear(s, needle(m), 0.45), gOff = gMeter.brightNear(s, needle(other), 0.45);
    if (gOn < 12 || gOff > 4) return fail("g-meter needle", gOn, gOff);
    const irr::core::rect<int> strip = cellOf(0.166667, 0.79, 0.5, 0.98);
    const int height = std::min(strip.getHeight(), static_cast<int>(strip.getWidth() * 142.0 / 747.0));
    // The slip marker (white) along the upper edge, moved by half the strip width times the slip share.
    auto slipX = [&](const Moment& moment) {
        const double x = std::sin(moment.state.slipSkidDegrees * kRadiansPerDegree);
        const double q = x / std::sqrt(x * x + 1.0);
        return strip.UpperLeftCorner.X + strip.getWidth() / 2 + static_cast<int>(0.5 * strip.getWidth() * q);
    };
    const int y = (strip.UpperLeftCorner.Y + strip.LowerRightCorner.Y) / 2 - height / 2 + 4;
    const int markOn = s.count(slipX(m), y, 2, bright), markOff = s.count(slipX(other), y, 2, bright);
    if (markOn < 10 || markOff > 3) return fail("slip strip slip marker", markOn, markOff);
    return true;
}

// Sky above and ground below the horizon line, which turns counter-clockwise
// with a right bank and slides down with nose-up pitch (e = 0.76 of the dial per 90 degrees).
inline bool horizonShows(const WindowCapture& s, const Gauge& g, const FlightState& state, std::string* why) {
    const double roll = state.rollDegrees * kRadiansPerDegree;
    const double e = static_cast<int>(0.76 * static_cast<int>(2 * g.radius));
    const double shift = state.pitchDegrees / 90.0 * e;
    const double lineX = g.cx + std::sin(roll) * shift, lineY = g.cy + std::cos(roll) * shift;
    const double upX = -std::sin(roll), upY = -std::cos(roll);
    int checked = 0;
    int sky = 0;
    // The probe places were chosen for a dial radius of 95 pixels.
    const double k = g.radius / 95.0;
    for (int px : {-55, -45, -35, 35, 45, 55}) {
        for (int py : {-40, -30, -18, 18, 30, 40}) {
            const double dx = k * px, dy = k * py;
            const double x = g.cx + dx, y = g.cy + dy;
            if (std::hypot(dx, dy) > 0.68 * g.radius) continue;  // under the roll ring
            const double above = (x - lineX) * upX + (y - lineY) * upY;
            // Not on the line itself, nor on the pitch ladder (within 0.16 of the dial either side
            // of the middle, along the line); |dy| >= 18 misses the aircraft symbol.
            const double along = (x - lineX) * std::cos(roll) - (y - lineY) * std::sin(roll);
            if (std::fabs(above) < 8 || std::fabs(along) < 0.32 * g.radius) continue;
            const Rgb c = s.at(static_cast<int>(x), static_cast<int>(y));
            if (!near(c, above > 0 ? kSky : kGround)) {
                *why = "horizon at (" + std::to_string(dx) + ", " + std::to_string(dy) + ") is " + std::to_string(c.r) +
                       "," + std::to_string(c.g) + "," + std::to_string(c.b) + ", expected " + (above > 0 ? "sky" : "ground");
                return false;
            }
            ++checked;
            sky += above > 0 ? 1 : 0;
        }
    }
    if (checked < 6 || sky == 0 || sky == checked) *why = "too few horizon probes on both sides";
    return checked >= 6 && sky > 0 && sky < checked;
}

// The bank the attitude indicator shows, degrees, right wing down positive: the
// slope of the line fitted through the sky-ground boundary, found in each
// column of the dial inside the roll ring as the one place where sky meets
// ground within a few pixels (the aircraft symbol, the ladder's marks and the
// edges' blending are neither). NaN when the boundary shows on too few columns
// either side of the centre.
inline double shownBank(const WindowCapture& s, const Gauge& g) {
    const int reach = static_cast<int>(0.66 * g.radius);
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    int left = 0, right = 0;
    for (int dx = -reach; dx <= reach; ++dx) {
        const int x = static_cast<int>(std::lround(g.cx)) + dx;
        const int half = static_cast<int>(std::sqrt(double(reach) * reach - double(dx) * dx));
        constexpr int kNoSky = -(1 << 20);
        int lastSky = kNoSky, found = 0;
        double at = 0;
        for (int dy = -half; dy <= half; ++dy) {
            const Rgb c = s.at(x, static_cast<int>(std::lround(g.cy)) + dy);
            if (near(c, kSky)) {
                lastSky = dy;
            } else if (near(c, kGround)) {
                if (dy - lastSky <= 5) {
                    at = 0.5 * (lastSky + dy);
                    ++found;
                }
                lastSky = kNoSky;
            }
        }
        if (found != 1) continue;
        n += 1;
        sx += dx;
        sy += at;
        sxx += double(dx) * dx;
        sxy += dx * at;
        (dx < 0 ? left : right) += std::abs(dx) > 0.3 * g.radius ? 1 : 0;
    }
    if (left < 8 || right < 8) return std::nan("");
    // Screen y grows downwards: a right bank raises the line's right end.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return -std::atan(slope) / kRadiansPerDegree;
}

// The heading the compass card shows, degrees: the card turns so that the
// heading stands at the top, so its north mark lies at minus the heading. The
// mark's place is the middle of the directions where most of it shows; NaN
// when it does not show.
inline double shownHeading(const WindowCapture& s, const Gauge& compass) {
    int best = 0, bestAngle = 0;
    std::vector<int> counts(360);
    for (int angle = 0; angle < 360; ++angle) {
        const auto [x, y] = compass.point(angle, 0.695);
        counts[angle] = s.count(x, y, 3, northMark);
        if (counts[angle] > best) best = counts[angle], bestAngle = angle;
    }
    if (best < 3) return std::nan("");
    double sum = 0, weight = 0;
    for (int d = -20; d <= 20; ++d) {
        const int c = counts[(bestAngle + d + 360) % 360];
        sum += d * c;
        weight += c;
    }
    return std::fmod(720.0 - (bestAngle + sum / weight), 360.0);
}

// The smaller angle between two headings, degrees.
inline double headingDifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// The map follows the own ship north-up: its gold arrow sits at the map's centre,
// pointing along the heading, and not along the other moment's.
inline bool ownShipShows(const WindowCapture& s, const Moment& m, const Moment& other, std::string* why) {
    const irr::core::rect<int> map = mapCell();
    const double cx = 0.5 * (map.UpperLeftCorner.X + map.LowerRightCorner.X);
    const double cy = 0.5 * (map.UpperLeftCorner.Y + map.LowerRightCorner.Y);
    const double side = 0.09 * std::min(map.getWidth(), map.getHeight());  // the demo's "planeSize"
    auto gold = [](Rgb c) { return c.r > 200 && c.g > 170 && c.g < 235 && c.b < 80; };
    auto goldAlong = [&](double heading) {
        const double a = heading * kRadiansPerDegree;
        return s.count(static_cast<int>(std::lround(cx + 0.3 * side * std::sin(a))),
                       static_cast<int>(std::lround(cy - 0.3 * side * std::cos(a))), 2, gold);
    };
    const int on = goldAlong(m.state.headingDegrees), off = goldAlong(other.state.headingDegrees);
    const int centre = s.count(static_cast<int>(cx), static_cast<int>(cy), 2, gold);
    if (on < 12 || off > 2 || centre < 12) {
        *why = "own ship: " + std::to_string(on) + " gold pixels along the heading, " + std::to_string(off) +
               " along the other moment's, " + std::to_string(centre) + " at the map's centre";
        return false;
    }
    return true;
}

// The stopped flight on the map: the arrow dimmed grey where the aircraft was last, no gold
// left, and the red box with the position's age just below it.
inline bool ownShipMarked(const WindowCapture& s, std::string* why) {
    const irr::core::rect<int> map = mapCell();
    const int cx = static_cast<int>(0.5 * (map.UpperLeftCorner.X + map.LowerRightCorner.X));
    const int cy = static_cast<int>(0.5 * (map.UpperLeftCorner.Y + map.LowerRightCorner.Y));
    const double side = 0.09 * std::min(map.getWidth(), map.getHeight());  // the demo's "planeSize"
    auto gold = [](Rgb c) { return c.r > 200 && c.g > 170 && c.g < 235 && c.b < 80; };
    auto grey = [](Rgb c) { return near(c, Rgb{0x8c, 0x8c, 0x8c}, 12); };
    auto red = [](Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; };
    const int goldLeft = s.count(cx, cy, 8, gold), greyArrow = s.count(cx, cy, 2, grey);
    const int below = static_cast<int>(std::lround(cy + 0.7 * side)) + 12;
    const int box = s.count(cx, below, 10, red);
    if (goldLeft > 2 || greyArrow < 12 || box < 60) {
        *why = "own ship: " + std::to_string(goldLeft) + " gold and " + std::to_string(greyArrow) +
               " grey pixels at the map's centre, " + std::to_string(box) + " red pixels of the marking below it";
        return false;
    }
    return true;
}

// The flight plan's course on the map: of the points at the fractions of the
// screen line from (x0, y0) to (x1, y1), how many have its magenta within two pixels.
inline int courseAlong(const WindowCapture& s, int x0, int y0, int x1, int y1, const std::vector<double>& fractions) {
    auto magenta = [](Rgb c) { return near(c, Rgb{255, 64, 255}, 40); };
    int n = 0;
    for (double f : fractions) {
        const int x = x0 + static_cast<int>(std::lround(f * (x1 - x0))), y = y0 + static_cast<int>(std::lround(f * (y1 - y0)));
        n += s.count(x, y, 2, magenta) > 0 ? 1 : 0;
    }
    return n;
}
// From beyond the own ship's symbol and the labels beside it up to the target.
inline const std::vector<double> kAlongTheCourse{0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95};

// True when the horizon, the altimeter, the airspeed and the vertical speed
// show the moment; the other moment's needle places must be dark.
inline bool primaryGaugesShow(const WindowCapture& s, const Moment& m, const Moment& other, std::string* why) {
    const Gauge attitude = gaugeInCell(1, 0), altimeter = gaugeInCell(2, 0), speed = gaugeInCell(0, 0),
                verticalSpeed = gaugeInCell(2, 1);
    if (!horizonShows(s, attitude, m.state, why)) return false;
    struct Needle {
        const char* what;
        const Gauge& gauge;
        double angle, otherAngle, fraction;
    } needles[] = {
        {"altimeter hundreds", altimeter, m.hundredsAngle, other.hundredsAngle, 0.55},
        {"altimeter thousands", altimeter, m.thousandsAngle, other.thousandsAngle, 0.4},
        {"airspeed", speed, m.speedAngle, other.speedAngle, 0.3},  // inside the numbers
        {"vertical speed", verticalSpeed, m.verticalSpeedAngle, other.verticalSpeedAngle, 0.55},
    };
    for (const Needle& n : needles) {
        const int on = n.gauge.brightNear(s, n.angle, n.fraction);
        const int off = n.gauge.brightNear(s, n.otherAngle, n.fraction);
        if (on < 12 || off > 4) {
            *why = std::string(n.what) + ": " + std::to_string(on) + " bright pixels at " + std::to_string(n.angle) +
                   " degrees, " + std::to_string(off) + " at " + std::to_string(n.otherAngle);
            return false;
        }
    }
    return true;
}

// True when every gauge shows the moment; the other moment's needle places must be dark.
inline bool cockpitShows(const WindowCapture& s, const Moment& m, const Moment& other, std::string* why) {
    return primaryGaugesShow(s, m, other, why) && otherGaugesShow(s, m, other, why) && ownShipShows(s, m, other, why);
}

// The no-data marking: a red band across the middle of each gauge. The
// gauges of the page that do not show it, by name.
inline std::vector<std::string> unmarkedGauges(const WindowCapture& s) {
    auto red = [](Rgb c) { return c.r > 150 && c.g < 50 && c.b < 50; };
    struct Place {
        const char* what;
        int x, y;
    };
    std::vector<Place> places;
    const char* names[3][3] = {{"airspeed", "attitude", "altimeter"},
                               {"turn coordinator", "compass", "vertical speed"},
                               {"g-meter", nullptr, nullptr}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (!names[row][column]) continue;
            const Gauge g = gaugeInCell(column, row);
            places.push_back({names[row][column], static_cast<int>(g.cx - 0.9 * g.radius), static_cast<int>(g.cy)});
        }
    const irr::core::rect<int> strip = cellOf(0.166667, 0.79, 0.5, 0.98);
    places.push_back({"slip strip", strip.UpperLeftCorner.X + 8, (strip.UpperLeftCorner.Y + strip.LowerRightCorner.Y) / 2});
    std::vector<std::string> unmarked;
    for (const Place& p : places)
        if (s.count(p.x, p.y, 2, red) < 20) unmarked.push_back(p.what);
    return unmarked;
}
inline constexpr size_t kMarkableGauges = 8;

inline bool allGaugesMarked(const WindowCapture& s, std::string* why) {
    const std::vector<std::string> unmarked = unmarkedGauges(s);
    if (!unmarked.empty()) *why = unmarked.front() + " not marked";
    return unmarked.empty();
}

inline FlightState stateOf(double roll, double pitch, double feet, double knots, double fpm) {
    FlightState s;
    s.latitude = 47.26;
    s.longitude = 11.35;
    s.altitudeFeet = feet;
    s.verticalSpeedFpm = fpm;
    s.groundSpeedKnots = knots;
    s.indicatedAirspeedKnots = knots;
    s.rollDegrees = roll;
    s.pitchDegrees = pitch;
    s.trackDegrees = s.headingDegrees = 90;
    return s;
}

}  // namespace cockpit_probes
