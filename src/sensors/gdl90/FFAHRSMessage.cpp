#include "sensors/gdl90/FFAHRSMessage.h"

#include <iostream>

#include "sensors/AircraftBounds.h"
#include "sensors/gdl90/GDL90Bytes.h"

namespace {
constexpr double DEGREES_PER_LSB = 0.1; // roll, pitch and heading
constexpr double KNOTS_PER_LSB = 1.0;
constexpr uint16_t MAGNETIC_HEADING_BIT = 0x8000;
constexpr uint16_t HEADING_MASK = 0x7FFF;
} // namespace

void FFAHRSMessage::readFromRaw(const uint8_t* m) {
    roll = GDL90Bytes::marked(m + 2, GDL90Bytes::NO_VALUE_SIGNED, DEGREES_PER_LSB, rollValid);
    pitch = GDL90Bytes::marked(m + 4, GDL90Bytes::NO_VALUE_SIGNED, DEGREES_PER_LSB, pitchValid);
    const uint16_t word = GDL90Bytes::be16(m + 6);
    headingValid = word != GDL90Bytes::NO_VALUE_UNSIGNED;
    heading = headingValid ? (word & HEADING_MASK) * DEGREES_PER_LSB : 0.0;
    isTrueHeading = (word & MAGNETIC_HEADING_BIT) == 0;
    indicatedAirspeed = GDL90Bytes::marked(m + 8, GDL90Bytes::NO_VALUE_UNSIGNED, KNOTS_PER_LSB, indicatedAirspeedValid);
    trueAirspeed = GDL90Bytes::marked(m + 10, GDL90Bytes::NO_VALUE_UNSIGNED, KNOTS_PER_LSB, trueAirspeedValid);

    // A value no aircraft can have is no value either.
    using B = AircraftBounds;
    roll = B::limitMagnitude(roll, rollValid, B::MAX_BANK_DEGREES);
    pitch = B::limitMagnitude(pitch, pitchValid, B::MAX_PITCH_DEGREES);
    heading = B::limit(heading, headingValid, B::MIN_HEADING_DEGREES, B::MAX_HEADING_DEGREES);
    indicatedAirspeed = B::limit(indicatedAirspeed, indicatedAirspeedValid, B::MIN_AIRSPEED_KNOTS, B::MAX_AIRSPEED_KNOTS);
    trueAirspeed = B::limit(trueAirspeed, trueAirspeedValid, B::MIN_AIRSPEED_KNOTS, B::MAX_AIRSPEED_KNOTS);
}

void FFAHRSMessage::print() const {
    std::cout << "FFAHRSMessage:\n"
              << "\t roll: " << roll << " rollValid: " << rollValid << "\n"
              << "\t pitch: " << pitch << " pitchValid: " << pitchValid << "\n"
              << "\t heading: " << heading << " headingValid: " << headingValid << " isTrueHeading: " << isTrueHeading
              << "\n"
              << "\t indicatedAirspeed: " << indicatedAirspeed << " indicatedAirspeedValid: " << indicatedAirspeedValid
              << "\n"
              << "\t trueAirspeed: " << trueAirspeed << " trueAirspeedValid: " << trueAirspeedValid << std::endl;
}
