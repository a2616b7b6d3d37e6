// A sensor whose records hold one steady moment of flight (a climbing right
// turn at cruise), time-stamped as measured values, and the helper that makes
// it the default source of every kind of data the gauges read: for pictures of
// the cockpit that come out the same on every run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/angles.h"
#include "util/matrix.h"

class FixedFlightSensor : public ISensor {
public:
    FixedFlightSensor() {
        const auto factories = createSensorDataFactories();
        for (ISensorData::Type type : kTypes) records[type].reset(factories.at(type)->Create());
        one(ISensorData::AIR_SPEED, 105.0);                  // knots
        one(ISensorData::GROUND_SPEED, 52.0);                // metres per second
        one(ISensorData::ALTITUDE, 4500 * 0.3048);           // metres
        one(ISensorData::VERTICAL_SPEED, 500 * 0.3048 / 60);  // metres per second: 500 ft/min
        one(ISensorData::TURN_RATE, 3.0);                    // degrees per second: a standard turn
        one(ISensorData::HEADING, 135.0);                    // degrees
        auto& attitude = static_cast<Attitude_Data&>(*records[ISensorData::ATTITUDE]);
        // Banked 15 degrees to the right, nose 4 degrees up.
        attitude.matrix = createRollMatrix(-15 * kRadiansPerDegree) * createPitchMatrix(-4 * kRadiansPerDegree);
        attitude.timeStamp = kStamp;
        auto& acceleration = static_cast<Acceleration_Data&>(*records[ISensorData::ACCELERATION]);
        acceleration.x = 0.4, acceleration.y = -1.04 * 9.81, acceleration.z = 0.0;  // 1.0 g, a little slip
        acceleration.timeStamp = kStamp;
    }

    std::string getName() override { return "fixed flight"; }
    // Set by a test for a pass that brings new records (the values stay).
    bool newRecords = false;
    bool Update() override { return std::exchange(newRecords, false); }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type type) override {
        const auto it = records.find(type);
        return it == records.end() ? nullptr : it->second.get();
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return records.count(type) != 0; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return kTypes; }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    // The warning lamp also asks for a position source; its record keeps its defaults.
    inline static const std::vector<ISensorData::Type> kTypes = {
        ISensorData::ATTITUDE,       ISensorData::HEADING,        ISensorData::ACCELERATION, ISensorData::POSITION,
        ISensorData::ALTITUDE,       ISensorData::GROUND_SPEED,   ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,
        ISensorData::AIR_SPEED};

private:
    static constexpr uint32_t kStamp = 1000;  // non-zero: a measured value
    void one(ISensorData::Type type, double value) {
        auto& record = static_cast<AOneValueData&>(*records[type]);
        record.value = value;
        record.timeStamp = kStamp;
    }
    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
};

class FixedFlightSensorFactory : public ISensorFactory {
public:
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override { return created = new FixedFlightSensor(); }
    std::string getName() override { return "FixedFlight"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return FixedFlightSensor::kTypes; }
    bool isDataTypeSupported(ISensorData::Type type) override {
        for (ISensorData::Type t : FixedFlightSensor::kTypes)
            if (t == type) return true;
        return false;
    }

    FixedFlightSensor* created = nullptr;  // owned by the sensor manager
};

// Registers the record kinds the manager lacks and the factory, and loads a
// sensor set-up whose only sensor is the fixed one, the default source of its
// kinds of data. The manager owns it.
inline FixedFlightSensor* installFixedFlightSensor(SensorManager* sensors) {
    auto records = createSensorDataFactories();
    for (size_t t = 0; t < records.size(); ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        if (!sensors->getSensorDataFactory(type)) sensors->addSensorDataFactory(type, records[t].release());
    }
    auto* factory = new FixedFlightSensorFactory();
    sensors->addSensorFactory(factory);
    std::string text = "SensorCount = 2\n";
    for (ISensorData::Type type : FixedFlightSensor::kTypes) text += "D" + std::to_string(int(type)) + " = 1\n";
    text += "[S1]\nFactoryIndex = " + std::to_string(sensors->getSensorFactories().size() - 1) + "\n";
    IniFile config;
    config.setFromString(text.c_str());
    sensors->loadSensorSettingsFromIni(&config, false);
    return factory->created;
}
