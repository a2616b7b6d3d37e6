// Temperature in degrees Celsius, measured inside the aircraft or outside; the flag decides the
// type number and is not part of the packed form. -300 marks "nothing measured yet".
#pragma once

#include "sensors/AOneValueData.h"

class Temperature_Data : public AOneValueData {
public:
    bool inside;

    Temperature_Data() : AOneValueData(-300.0, 0), inside(true) {}
    Temperature_Data(double value, bool inside, uint32_t timeStamp) : AOneValueData(value, timeStamp), inside(inside) {}

    int getType() const override { return inside ? TEMPERATURE_INSIDE : TEMPERATURE_OUTSIDE; }
    void print() const override;
};
