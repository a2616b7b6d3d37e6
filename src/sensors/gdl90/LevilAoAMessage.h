// Levil angle of attack and air data (id 0x4C, sub-ids 0x45 0x02 0x00).
// Units are the device's own.
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class LevilAoAMessage : public IGDL90Message {
public:
    float aoa = 0.0f;
    bool aoaValid = false;
    float outsideTemp = 0.0f; // degrees Fahrenheit
    bool outsideTempValid = false;
    float speedOffset = 0.0f;
    float altitudeOffset = 0.0f;
    float turbineSpeed = 0.0f;

    int getType() const override { return LEVIL_AOA; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
