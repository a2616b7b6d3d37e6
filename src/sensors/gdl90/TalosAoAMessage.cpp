#include "sensors/gdl90/TalosAoAMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void TalosAoAMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    AoA = GDL90Bytes::leFloat(m + 17);
    cleanAoA = GDL90Bytes::leFloat(m + 41);
    dirtyAoA = GDL90Bytes::leFloat(m + 45);
    const float limit = 360.0001f;
    valid = valid && between(AoA, -limit, limit) && between(cleanAoA, -limit, limit) &&
            between(dirtyAoA, -limit, limit);
}

void TalosAoAMessage::print() const {
    if (!beginPrint("TalosAoAMessage")) return;
    std::cout << "\t AoA: " << AoA << "\n\t cleanAoA: " << cleanAoA << "\n\t dirtyAoA: " << dirtyAoA
              << "\n\t timeStamp: " << timeStamp << std::endl;
}
