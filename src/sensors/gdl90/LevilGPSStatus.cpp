#include "sensors/gdl90/LevilGPSStatus.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void LevilGPSStatus::readFromRaw(const uint8_t* m) {
    sbasValid = m[4] == 3;
    numSats = m[5];
    power = GDL90Bytes::be16(m + 6) * 0.1f;
    outputRate = m[8];
}

void LevilGPSStatus::print() const {
    std::cout << "LevilGPSStatus: \nsbasValid: " << sbasValid << "; numSats: " << numSats << "; power: " << power
              << "; outputRate: " << outputRate << std::endl;
}
