// An autopilot sensor with no data of its own, for the tests and benchmarks
// of the autopilot output: its Update builds the sentences, its hand-over does
// nothing unless a test overrides it; and a sensor factory that is only a name
// (the sensor's settings section).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sensors/links/ASensorWithAutopilot.h"
#include "sensors/manager/ISensorFactory.h"

class StubAutopilotSensor : public ASensorWithAutopilot {
public:
    explicit StubAutopilotSensor(ISensorFactory* factory, double period = -1.0,
                                 AutopilotEnvironment env = AutopilotEnvironment())
        : ASensorWithAutopilot(factory, "\r\n", period, std::move(env)) {}
    std::string getName() override { return "stub autopilot"; }
    bool Update() override {
        updateAutopilotPackages();
        return false;
    }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type) override { return nullptr; }
    bool isDataTypeSupported(ISensorData::Type) override { return false; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    WarningLevel getWarning(ISensorData::Type) override { return WRONG; }
    void handleAutopilotPackages() override {}
};

class NamedSensorFactory : public ISensorFactory {
public:
    explicit NamedSensorFactory(std::string name) : name(std::move(name)) {}
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return false; }
    ISensor* Create() override { return nullptr; }
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return false; }

    std::string name;
};
