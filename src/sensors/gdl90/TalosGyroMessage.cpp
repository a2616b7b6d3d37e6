#include "sensors/gdl90/TalosGyroMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void TalosGyroMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    gyroX = GDL90Bytes::leFloat(m + 17);
    gyroY = GDL90Bytes::leFloat(m + 21);
    gyroZ = GDL90Bytes::leFloat(m + 25);
    const float limit = 6.2832856f; // just over one turn per second
    valid = valid && between(gyroX, -limit, limit) && between(gyroY, -limit, limit) && between(gyroZ, -limit, limit);
}

void TalosGyroMessage::print() const {
    if (!beginPrint("TalosGyroMessage")) return;
    std::cout << "\t gyroX: " << gyroX << "\n\t gyroY: " << gyroY << "\n\t gyroZ: " << gyroZ
              << "\n\t timeStamp: " << timeStamp << std::endl;
}
