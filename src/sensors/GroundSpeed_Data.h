// Ground speed in knots.
#pragma once

#include "sensors/AOneValueData.h"

class GroundSpeed_Data : public AOneValueData {
public:
    GroundSpeed_Data() : AOneValueData(0.0, 0) {}
    GroundSpeed_Data(double value, uint32_t timeStamp) : AOneValueData(value, timeStamp) {}

    int getType() const override { return GROUND_SPEED; }
    void print() const override;
};
