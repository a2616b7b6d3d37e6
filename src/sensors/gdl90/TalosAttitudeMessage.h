// Talos attitude (id 71): angles in radians, slip ball, turn coordinator, quaternion.
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosAttitudeMessage : public ATalosMessage {
public:
    float roll = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float slipBall = 0.0f;
    float turnCoordinator = 0.0f;
    float qx = 0.0f;
    float qy = 0.0f;
    float qz = 0.0f;
    float qw = 0.0f;

    int getType() const override { return TALOS_ATTITUDE; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
