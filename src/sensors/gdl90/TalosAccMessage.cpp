#include "sensors/gdl90/TalosAccMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void TalosAccMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    accX = GDL90Bytes::leFloat(m + 17);
    accY = GDL90Bytes::leFloat(m + 21);
    accZ = GDL90Bytes::leFloat(m + 25);
    const float limit = 98.1f; // 10 g
    valid = valid && between(accX, -limit, limit) && between(accY, -limit, limit) && between(accZ, -limit, limit);
}

void TalosAccMessage::print() const {
    if (!beginPrint("TalosAccMessage")) return;
    std::cout << "\t accX: " << accX << "\n\t accY: " << accY << "\n\t accZ: " << accZ << "\n\t timeStamp: " << timeStamp
              << std::endl;
}
