// Talos heading (id 72), degrees.
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosCompassMessage : public ATalosMessage {
public:
    float heading = 0.0f;
    float trueHeading = 0.0f;

    int getType() const override { return TALOS_COMPASS; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
