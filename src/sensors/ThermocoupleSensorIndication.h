// An engine indication of a thermocouple input (cylinder head or exhaust gas
// temperature), in degrees.
#pragma once

#include <cstdint>

#include "sensors/IEngineSensorIndication.h"

class ThermocoupleSensorIndication : public IEngineSensorIndication {
public:
    explicit ThermocoupleSensorIndication(uint8_t channel);

    double getValue(const Engine_Data* data) const override;
    const std::string& getIniName() const override { return iniName; }

private:
    uint8_t channel;
    std::string iniName;
};
