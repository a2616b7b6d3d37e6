// A sensor that hands out the scripted engine run's buffers as its engine
// record, and the helper that makes it the default engine source of a sensor
// manager. Time is the test's: set it, or give the sensor a clock that its
// Update reads (the test driver passes the program clock).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine-data/EngineBuffer.h"
#include "engine-data/EngineScript.h"
#include "sensors/Engine_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

class ScriptedEngineSensor : public ISensor {
public:
    explicit ScriptedEngineSensor(EngineScript script = EngineScript::run()) : script(std::move(script)) {}

    // The record becomes the buffer of the moment `seconds` into the run.
    void showMoment(double seconds) {
        const EngineBuffer buffer = encodeEngineMoment(script.momentAt(seconds));
        record.deserialize(buffer.data(), static_cast<int>(buffer.size()));
    }
    // No buffer at all, as before the first datagram.
    void clear() { record.deserialize(nullptr, 0); }

    std::string getName() override { return "scripted engine"; }
    bool Update() override {
        if (clock) showMoment(clock());
        return static_cast<bool>(clock);
    }
    bool lastTimeUpdated(ISensorData::Type type) override { return type == ISensorData::ENGINE && clock; }
    ISensorData* getData(ISensorData::Type type) override { return type == ISensorData::ENGINE ? &record : nullptr; }
    bool isDataTypeSupported(ISensorData::Type type) override { return type == ISensorData::ENGINE; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {ISensorData::ENGINE}; }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    EngineScript script;
    Engine_Data record;
    std::function<double()> clock;  // seconds into the run; empty: the time set by showMoment
};

class ScriptedEngineSensorFactory : public ISensorFactory {
public:
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override { return created = new ScriptedEngineSensor(); }
    std::string getName() override { return "ScriptedEngine"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {ISensorData::ENGINE}; }
    bool isDataTypeSupported(ISensorData::Type type) override { return type == ISensorData::ENGINE; }

    ScriptedEngineSensor* created = nullptr;  // owned by the sensor manager
};

// Registers the factory and loads a sensor set-up whose only sensor is the
// scripted one, the default source of engine records. The manager owns it.
inline ScriptedEngineSensor* installScriptedEngineSensor(SensorManager* sensors) {
    auto* factory = new ScriptedEngineSensorFactory();
    sensors->addSensorFactory(factory);
    const std::string text = "SensorCount = 2\nD" + std::to_string(int(ISensorData::ENGINE)) +
                             " = 1\n[S1]\nFactoryIndex = " + std::to_string(sensors->getSensorFactories().size() - 1) +
                             "\n";
    IniFile config;
    config.setFromString(text.c_str());
    sensors->loadSensorSettingsFromIni(&config, false);
    return factory->created;
}
