#include "sensors/gdl90/TrafficGDL90Message.h"

#include <cmath>
#include <iostream>

#include "sensors/AircraftBounds.h"
#include "sensors/gdl90/GDL90Bytes.h"
#include "util/units.h"

namespace {

const double kDegreesPerLsb = 2.14576721191406e-5; // 180 / 2^23
constexpr int MAX_ADDRESS_TYPE = 6;                // "other"; higher values are reserved
constexpr unsigned NO_ALTITUDE = 0xFFF;
constexpr double ALTITUDE_FEET_PER_LSB = 25.0;
constexpr double ALTITUDE_OFFSET_FEET = 1000.0; // the raw 0 is -1000 ft
constexpr uint8_t MISC_TRACK_TYPE_MASK = 0x03;  // what the track field holds
constexpr uint8_t MISC_EXTRAPOLATED_BIT = 0x04;
constexpr uint8_t MISC_AIRBORNE_BIT = 0x08;
constexpr unsigned NO_VELOCITY = 0xFFF;
constexpr unsigned NO_VERTICAL_SPEED = 0x800;
constexpr double VERTICAL_SPEED_PER_LSB = 0.32512; // m/s: 64 ft/min
constexpr double VERTICAL_SPEED_FPM_PER_LSB = 64.0;
constexpr double TRACK_DEGREES_PER_LSB = 360.0 / 256.0;

} // namespace

void TrafficGDL90Message::readFromRaw(const uint8_t* m) {
    trafficAlertStatus = (m[1] >> 4) == 1;
    addressType = m[1] & 0x0F;
    if (addressType > MAX_ADDRESS_TYPE) addressType = MAX_ADDRESS_TYPE;
    address = GDL90Bytes::be24(m + 2);

    const int32_t rawLatitude = GDL90Bytes::sbe24(m + 5);
    const int32_t rawLongitude = GDL90Bytes::sbe24(m + 8);
    navigationIntegrityCategory = static_cast<uint8_t>(m[13] >> 4);
    navigationAccuracyCategoryPosition = static_cast<uint8_t>(m[13] & 0x0F);
    pos.latitude = rawLatitude * kDegreesPerLsb;
    pos.longitude = rawLongitude * kDegreesPerLsb;
    // A latitude beyond the poles is no position: plotted, it would wrap to a
    // real place on the far side of the globe.
    posAvail = (rawLatitude != 0 || rawLongitude != 0 || navigationIntegrityCategory != 0) &&
               std::fabs(pos.latitude) <= 90.0;

    const unsigned rawAltitude = 16u * m[11] + (m[12] >> 4);
    altitudeValid = rawAltitude != NO_ALTITUDE;
    pressureAltitude = altitudeValid
                           ? (ALTITUDE_FEET_PER_LSB * rawAltitude - ALTITUDE_OFFSET_FEET) * kMetresPerFoot
                           : 0.0;
    miscId = m[12] & MISC_TRACK_TYPE_MASK;
    isExtrapolated = (m[12] & MISC_EXTRAPOLATED_BIT) != 0;
    isAirborne = (m[12] & MISC_AIRBORNE_BIT) != 0;

    const unsigned rawVelocity = 16u * m[14] + (m[15] >> 4);
    velocityAvailable = rawVelocity != NO_VELOCITY;
    velocity = AircraftBounds::limit(rawVelocity, velocityAvailable, 0.0, AircraftBounds::MAX_GROUND_SPEED_KNOTS);

    const unsigned rawVertical = (m[15] & 0x0Fu) << 8 | m[16];
    verticalSpeedAvailable = rawVertical != NO_VERTICAL_SPEED;
    const int signedVertical = (rawVertical & 0x800) ? static_cast<int>(rawVertical) - 0x1000
                                                     : static_cast<int>(rawVertical);
    // The reserved codes and the clamped end values lie beyond the bound.
    AircraftBounds::limitMagnitude(signedVertical * VERTICAL_SPEED_FPM_PER_LSB, verticalSpeedAvailable,
                                   AircraftBounds::MAX_VERTICAL_SPEED_FPM);
    verticalSpeed = verticalSpeedAvailable ? signedVertical * VERTICAL_SPEED_PER_LSB : 0.0;

    track = m[17] * TRACK_DEGREES_PER_LSB;
    emitterCategory = m[18];
    callSign = GDL90Bytes::text(m + 19, 8);
    emergencyPriorityCode = static_cast<uint8_t>(m[27] >> 4);
}

void TrafficGDL90Message::print() const {
    std::cout << "TrafficGDL90Message:\n"
              << "\t trafficAlertStatus: " << trafficAlertStatus << "\n"
              << "\t address: " << address << "\n"
              << "\t pos: " << pos.longitude << ", " << pos.latitude << " posAvail: " << posAvail << "\n"
              << "\t pressureAltitude: " << pressureAltitude << " altitudeValid: " << altitudeValid << "\n"
              << "\t miscId: " << miscId << "\n"
              << "\t isExtrapolated: " << isExtrapolated << "\n"
              << "\t isAirborne: " << isAirborne << "\n"
              << "\t navigationIntegrityCategory: " << int(navigationIntegrityCategory) << "\n"
              << "\t navigationAccuracyCategoryPosition: " << int(navigationAccuracyCategoryPosition) << "\n"
              << "\t velocity: " << velocity << ", velocityAvailable: " << velocityAvailable << "\n"
              << "\t verticalSpeed: " << verticalSpeed << ", verticalSpeedAvailable: " << verticalSpeedAvailable << "\n"
              << "\t track: " << track << "\n"
              << "\t emitterCategory: " << int(emitterCategory) << "\n"
              << "\t callSign: " << callSign << "\n"
              << "\t emergencyPriorityCode: " << int(emergencyPriorityCode) << std::endl;
}
