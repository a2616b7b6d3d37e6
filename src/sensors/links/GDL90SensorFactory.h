// Makes GDL90 receiver sensors from a sensor section of the main
// configuration: a UDP port or a serial device, and the vendor flavor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sensors/manager/ISensorFactory.h"
#include "sensors/links/GDL90Sensor.h"

class GDL90SensorFactory : public ISensorFactory {
public:
    static const std::string name;

    // Sensors made without a manager and with GDL90Sensor::Environment::standalone().
    GDL90SensorFactory();
    // The application's factory: its sensors report to the manager and the environment.
    GDL90SensorFactory(SensorManager* sensorManager, GDL90Sensor::Environment environment);

    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The set-up form over the section, through the sensor manager's host; true
    // after Ok (the section in memory changed). Without a manager: false, nothing changed.
    bool setup(IniFile* config, std::string section) override;
    ISensor* Create() override;
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    bool isDataTypeSupported(ISensorData::Type type) override;

    GDL90Sensor::Flavor getFlavor() const { return flavor; }
    GDL90Sensor::Source getSource() const;

private:
    SensorManager* sensorManager = nullptr;
    GDL90Sensor::Environment environment;
    bool supportedTypes[ISensorData::TYPE_COUNT] = {};
    GDL90Sensor::Flavor flavor = GDL90Sensor::GENERIC;
    uint16_t port = 4000;
    std::string deviceNode;
    int baudRate = 230400;
    bool useSerial = false;
};
