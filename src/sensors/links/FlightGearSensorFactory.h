// Makes the FlightGear simulator's sensor; the link has no settings.
#pragma once

#include <string>
#include <vector>

#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/ISensorFactory.h"

class FlightGearSensorFactory : public ISensorFactory {
public:
    static const char* const name; // "FlightGear Flight Simulator"

    explicit FlightGearSensorFactory(LinkEnvironment environment);

    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override;
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
    bool isDataTypeSupported(ISensorData::Type type) override;

private:
    LinkEnvironment env;
    std::vector<ISensorData::Type> supportedTypes;
};
