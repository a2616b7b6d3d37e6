// The base of sensor kinds that need no settings page: it knows its name and
// the data types its sensors deliver, reads no settings and accepts its
// "setup" at once. The derived kind makes the sensor.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sensors/manager/ISensorFactory.h"

class NoSetupGUISensorFactory : public ISensorFactory {
public:
    NoSetupGUISensorFactory(std::vector<ISensorData::Type> supported, std::string name);

    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supported; }
    bool isDataTypeSupported(ISensorData::Type type) override;

private:
    std::vector<ISensorData::Type> supported;
    std::string name;
    std::array<bool, ISensorData::TYPE_COUNT> supportTable{};
};
