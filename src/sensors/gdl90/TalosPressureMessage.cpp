#include "sensors/gdl90/TalosPressureMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void TalosPressureMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    staticPressure = GDL90Bytes::leFloat(m + 17);
    pitotPressure = GDL90Bytes::leFloat(m + 21);
    airspeed = GDL90Bytes::leFloat(m + 25);
    valid = valid && between(staticPressure, -0.0001, 10000.0f) && between(airspeed, -0.0001, 1000.0f);
}

void TalosPressureMessage::print() const {
    if (!beginPrint("TalosPressureMessage")) return;
    std::cout << "\t timeStamp: " << timeStamp << "\n\t staticPressure: " << staticPressure
              << "\n\t pitotPressure: " << pitotPressure << "\n\t airspeed: " << airspeed << std::endl;
}
