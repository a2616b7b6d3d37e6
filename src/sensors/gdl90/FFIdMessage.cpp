#include "sensors/gdl90/FFIdMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

namespace {
constexpr std::size_t NAME_LENGTH = 8;
constexpr std::size_t LONG_NAME_LENGTH = 16;
constexpr uint32_t MSL_ALTITUDE_BIT = 1u; // capabilities: the ownship altitude is above mean sea level
} // namespace

void FFIdMessage::readFromRaw(const uint8_t* m) {
    serialNumber = GDL90Bytes::be64(m + 3);
    deviceName = GDL90Bytes::text(m + 11, NAME_LENGTH);
    deviceLongName = GDL90Bytes::text(m + 19, LONG_NAME_LENGTH);
    isOwnShipMSLAltitude = (GDL90Bytes::be32(m + 35) & MSL_ALTITUDE_BIT) != 0;
}

void FFIdMessage::print() const {
    std::cout << "FFIdMessage:\n"
              << "\t serialNumber: 0x" << std::hex << serialNumber << std::dec << "\n"
              << "\t deviceName: " << deviceName << "\n"
              << "\t deviceLongName: " << deviceLongName << "\n"
              << "\t isOwnShipMSLAltitude: " << isOwnShipMSLAltitude << std::endl;
}
