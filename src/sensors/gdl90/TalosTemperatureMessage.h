// Talos outside temperature (id 65).
#pragma once

#include "sensors/gdl90/ATalosMessage.h"

class TalosTemperatureMessage : public ATalosMessage {
public:
    float temperature = 0.0f; // degrees Celsius

    int getType() const override { return TALOS_TEMPERATURE; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
