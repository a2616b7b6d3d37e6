// Levil GPS status (id 0x4C, sub-ids 0x45 0x07).
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class LevilGPSStatus : public IGDL90Message {
public:
    bool sbasValid = false;
    int numSats = 0;
    float power = 0.0f; // the device's unit
    int outputRate = 0;

    int getType() const override { return LEVIL_GPS_STATUS; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
