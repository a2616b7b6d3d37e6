// Vertical speed in metres per second, positive climbing.
#pragma once

#include "sensors/AOneValueData.h"

class VerticalSpeed_Data : public AOneValueData {
public:
    VerticalSpeed_Data() : AOneValueData(0.0, 0) {}
    VerticalSpeed_Data(double value, uint32_t timeStamp) : AOneValueData(value, timeStamp) {}

    int getType() const override { return VERTICAL_SPEED; }
    void print() const override;
};
