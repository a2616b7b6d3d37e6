// Holds the registry position of a sensor kind that is not built yet, so that
// every stored "FactoryIndex" keeps its meaning. It makes no sensor.
#pragma once

#include "sensors/manager/ISensorFactory.h"

class PlaceholderSensorFactory : public ISensorFactory {
public:
    explicit PlaceholderSensorFactory(std::string name) : name(std::move(name)) {}

    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return false; }
    ISensor* Create() override { return nullptr; }
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return false; }

private:
    std::string name;
};
