#include "sensors/gdl90/StratuxAHRSMessage.h"

#include <iostream>

#include "sensors/AircraftBounds.h"
#include "sensors/gdl90/GDL90Bytes.h"
#include "util/units.h"

namespace {
constexpr double DEGREES_PER_LSB = 0.1; // roll, pitch, heading; the yaw rate in degrees/s
constexpr double SLIP_SKID_PER_LSB = 0.01;
constexpr double G_LOAD_PER_LSB = 0.981; // m/s^2: tenths of g
constexpr double KNOTS_PER_LSB = 1.0;
constexpr double PRESSURE_ALTITUDE_OFFSET = 1524.1524; // m: 5000.5 ft
constexpr double VERTICAL_SPEED_PER_LSB = kMetresPerSecondPerFootPerMinute; // m/s: feet per minute
constexpr double FEET_PER_MINUTE_PER_LSB = 1.0;
} // namespace

void StratuxAHRSMessage::readFromRaw(const uint8_t* m) {
    constexpr uint16_t NO_VALUE = GDL90Bytes::NO_VALUE_SIGNED;
    roll = GDL90Bytes::marked(m + 4, NO_VALUE, DEGREES_PER_LSB, rollValid);
    pitch = GDL90Bytes::marked(m + 6, NO_VALUE, DEGREES_PER_LSB, pitchValid);
    heading = GDL90Bytes::marked(m + 8, NO_VALUE, DEGREES_PER_LSB, headingValid);
    slipSkid = GDL90Bytes::marked(m + 10, NO_VALUE, SLIP_SKID_PER_LSB, slipSkidValid);
    yawRate = GDL90Bytes::marked(m + 12, NO_VALUE, DEGREES_PER_LSB, yawRateValid);
    gLoad = GDL90Bytes::marked(m + 14, NO_VALUE, G_LOAD_PER_LSB, gLoadValid);
    indicatedAirspeed = GDL90Bytes::marked(m + 16, NO_VALUE, KNOTS_PER_LSB, indicatedAirspeedValid);
    // The field holds feet plus 5000.5; 0xFFFF marks no altitude, 0x7FFF is a value.
    pressureAltitude = GDL90Bytes::marked(m + 18, GDL90Bytes::NO_VALUE_UNSIGNED, kMetresPerFoot,
                                          pressureAltitudeValid);
    if (pressureAltitudeValid) pressureAltitude -= PRESSURE_ALTITUDE_OFFSET;
    verticalSpeed = GDL90Bytes::marked(m + 20, NO_VALUE, VERTICAL_SPEED_PER_LSB, verticalSpeedValid);

    // A value no aircraft can have is no value either.
    using B = AircraftBounds;
    roll = B::limitMagnitude(roll, rollValid, B::MAX_BANK_DEGREES);
    pitch = B::limitMagnitude(pitch, pitchValid, B::MAX_PITCH_DEGREES);
    heading = B::limit(heading, headingValid, B::MIN_HEADING_DEGREES, B::MAX_HEADING_DEGREES);
    slipSkid = B::limitMagnitude(slipSkid, slipSkidValid, B::MAX_SLIP_DEGREES);
    yawRate = B::limitMagnitude(yawRate, yawRateValid, B::MAX_TURN_RATE_DPS);
    gLoad = B::limitMagnitude(gLoad, gLoadValid, B::MAX_LOAD_MPS2);
    indicatedAirspeed = B::limit(indicatedAirspeed, indicatedAirspeedValid, B::MIN_AIRSPEED_KNOTS, B::MAX_AIRSPEED_KNOTS);
    B::limit(pressureAltitude / kMetresPerFoot, pressureAltitudeValid, B::MIN_ALTITUDE_FEET,
             B::MAX_ALTITUDE_FEET);
    if (!pressureAltitudeValid) pressureAltitude = 0.0;
    B::limitMagnitude(GDL90Bytes::sbe16(m + 20) * FEET_PER_MINUTE_PER_LSB, verticalSpeedValid,
                      B::MAX_VERTICAL_SPEED_FPM);
    if (!verticalSpeedValid) verticalSpeed = 0.0;
}

void StratuxAHRSMessage::print() const {
    std::cout << "StratuxAHRSMessage:\n"
              << "\t roll: " << roll << " rollValid: " << rollValid << "\n"
              << "\t pitch: " << pitch << " pitchValid: " << pitchValid << "\n"
              << "\t heading: " << heading << " headingValid: " << headingValid << "\n"
              << "\t slipSkid: " << slipSkid << " slipSkidValid: " << slipSkidValid << "\n"
              << "\t yawRate: " << yawRate << " yawRateValid: " << yawRateValid << "\n"
              << "\t gLoad: " << gLoad << " gLoadValid: " << gLoadValid << "\n"
              << "\t indicatedAirspeed: " << indicatedAirspeed << " indicatedAirspeedValid: " << indicatedAirspeedValid
              << "\n"
              << "\t pressureAltitude: " << pressureAltitude << " pressureAltitudeValid: " << pressureAltitudeValid
              << "\n"
              << "\t verticalSpeed: " << verticalSpeed << " verticalSpeedValid: " << verticalSpeedValid << std::endl;
}
