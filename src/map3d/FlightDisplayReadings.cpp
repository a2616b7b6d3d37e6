#include "map3d/FlightDisplayReadings.h"

#include "sensors/AOneValueData.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace flight_display {

namespace {

// Below this an airspeed sensor reads noise: the tape stands at 0.
constexpr double kLowestAirspeed = 15.0;
constexpr double kWeekSeconds = 604800.0;

std::wstring number(long value) { return std::to_wstring(value); }

} // namespace

ShownSpeed chooseSpeed(const AOneValueData* airspeed, const AOneValueData* groundSpeed) {
    ShownSpeed shown;
    const bool neverFilled = airspeed && airspeed->value == 0.0 && airspeed->timeStamp == 0;
    if (airspeed && !(neverFilled && groundSpeed)) {
        shown.airspeed = true;
        shown.knots = airspeed->value < kLowestAirspeed ? 0.0 : airspeed->value;
        if (groundSpeed) {
            shown.groundSpeedReadout = true;
            shown.groundSpeedKnots = groundSpeed->value;
        }
    } else if (groundSpeed) {
        shown.knots = groundSpeed->value;
    }
    return shown;
}

int firstMultipleAtOrAbove(double x, int step) { return int(std::ceil(x / step)) * step; }

int vSpeedOffset(int v, int vSpeedKnots, double factor, double k, int ih) {
    const int y = int(k * double(v - int(vSpeedKnots * factor))) + ih / 2;
    return std::clamp(y, 0, std::max(ih, 0));
}

AltitudeText altitudeText(double altitude) {
    const std::wstring text = number(std::lround(altitude * 0.1) * 10);
    if (text.size() > 3 && text[0] != L'-') return {text.substr(0, text.size() - 2), text.substr(text.size() - 2)};
    return {text, L""};
}

std::wstring trueAirspeedText(double knots, double factor) {
    if (knots < 0.0) return L"n/A";
    if (knots < kLowestAirspeed) return L"0";
    return number(std::lround(knots * factor));
}

std::wstring verticalSpeedText(double feetPerMinute, const units::UnitConverter* converter) {
    const long f = std::lround(feetPerMinute);
    if (!converter || converter->defaultUnits[units::VERTICAL_SPEED] == units::FEET_PER_MINUTE)
        return number(std::lround(f * 0.1) * 10);
    const double v = converter->verticalSpeedFromFeetPerMinute(double(f));
    if (std::fabs(v - std::round(v)) < 0.01) return number(std::lround(v));
    return roundToString<wchar_t>(v, 1);
}

int verticalSpeedPointerY(int scaleBottom, int scaleHeight, double feetPerMinute) {
    return int(scaleBottom - scaleHeight / 2.0 - scaleHeight * feetPerMinute / 4000.0);
}

std::wstring verticalSpeedScaleLabel(bool negative, const units::UnitConverter* converter) {
    const double v = converter ? converter->verticalSpeedFromFeetPerMinute(1000.0) : 1000.0;
    const std::wstring digits = number(std::lround(std::fabs(v)));
    return (negative ? L"-" : L"") + digits.substr(0, 1) + L" ";
}

std::wstring eteText(int seconds) {
    // As an unsigned number the unknown time (-1) is no week-short time either.
    if (!(double(uint32_t(seconds)) < kWeekSeconds)) return L"";
    const uint32_t s = uint32_t(seconds);
    const uint32_t minutes = s / 60 + (s % 60 > 30 ? 1 : 0);
    wchar_t text[32];
    std::swprintf(text, 32, L"%02u:%02uh", unsigned(minutes / 60), unsigned(minutes % 60));
    return text;
}

std::wstring legText(const std::string& elementLabel, double lengthNM, int eteSeconds,
                     const units::UnitConverter* converter) {
    std::wstring text;
    if (!elementLabel.empty()) text = convertUtf8ToWString(elementLabel) + L" ";
    if (!(lengthNM > -1e-8)) return text;
    const double length = converter ? converter->distanceFromNauticalMiles(lengthNM) : lengthNM;
    text += length < 10.0 ? roundToString<wchar_t>(length, 1) : number(std::lround(length));
    if (converter) text += converter->getDefaultUnitLabel(units::DISTANCE);
    const std::wstring time = eteText(eteSeconds);
    if (!time.empty()) text += L" " + time;
    return text;
}

HeadingText headingText(const ExtendedHeading_Data* record, int warning, std::optional<double> magneticTrack) {
    HeadingText shown;
    if (record && warning < 2) {
        if (std::isfinite(record->trueHeading)) {
            shown.label = L"True Heading:";
            shown.value = number(std::lround(record->trueHeading));
            return shown;
        }
        if (std::isfinite(record->magneticHeading)) {
            shown.value = number(std::lround(record->magneticHeading));
            return shown;
        }
    }
    if (magneticTrack) {
        shown.label = L"Mag. Track:";
        shown.value = number(std::lround(*magneticTrack));
    }
    return shown;
}

std::optional<AoaIndex> aoaIndex(const AngleOfAttack_Data* record, int warning) {
    if (!record || warning >= 2 || !(record->maxAngle > 0.0f) || !std::isfinite(record->angle)) return std::nullopt;
    const double ratio = double(record->angle) / double(record->maxAngle);
    const double step = std::clamp(ratio * 7.0, 0.0, 6.0);
    return AoaIndex{int(step), ratio};
}

void stepTurnRate(double& average, double& windowStart, double& sum, int& count, double sample, double now) {
    if (now - windowStart > 0.2) {
        average = count > 0 ? sum / count : 0.0;
        windowStart = now;
        sum = sample;
        count = 1;
    } else {
        sum += sample;
        ++count;
    }
}

bool showsTurnArrow(double average) { return std::fabs(average) > 0.35; }

std::wstring turnRateLabel(double average) {
    return roundToString<wchar_t>(std::fabs(average) < 0.01 ? 0.0 : average, 1) + L" \u00b0/s";
}

int deflection(double a, double span, double rate) {
    const long d = std::lround(span * (1.0 - std::exp(-rate * std::fabs(a))));
    return int(a < 0.0 ? -d : d);
}

irr::video::SColor clearanceColor(double clearanceFeet) {
    const long green = std::clamp(std::lround(1.275 * clearanceFeet), 0L, 255L);
    const long red = std::clamp(std::lround((400.0 - clearanceFeet) * 1.275), 0L, 255L);
    return irr::video::SColor(255, irr::u32(red), irr::u32(green), 0);
}

void correctTapeRect(irr::core::rect<irr::s32>& rect, int top, int height, int margin, double ratio) {
    irr::core::rect<irr::s32>& r = rect;
    if (r.UpperLeftCorner.Y < top + margin) {
        const int c = top + margin - r.UpperLeftCorner.Y;
        const int side = int(std::lround(c * ratio));
        r.UpperLeftCorner.X += side;
        r.LowerRightCorner.X -= side;
        r.UpperLeftCorner.Y = top + margin;
        r.LowerRightCorner.Y -= c;
    }
    if (r.LowerRightCorner.Y > top + height - margin) {
        const int c = r.LowerRightCorner.Y - (top + height - margin);
        const int side = int(std::lround(c * ratio));
        r.UpperLeftCorner.X += side;
        r.LowerRightCorner.X -= side;
        r.LowerRightCorner.Y = top + height - margin;
        r.UpperLeftCorner.Y += c;
    }
}

} // namespace flight_display
