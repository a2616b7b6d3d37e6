// Talos angle of attack (id 83), degrees.
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosAoAMessage : public ATalosMessage {
public:
    float AoA = 0.0f;
    float cleanAoA = 0.0f;
    float dirtyAoA = 0.0f;

    int getType() const override { return TALOS_AOA; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
