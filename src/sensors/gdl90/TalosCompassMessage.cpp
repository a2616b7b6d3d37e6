#include "sensors/gdl90/TalosCompassMessage.h"

#include <cmath>
#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

namespace {

// Checked in radians, with the attitude angles' bounds: above 0.001 and
// below 360.001 degrees in magnitude (a heading of exactly 0 means none).
bool plausibleHeading(float degrees) {
    const float radians = static_cast<float>(degrees / 57.29577950560105);
    return std::fabs(radians) > 1.7453292e-5f && std::fabs(radians) < 6.2832026f;
}

} // namespace

void TalosCompassMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    heading = GDL90Bytes::leFloat(m + 17);
    trueHeading = GDL90Bytes::leFloat(m + 21);
    valid = valid && plausibleHeading(heading) && plausibleHeading(trueHeading);
    if (!valid && admitDiagnostic())
        std::cout << "Invalid heading: " << heading << " trueHeading: " << trueHeading << std::endl;
}

void TalosCompassMessage::print() const {
    if (!beginPrint("TalosCompassMessage")) return;
    std::cout << "\t timeStamp: " << timeStamp << "\n\t heading: " << heading << "\n\t trueHeading: " << trueHeading
              << std::endl;
}
