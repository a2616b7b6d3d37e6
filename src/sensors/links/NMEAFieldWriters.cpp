#include "sensors/links/NMEAFieldWriters.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "sensors/wire/NMEA_Parser.h"
#include "util/mathUtils.h"

namespace {

// Ten-thousandths of a minute in a degree.
constexpr long long kMinuteUnitsPerDegree = 60LL * 10000LL;

void appendPrintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendPrintf(std::string& out, const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// Degrees and minutes of one coordinate, then its hemisphere letter.
void fillCoordinate(std::string& out, double value, int degreeDigits, char positive, char negative) {
    if (!std::isfinite(value)) {
        out += ",,";
        return;
    }
    // One rounding of the whole value, so that 59.99996 minutes carry into
    // the next degree instead of reading 60.0000.
    const long long units = std::llround(std::fabs(value) * static_cast<double>(kMinuteUnitsPerDegree));
    const long long degrees = units / kMinuteUnitsPerDegree;
    const long long minuteUnits = units % kMinuteUnitsPerDegree;
    appendPrintf(out, "%0*lld%02lld.%04lld,%c,", degreeDigits, degrees, minuteUnits / 10000, minuteUnits % 10000,
                 value >= 0.0 ? positive : negative);
}

// The magnitude with one decimal, padded to three integer digits after rounding.
void fillMagnitude1Prec(std::string& out, double magnitude) {
    char digits[48];
    const int n = std::snprintf(digits, sizeof digits, "%.1f", magnitude);
    if (n <= 0) return;
    const char* point = std::strchr(digits, '.');
    const int integerDigits = point ? static_cast<int>(point - digits) : n;
    for (int i = integerDigits; i < 3; ++i) out += '0';
    out += digits;
}

} // namespace

double roundHalfAway(double x) {
    // Adding 0 turns the -0 of a small negative value into 0, never written "-0".
    return std::round(x) + 0.0;
}

void fillUTC(std::string& out, int hour, int minute, int second, int millisecond) {
    // A leap second is 60.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || millisecond < 0) {
        out += ',';
        return;
    }
    appendPrintf(out, "%02d%02d%02d.%02d,", hour, minute, second, (millisecond % 1000) / 10);
}

void fillPos(std::string& out, double latitude, double longitude) {
    fillCoordinate(out, latitude, 2, 'N', 'S');
    fillCoordinate(out, longitude, 3, 'E', 'W');
}

void fill3Digits1Prec(std::string& out, double x) {
    if (std::isfinite(x)) {
        if (x < 0.0) out += '-';
        fillMagnitude1Prec(out, std::fabs(x));
    }
    out += ',';
}

void fillCourse(std::string& out, double course, bool nonInteger) {
    if (!std::isfinite(course)) {
        out += ',';
        return;
    }
    const double folded = Angle0to360(course);
    if (nonInteger) {
        fill3Digits1Prec(out, folded);
        return;
    }
    appendPrintf(out, "%03.0f,", roundHalfAway(folded));
}

void fillRounded(std::string& out, double x) {
    if (std::isfinite(x)) appendPrintf(out, "%.0f", roundHalfAway(x));
}

void fillFixed(std::string& out, double x, int decimals) {
    if (std::isfinite(x)) appendPrintf(out, "%.*f", decimals, x);
}

void fillSentenceEnd(std::string& out, const std::string& sentenceEnd) {
    appendPrintf(out, "%02X", static_cast<unsigned>(calculateNMEAChecksum(out)) & 0xFFu);
    out += sentenceEnd;
}

std::string appendNMEAChecksum(const std::string& text) {
    std::string out = text;
    fillSentenceEnd(out, "");
    return out;
}
