#include "sensors/gdl90/StratuxHeartbeatMessage.h"

#include <iostream>

void StratuxHeartbeatMessage::readFromRaw(const uint8_t* m) {
    isGPSValid = (m[1] & 0x01) != 0;
    isAHRSValid = (m[1] & 0x02) != 0;
    protocolVersion = static_cast<uint8_t>(m[1] >> 2);
}

void StratuxHeartbeatMessage::print() const {
    std::cout << "StratuxHeartbeatMessage:\n"
              << "\t isAHRSValid: " << isAHRSValid << "\n"
              << "\t isGPSValid: " << isGPSValid << "\n"
              << "\t protocolVersion: " << int(protocolVersion) << std::endl;
}
