// Turn rate in degrees per second.
#pragma once

#include "sensors/AOneValueData.h"

class TurnRate_Data : public AOneValueData {
public:
    TurnRate_Data() : AOneValueData(0.0, 0) {}
    TurnRate_Data(double value, uint32_t timeStamp) : AOneValueData(value, timeStamp) {}

    int getType() const override { return TURN_RATE; }
    void print() const override;
};
