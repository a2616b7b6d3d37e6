// Pressure in hPa, measured inside the aircraft or outside; the flag decides the
// type number and is not part of the packed form. -300 marks "nothing measured yet".
#pragma once

#include "sensors/AOneValueData.h"

class Pressure_Data : public AOneValueData {
public:
    bool inside;

    Pressure_Data() : AOneValueData(-300.0, 0), inside(true) {}
    Pressure_Data(double value, bool inside, uint32_t timeStamp) : AOneValueData(value, timeStamp), inside(inside) {}

    int getType() const override { return inside ? PRESSURE_INSIDE : PRESSURE_OUTSIDE; }
    void print() const override;
};
