// UAT uplink (id 0x07): one 432-byte ground uplink payload (FIS-B weather).
#pragma once

#include <vector>

#include "sensors/gdl90/IGDL90Message.h"

class UATUplinkGDL90Message : public IGDL90Message {
public:
    static constexpr uint32_t PAYLOAD_LENGTH = 432;

    uint32_t tor = 0; // time of reception, 24 bits in units of 80 ns
    bool torvalid = false;
    uint32_t payloadLength = 0; // 0 until decoded, then PAYLOAD_LENGTH
    std::vector<uint8_t> payload;

    int getType() const override { return UAT_UPLINK; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
