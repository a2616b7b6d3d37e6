// Heartbeat (id 0x00): device status and the UTC time stamp of the receiver.
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class HeartbeatGDL90Message : public IGDL90Message {
public:
    uint32_t secondsSinceMidnight = 0; // 17 bits
    uint16_t messageCount = 0;         // both count bytes as one value, m[5] low
    uint8_t statusByte1 = 0;
    uint8_t statusByte2 = 0;

    int getType() const override { return HEARTBEAT; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
