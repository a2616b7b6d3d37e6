// Makes the X-Plane simulator's sensor; the link has no settings. The
// product listens on the simulator's data output port on every interface.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/ISensorFactory.h"

class SensorManager;

class XPlaneSensorFactory : public ISensorFactory {
public:
    static const char* const name; // "XPlane Flight Simulator"
    static constexpr int kBufferSize = 512;

    // Its sensors take their records from the manager's record factories.
    XPlaneSensorFactory(SensorManager* sensorManager, LinkEnvironment environment);

    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override;
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
    bool isDataTypeSupported(ISensorData::Type type) override;

private:
    SensorManager* sensorManager;
    LinkEnvironment env;
    std::vector<ISensorData::Type> supportedTypes;
    std::array<bool, ISensorData::TYPE_COUNT> supportTable{};
};
