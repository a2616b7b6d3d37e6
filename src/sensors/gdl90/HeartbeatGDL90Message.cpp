#include "sensors/gdl90/HeartbeatGDL90Message.h"

#include <iostream>

namespace {
constexpr uint8_t TIME_STAMP_BIT_16 = 0x80; // in status byte 2
} // namespace

void HeartbeatGDL90Message::readFromRaw(const uint8_t* m) {
    statusByte1 = m[1];
    statusByte2 = m[2];
    // Bit 7 of status byte 2 is bit 16 of the time stamp.
    secondsSinceMidnight = uint32_t(m[3]) + 256u * m[4] + ((m[2] & TIME_STAMP_BIT_16) ? 65536u : 0u);
    messageCount = static_cast<uint16_t>(m[5] | m[6] << 8);
}

void HeartbeatGDL90Message::print() const {
    std::cout << "HeartbeatGDL90Message: messageCount: " << messageCount
              << " secondsSinceMidnight: " << secondsSinceMidnight << std::endl;
}
