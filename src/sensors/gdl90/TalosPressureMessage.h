// Talos air data (id 61): static and pitot pressure, airspeed.
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosPressureMessage : public ATalosMessage {
public:
    float staticPressure = 0.0f; // hPa
    float pitotPressure = 0.0f;  // the device's unit
    float airspeed = 0.0f;       // metres per second

    int getType() const override { return TALOS_PRESSURE; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
