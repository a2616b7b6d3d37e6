// Heading in degrees true.
#pragma once

#include "sensors/AOneValueData.h"

class Heading_Data : public AOneValueData {
public:
    Heading_Data() : AOneValueData(0.0, 0) {}
    Heading_Data(double value, uint32_t timeStamp) : AOneValueData(value, timeStamp) {}

    int getType() const override { return HEADING; }
    void print() const override;
};
