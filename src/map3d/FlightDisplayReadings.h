// The readings of the 3D view's flight display overlay as the pilot sees
// them: which speed the tape shows, the texts of the altitude, vertical speed,
// leg and heading, the V-band and clearance positions and colours, the
// angle-of-attack step, the turn-rate average, and the tape rectangles kept
// inside the panel. Pure functions of their arguments, so that every edge of
// them is checked without a screen. Numbers round half away from zero
// (std::lround, as the instruments round).
#pragma once

#include <SColor.h>
#include <rect.h>

#include <optional>
#include <string>

class AOneValueData;
class ExtendedHeading_Data;
class AngleOfAttack_Data;
namespace units { class UnitConverter; }

namespace flight_display {

// What the speed tape shows of the airspeed (type 9) and ground-speed (type 6) records.
struct ShownSpeed {
    double knots = 0.0;
    bool airspeed = false;            // titled "IAS ", else "GS "
    bool groundSpeedReadout = false;  // a ground-speed read-out below the tape
    double groundSpeedKnots = 0.0;
};
// An airspeed record wins unless it was never filled (speed and time stamp 0)
// while a ground speed is there; an airspeed below 15 knots counts as 0.
ShownSpeed chooseSpeed(const AOneValueData* airspeed, const AOneValueData* groundSpeed);

// The first multiple of step at or above x (where a tape's ticks start).
int firstMultipleAtOrAbove(double x, int step);

// The offset from the inner top of a V-speed's mark on a speed tape showing v
// (display units) at k pixels per unit, within 0 ... ih.
int vSpeedOffset(int v, int vSpeedKnots, double factor, double k, int ih);

// The altitude value box: the value in tens, with its last two digits apart
// (tail) when it has more than three characters and is not negative.
struct AltitudeText {
    std::wstring lead, tail;
};
AltitudeText altitudeText(double altitude);

// The true-airspeed read-out: "n/A" below 0, "0" below 15 knots, else rounded in the unit.
std::wstring trueAirspeedText(double knots, double factor);

// The vertical speed's read-out in the unit: tens of ft/min, or the unit's
// value as an integer when within 0.01 of one, else with one decimal.
std::wstring verticalSpeedText(double feetPerMinute, const units::UnitConverter* converter);
// The vertical-speed pointer's row on a scale from scaleBottom up over
// scaleHeight pixels showing -2000 ... 2000 ft/min; not held to the scale.
int verticalSpeedPointerY(int scaleBottom, int scaleHeight, double feetPerMinute);
// The label of a vertical-speed scale line at -1000 (negative) or +1000 ft/min:
// the first character of the rounded magnitude in the unit, "-" before a negative one, " " after.
std::wstring verticalSpeedScaleLabel(bool negative, const units::UnitConverter* converter);

// "HH:MMh" of a time to go rounded to the minute (above 30 s up); empty for an
// unknown time (negative) or one of a week or more.
std::wstring eteText(int seconds);
// The leg information: the element's label and " " (when given), then the
// length in the distance unit (one decimal below 10) with the unit's label
// and the time to go; a length of -1e-8 or less leaves out length and time.
std::wstring legText(const std::string& elementLabel, double lengthNM, int eteSeconds,
                     const units::UnitConverter* converter);

// The heading text's label and value.
struct HeadingText {
    std::wstring label = L"Mag. Heading:", value = L"n/A";
};
// record: the extended-heading record (null without one) and its source's
// warning; magneticTrack: known only while the magnetic variation is available.
HeadingText headingText(const ExtendedHeading_Data* record, int warning, std::optional<double> magneticTrack);

// The angle-of-attack step (0 ... 6) and the pointer's share of the height;
// none when the indexer is hidden (no record, a warning of 2 or more, a
// maximum angle of 0 or less).
struct AoaIndex {
    int image = 0;
    double ratio = 0.0;
};
std::optional<AoaIndex> aoaIndex(const AngleOfAttack_Data* record, int warning);

// One sample of the turn rate at `now` (seconds): after more than 0.2 s the
// window closes into the average and a new one starts with the sample.
void stepTurnRate(double& average, double& windowStart, double& sum, int& count, double sample, double now);
// A turn arrow is drawn above 0.35 degrees per second either way.
bool showsTurnArrow(double average);
// The turn-rate text: one decimal (0 below 0.01 either way) and " °/s".
std::wstring turnRateLabel(double average);

// How fast the lateral-acceleration marks leave the middle, and the turn-rate
// marker (a quarter of the inner width at 3 degrees per second).
constexpr double kLateralRate = 1.732875;
constexpr double kTurnRateRate = 0.23105;

// sign(a) (+1 for 0) x round(span x (1 - e^(-rate x |a|))): how far an
// indicator leaves the middle for a value a.
int deflection(double a, double span, double rate);

// The clearance colour of the terrain reference: red at 0 ft and below,
// yellow at 200 ft, green from 400 ft.
irr::video::SColor clearanceColor(double clearanceFeet);

// Keeps a vertical tape between top + margin and top + height - margin,
// narrowing it by round(cut x ratio) on each side for each cut.
void correctTapeRect(irr::core::rect<irr::s32>& rect, int top, int height, int margin, double ratio);

} // namespace flight_display
