// The Dozoze device's own sentence, read through the NMEA parser's hook:
// "$PFBX,pitch,roll,heading,heading offset,altitude,vertical speed,QNH,
// airspeed,acceleration*hh" in degrees, feet, feet per minute, hPa, knots and
// g. The older "FBX" name carries roll before pitch. The checksum is not
// consulted. A field that holds no number (empty, text, beyond the range of
// a double) is kept as NaN, so that what is derived from it stays as it was.
#pragma once

#include <string>
#include <vector>

#include "sensors/wire/IAdditionalParser.h"

class DozOzeParser : public IAdditionalParser {
public:
    static constexpr size_t kFieldCount = 10;

    bool parse(const std::vector<std::string>& fields, bool checksumGood) override;

    double roll = 0.0;  // radians
    double pitch = 0.0; // radians
    double heading = 0.0; // radians, the sum of the two heading fields
    double altitude = 0.0; // metres
    double verticalSpeed = 0.0; // metres per second
    double qnh = 1013.25; // hPa
    double airspeed = 0.0; // knots
    double accelerationX = 0.0; // g
    bool newSentence = false;
};

// The field as a number in the classic format; NaN when it is none.
double dozOzeNumber(const std::string& field);
