// Altitude in metres above mean sea level.
#pragma once

#include "sensors/AOneValueData.h"

class Altitude_Data : public AOneValueData {
public:
    Altitude_Data() : AOneValueData(400.0, 0) {}
    Altitude_Data(double value, uint32_t timeStamp) : AOneValueData(value, timeStamp) {}

    int getType() const override { return ALTITUDE; }
    void print() const override;
};
