// The settings both serial receiver factories share: the device, the read
// buffer, the time-out after which data counts as lost, and the baud rate,
// read from a sensor section and edited in one form.
#pragma once

#include <string>
#include <vector>

#include "sensors/manager/ISensorFactory.h"

class SensorManager;

class ASerialReceiverFactory : public ISensorFactory {
public:
    struct Settings {
        std::string device = "/dev/ttyUSB0";
        int bufferSize = 256;
        int timeoutMs = 1100;
        int baudRate = 4800;
    };

    // "device" as text, the other three as decimal integers; a missing key
    // reads as empty text, so as an empty device and 0.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The settings form over the section, through the sensor manager's host;
    // true after Ok (the section in memory changed). Without a manager: false,
    // nothing changed.
    bool setup(IniFile* config, std::string section) override;
    // As the receivers the factory makes.
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
    bool isDataTypeSupported(ISensorData::Type type) override;

    const Settings& getSettings() const { return settings; }
    // The form's descriptor: its rows propose formDevice for a section without "device".
    const std::wstring& getFormDescriptor() const { return descriptor; }

protected:
    ASerialReceiverFactory(SensorManager* sensorManager, const std::wstring& formDevice,
                           std::vector<ISensorData::Type> types);

    Settings settings;

private:
    SensorManager* sensorManager;
    std::wstring descriptor;
    std::vector<ISensorData::Type> types;
};
