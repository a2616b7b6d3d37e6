// Holds the registry position and name of a sensor kind that is not built
// yet, so that every stored "FactoryIndex" keeps its meaning and the presets
// find it. It reports the data types the real kind supports (the presets
// make its sensor the default of those), but makes no sensor and declines
// its settings page.
#pragma once

#include "sensors/manager/ISensorFactory.h"

class PlaceholderSensorFactory : public ISensorFactory {
public:
    explicit PlaceholderSensorFactory(std::string name, std::vector<ISensorData::Type> supported = {})
        : name(std::move(name)), supported(std::move(supported)) {}

    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return false; }
    ISensor* Create() override { return nullptr; }
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supported; }
    bool isDataTypeSupported(ISensorData::Type type) override;

private:
    std::string name;
    std::vector<ISensorData::Type> supported;
};

// The supported types of the kinds the presets write: every type, or the types listed.
std::vector<ISensorData::Type> allSensorDataTypes();
std::vector<ISensorData::Type> sensorDataTypes(std::initializer_list<int> types);
