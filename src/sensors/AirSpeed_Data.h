// Indicated airspeed in knots.
#pragma once

#include "sensors/AOneValueData.h"

class AirSpeed_Data : public AOneValueData {
public:
    AirSpeed_Data() : AOneValueData(0.0, 0) {}
    AirSpeed_Data(double value, uint32_t timeStamp) : AOneValueData(value, timeStamp) {}

    int getType() const override { return AIR_SPEED; }
    void print() const override;
};
