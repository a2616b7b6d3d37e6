#include "sensors/gdl90/TalosCompassMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"
#include "util/angles.h"

namespace {

float toRadians(float degrees) { return static_cast<float>(degrees / kDegreesPerRadian); }

} // namespace

void TalosCompassMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    heading = GDL90Bytes::leFloat(m + 17);
    trueHeading = GDL90Bytes::leFloat(m + 21);
    // Checked in radians with the attitude angles' bounds (a heading of exactly 0 means none).
    valid = valid && plausibleAngle(toRadians(heading)) && plausibleAngle(toRadians(trueHeading));
    if (!valid && admitDiagnostic())
        std::cout << "Invalid heading: " << heading << " trueHeading: " << trueHeading << std::endl;
}

void TalosCompassMessage::print() const {
    if (!beginPrint("TalosCompassMessage")) return;
    std::cout << "\t timeStamp: " << timeStamp << "\n\t heading: " << heading << "\n\t trueHeading: " << trueHeading
              << std::endl;
}
