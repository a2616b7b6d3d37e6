#include "sensors/links/DozOzeParser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "util/angles.h"
#include "util/units.h"

double dozOzeNumber(const std::string& field) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    const char* p = field.data();
    const char* end = p + field.size();
    while (p < end && *p == ' ') ++p;
    if (p < end && *p == '+') ++p;
    // from_chars would take "inf" and "nan", which the device never means.
    const char* first = p < end && *p == '-' ? p + 1 : p;
    if (first >= end || !((*first >= '0' && *first <= '9') || *first == '.')) return none;
    double value = 0.0;
    if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc()) return none;
    return std::isfinite(value) ? value : none;
}

bool DozOzeParser::parse(const std::vector<std::string>& fields, bool) {
    if (fields.size() < kFieldCount) return false;
    const bool current = fields[0] == "PFBX";
    if (!current && fields[0] != "FBX") return false;
    const double first = dozOzeNumber(fields[1]) / kDegreesPerRadian;
    const double second = dozOzeNumber(fields[2]) / kDegreesPerRadian;
    pitch = current ? first : second;
    roll = current ? second : first;
    heading = (dozOzeNumber(fields[3]) + dozOzeNumber(fields[4])) / kDegreesPerRadian;
    altitude = dozOzeNumber(fields[5]) * kMetresPerFoot;
    verticalSpeed = dozOzeNumber(fields[6]) * kMetresPerSecondPerFootPerMinute;
    qnh = dozOzeNumber(fields[7]);
    airspeed = dozOzeNumber(fields[8]);
    accelerationX = dozOzeNumber(fields[9]);
    newSentence = true;
    return true;
}
