#include "sensors/gdl90/StratuxAHRSMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void StratuxAHRSMessage::readFromRaw(const uint8_t* m) {
    roll = GDL90Bytes::marked(m + 4, 0x7FFF, 0.1, rollValid);
    pitch = GDL90Bytes::marked(m + 6, 0x7FFF, 0.1, pitchValid);
    heading = GDL90Bytes::marked(m + 8, 0x7FFF, 0.1, headingValid);
    slipSkid = GDL90Bytes::marked(m + 10, 0x7FFF, 0.01, slipSkidValid);
    yawRate = GDL90Bytes::marked(m + 12, 0x7FFF, 0.1, yawRateValid);
    gLoad = GDL90Bytes::marked(m + 14, 0x7FFF, 0.981, gLoadValid); // tenths of g
    indicatedAirspeed = GDL90Bytes::marked(m + 16, 0x7FFF, 1.0, indicatedAirspeedValid);
    // The field holds feet plus 5000.5; 0xFFFF marks no altitude, 0x7FFF is a value.
    pressureAltitude = GDL90Bytes::marked(m + 18, 0xFFFF, 0.3048, pressureAltitudeValid);
    if (pressureAltitudeValid) pressureAltitude -= 1524.1524;
    verticalSpeed = GDL90Bytes::marked(m + 20, 0x7FFF, 0.00508, verticalSpeedValid); // ft/min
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
