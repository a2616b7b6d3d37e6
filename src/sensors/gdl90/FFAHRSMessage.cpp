#include "sensors/gdl90/FFAHRSMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void FFAHRSMessage::readFromRaw(const uint8_t* m) {
    roll = GDL90Bytes::marked(m + 2, 0x7FFF, 0.1, rollValid);
    pitch = GDL90Bytes::marked(m + 4, 0x7FFF, 0.1, pitchValid);
    // Bit 15 of the heading word flags a magnetic heading.
    const uint16_t word = GDL90Bytes::be16(m + 6);
    headingValid = word != 0xFFFF;
    heading = headingValid ? (word & 0x7FFF) * 0.1 : 0.0;
    isTrueHeading = (word & 0x8000) == 0;
    indicatedAirspeed = GDL90Bytes::marked(m + 8, 0xFFFF, 1.0, indicatedAirspeedValid);
    trueAirspeed = GDL90Bytes::marked(m + 10, 0xFFFF, 1.0, trueAirspeedValid);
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
