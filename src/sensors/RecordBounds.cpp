#include "sensors/RecordBounds.h"

#include <cmath>
#include <sstream>

#include "sensors/Acceleration_Data.h"
#include "sensors/AircraftBounds.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/Temperature_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "util/angles.h"
#include "util/units.h"

namespace {

using B = AircraftBounds;

// The records' mark of a pressure or temperature not measured yet.
constexpr double kNothingMeasured = -300.0;
// Rounding lets a rotation's entries stray a little past one.
constexpr double kLargestRotationEntry = 1.0 + 1e-6;

std::string named(const char* name, double value) {
    std::ostringstream text;
    text << name << ' ' << value;
    return text.str();
}

} // namespace

namespace record_bounds {

bool altitudeMetres(double m) {
    return B::within(m, B::MIN_ALTITUDE_FEET * kMetresPerFoot, B::MAX_ALTITUDE_FEET * kMetresPerFoot);
}
bool verticalSpeedMps(double v) {
    const double largest = B::MAX_VERTICAL_SPEED_FPM * kMetresPerSecondPerFootPerMinute;
    return B::within(v, -largest, largest);
}
bool airspeedKnots(double v) { return B::within(v, B::MIN_AIRSPEED_KNOTS, B::MAX_AIRSPEED_KNOTS); }
bool groundSpeedKnots(double v) { return B::within(v, 0.0, B::MAX_GROUND_SPEED_KNOTS); }
bool headingDegrees(double v) { return B::within(v, B::MIN_HEADING_DEGREES, B::MAX_HEADING_DEGREES); }
bool turnRateDps(double v) { return B::within(v, -B::MAX_TURN_RATE_DPS, B::MAX_TURN_RATE_DPS); }
bool accelerationMps2(double v) { return B::within(v, -B::MAX_LOAD_MPS2, B::MAX_LOAD_MPS2); }
bool latitudeDegrees(double v) { return B::within(v, -B::MAX_LATITUDE_DEGREES, B::MAX_LATITUDE_DEGREES); }
bool longitudeDegrees(double v) { return B::within(v, B::MIN_LONGITUDE_DEGREES, B::MAX_LONGITUDE_DEGREES); }
bool pressureHpa(double v) { return v == kNothingMeasured || B::within(v, B::MIN_PRESSURE_HPA, B::MAX_PRESSURE_HPA); }
bool temperatureC(double v) { return v == kNothingMeasured || B::within(v, B::MIN_TEMPERATURE_C, B::MAX_TEMPERATURE_C); }
bool rotationEntry(double v) { return B::within(v, -kLargestRotationEntry, kLargestRotationEntry); }
bool bankRadians(double v) {
    return B::within(v, -B::MAX_BANK_DEGREES * kRadiansPerDegree, B::MAX_BANK_DEGREES * kRadiansPerDegree);
}
bool pitchRadians(double v) {
    return B::within(v, -B::MAX_PITCH_DEGREES * kRadiansPerDegree, B::MAX_PITCH_DEGREES * kRadiansPerDegree);
}

std::string refusedValue(ISensorData::Type type, double v) {
    switch (type) {
    case ISensorData::HEADING: return headingDegrees(v) ? std::string() : named("heading", v);
    case ISensorData::ALTITUDE: return altitudeMetres(v) ? std::string() : named("altitude", v);
    case ISensorData::GROUND_SPEED: return groundSpeedKnots(v) ? std::string() : named("ground speed", v);
    case ISensorData::VERTICAL_SPEED: return verticalSpeedMps(v) ? std::string() : named("vertical speed", v);
    case ISensorData::TURN_RATE: return turnRateDps(v) ? std::string() : named("turn rate", v);
    case ISensorData::AIR_SPEED: return airspeedKnots(v) ? std::string() : named("airspeed", v);
    case ISensorData::PRESSURE_INSIDE:
    case ISensorData::PRESSURE_OUTSIDE: return pressureHpa(v) ? std::string() : named("pressure", v);
    case ISensorData::TEMPERATURE_INSIDE:
    case ISensorData::TEMPERATURE_OUTSIDE: return temperatureC(v) ? std::string() : named("temperature", v);
    default: return std::isfinite(v) ? std::string() : named("value", v);
    }
}

std::string refusedValue(const ISensorData& record) {
    switch (record.getType()) {
    case ISensorData::GPS: {
        GPS_Data copy = static_cast<const GPS_Data&>(record);
        return limitFix(copy);
    }
    case ISensorData::ATTITUDE: {
        for (double entry : static_cast<const Attitude_Data&>(record).matrix.m)
            if (!rotationEntry(entry)) return named("attitude entry", entry);
        return {};
    }
    case ISensorData::ACCELERATION: {
        const auto& a = static_cast<const Acceleration_Data&>(record);
        for (double v : {a.x, a.y, a.z})
            if (!accelerationMps2(v)) return named("acceleration", v);
        return {};
    }
    case ISensorData::POSITION: {
        const auto& p = static_cast<const Position_Data&>(record);
        if (!latitudeDegrees(p.latitude)) return named("latitude", p.latitude);
        return longitudeDegrees(p.longitude) ? std::string() : named("longitude", p.longitude);
    }
    case ISensorData::HEADING:
    case ISensorData::ALTITUDE:
    case ISensorData::GROUND_SPEED:
    case ISensorData::VERTICAL_SPEED:
    case ISensorData::TURN_RATE:
    case ISensorData::AIR_SPEED:
    case ISensorData::PRESSURE_INSIDE:
    case ISensorData::PRESSURE_OUTSIDE:
    case ISensorData::TEMPERATURE_INSIDE:
    case ISensorData::TEMPERATURE_OUTSIDE:
        return refusedValue(static_cast<ISensorData::Type>(record.getType()),
                            static_cast<const AOneValueData&>(record).value);
    case ISensorData::EXTENDED_HEADING: {
        // NaN is this record's own "not given".
        const auto& h = static_cast<const ExtendedHeading_Data&>(record);
        for (double v : {double(h.trueHeading), double(h.magneticHeading)})
            if (!std::isnan(v) && !headingDegrees(v)) return named("heading", v);
        return {};
    }
    default:
        return {};
    }
}

std::string refusedAttitude(double pitch, double bank, double heading) {
    if (!pitchRadians(pitch)) return named("pitch (rad)", pitch);
    if (!bankRadians(bank)) return named("bank (rad)", bank);
    return headingDegrees(heading) ? std::string() : named("heading", heading);
}

std::string limitFix(GPS_Data& fix) {
    std::string first;
    const auto check = [&first](uint8_t& available, bool holds, const char* name, double value) {
        if (!available || holds) return;
        available = 0;
        if (first.empty()) first = named(name, value);
    };
    check(fix.positionAvailable, latitudeDegrees(fix.latitude), "latitude", fix.latitude);
    check(fix.positionAvailable, longitudeDegrees(fix.longitude), "longitude", fix.longitude);
    check(fix.altitudeAvailable, altitudeMetres(fix.altitude), "altitude", fix.altitude);
    check(fix.speedAvailable, groundSpeedKnots(fix.groundSpeed), "ground speed", fix.groundSpeed);
    check(fix.groundTrackAvailable, headingDegrees(fix.groundTrack), "track", fix.groundTrack);
    return first;
}

} // namespace record_bounds
