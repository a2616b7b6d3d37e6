#include "sensors/gdl90/FFIdMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void FFIdMessage::readFromRaw(const uint8_t* m) {
    serialNumber = GDL90Bytes::be64(m + 3);
    deviceName = GDL90Bytes::text(m + 11, 8);
    deviceLongName = GDL90Bytes::text(m + 19, 16);
    isOwnShipMSLAltitude = (GDL90Bytes::be32(m + 35) & 1u) != 0;
}

void FFIdMessage::print() const {
    std::cout << "FFIdMessage:\n"
              << "\t serialNumber: 0x" << std::hex << serialNumber << std::dec << "\n"
              << "\t deviceName: " << deviceName << "\n"
              << "\t deviceLongName: " << deviceLongName << "\n"
              << "\t isOwnShipMSLAltitude: " << isOwnShipMSLAltitude << std::endl;
}
