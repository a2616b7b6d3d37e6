#include "sensors/gdl90/StratuxHeartbeatMessage.h"

#include <iostream>

namespace {
// The status byte.
constexpr uint8_t GPS_VALID_BIT = 0x01;
constexpr uint8_t AHRS_VALID_BIT = 0x02;
constexpr int PROTOCOL_VERSION_SHIFT = 2; // the version in bits 7 to 2
} // namespace

void StratuxHeartbeatMessage::readFromRaw(const uint8_t* m) {
    isGPSValid = (m[1] & GPS_VALID_BIT) != 0;
    isAHRSValid = (m[1] & AHRS_VALID_BIT) != 0;
    protocolVersion = static_cast<uint8_t>(m[1] >> PROTOCOL_VERSION_SHIFT);
}

void StratuxHeartbeatMessage::print() const {
    std::cout << "StratuxHeartbeatMessage:\n"
              << "\t isAHRSValid: " << isAHRSValid << "\n"
              << "\t isGPSValid: " << isGPSValid << "\n"
              << "\t protocolVersion: " << int(protocolVersion) << std::endl;
}
