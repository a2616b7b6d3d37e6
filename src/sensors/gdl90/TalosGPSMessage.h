// Talos GPS fix (id 66).
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosGPSMessage : public ATalosMessage {
public:
    bool hasFix = false;
    uint8_t numberOfSatellites = 0;
    uint8_t hours = 0; // UTC
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    int milliseconds = 0;
    bool isTimeAvailable = false;
    float latitude = 0.0f;    // degrees
    float longitude = 0.0f;   // degrees
    float altitude = 0.0f;    // metres
    float groundspeed = 0.0f; // metres per second
    float groundtrack = 0.0f; // degrees

    int getType() const override { return TALOS_GPS; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
