// Talos accelerations (id 63), m/s^2.
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosAccMessage : public ATalosMessage {
public:
    float accX = 0.0f;
    float accY = 0.0f;
    float accZ = 0.0f;

    int getType() const override { return TALOS_ACC; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
