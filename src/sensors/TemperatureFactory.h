// Temperature records of one variant; they start at 0.0, not at the -300
// "nothing measured" of the record's own default.
#pragma once

#include "sensors/ISensorDataFactory.h"

class TemperatureFactory : public ISensorDataFactory {
public:
    explicit TemperatureFactory(bool inside) : inside(inside) {}

    ISensorData* Create() override;
    std::string getName() override { return inside ? "InsideTemperature" : "OutsideTemperature"; }

private:
    bool inside;
};
