// Stratux heartbeat (id 0xCC): GPS and AHRS validity and protocol version.
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class StratuxHeartbeatMessage : public IGDL90Message {
public:
    bool isGPSValid = false;
    bool isAHRSValid = false;
    uint8_t protocolVersion = 0;

    int getType() const override { return STRATUX_HEARTBEAT; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
