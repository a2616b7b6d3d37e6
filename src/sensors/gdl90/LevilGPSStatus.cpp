#include "sensors/gdl90/LevilGPSStatus.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

namespace {
constexpr uint8_t SBAS_FIX = 3; // fix type of a fix with satellite-based augmentation
constexpr float POWER_PER_LSB = 0.1f;
} // namespace

void LevilGPSStatus::readFromRaw(const uint8_t* m) {
    sbasValid = m[4] == SBAS_FIX;
    numSats = m[5];
    power = GDL90Bytes::be16(m + 6) * POWER_PER_LSB;
    outputRate = m[8];
}

void LevilGPSStatus::print() const {
    std::cout << "LevilGPSStatus: \nsbasValid: " << sbasValid << "; numSats: " << numSats << "; power: " << power
              << "; outputRate: " << outputRate << std::endl;
}
