// ForeFlight device identification (id 0x65, sub-id 0x00).
#pragma once

#include <string>

#include "sensors/gdl90/IGDL90Message.h"

class FFIdMessage : public IGDL90Message {
public:
    uint64_t serialNumber = 0xFFFFFFFFFFFFFFFFull;
    std::string deviceName;
    std::string deviceLongName;
    bool isOwnShipMSLAltitude = true; // the ownship geometric altitude is MSL, not height above the ellipsoid

    int getType() const override { return FFID; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
