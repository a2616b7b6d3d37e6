#include "sensors/gdl90/TalosTemperatureMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void TalosTemperatureMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    temperature = GDL90Bytes::leFloat(m + 17);
    valid = valid && between(temperature, -273.15f, 1000.0f);
}

void TalosTemperatureMessage::print() const {
    if (!beginPrint("TalosTemperatureMessage")) return;
    std::cout << "\t timeStamp: " << timeStamp << "\n\t temperature: " << temperature << std::endl;
}
