// Whether a record's values are ones an aircraft can have (`AircraftBounds`),
// each kind of value checked here and nowhere else. A link checks what it
// received before the value enters a record or a history; a refused value
// reads as not available. A NaN or an infinity is never within bounds.
#pragma once

#include <string>

#include "sensors/ISensorData.h"

class GPS_Data;

namespace record_bounds {

// Each in the unit its record carries.
bool altitudeMetres(double metres);
bool verticalSpeedMps(double metresPerSecond);
bool airspeedKnots(double knots);
bool groundSpeedKnots(double knots);
bool headingDegrees(double degrees);
bool turnRateDps(double degreesPerSecond);
bool accelerationMps2(double metresPerSecondSquared);
bool latitudeDegrees(double degrees);
bool longitudeDegrees(double degrees);
// -300 is the records' own mark of "nothing measured yet" and passes.
bool pressureHpa(double hPa);
bool temperatureC(double celsius);
// A rotation's entries lie in [-1, 1] (with room for rounding).
bool rotationEntry(double entry);
bool bankRadians(double radians);
bool pitchRadians(double radians);

// The first value of the record outside its bounds, as "<name> <value>",
// or empty when every value holds. Records without such values always hold.
// A fix's fields count only where the fix marks them available.
std::string refusedValue(const ISensorData& record);
// The same for the value of a record holding one value of the type.
std::string refusedValue(ISensorData::Type type, double value);

// The first of an attitude's angles outside its bounds, or empty.
std::string refusedAttitude(double pitchRadians, double bankRadians, double headingDegrees);

// Clears the availability of each field of the fix that lies outside its
// bounds; the name and value of the first such field, or empty.
std::string limitFix(GPS_Data& fix);

} // namespace record_bounds
