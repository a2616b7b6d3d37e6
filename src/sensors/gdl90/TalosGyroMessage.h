// Talos rotation rates (id 62), radians per second.
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosGyroMessage : public ATalosMessage {
public:
    float gyroX = 0.0f;
    float gyroY = 0.0f;
    float gyroZ = 0.0f;

    int getType() const override { return TALOS_GYRO; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
