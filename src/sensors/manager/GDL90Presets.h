// Presets of the GDL90 receiver: a generic device and three vendors' devices
// (port and dialect), and the device's own sensors combined with a receiver
// that supplies only traffic and weather.
#pragma once

#include "sensors/manager/ASensorPreset.h"

#include <string>

class GDL90Config : public ASensorPreset {
public:
    explicit GDL90Config(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
    // The generic receiver's own keys in the section: UDP port 4000, the
    // generic dialect, and "useSerial" 0.
    static void writeUdpReceiver(IniFile* config, const std::string& section);

protected:
    // A vendor's device: the generic set-up, shown with the vendor's icon.
    GDL90Config(SensorManager* sensors, const char* vendorIcon);
    // The generic set-up with the vendor's port (null: the generic one) and dialect.
    bool chooseVendorDevice(IniFile* config, const char* port, const char* flavor);
};

class TalosConfig : public GDL90Config {
public:
    explicit TalosConfig(SensorManager* sensors);
    std::wstring getName() override;
    // Built on the first call and kept for the program's lifetime.
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class LevilConfig : public GDL90Config {
public:
    explicit LevilConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class PilotAwareConfig : public GDL90Config {
public:
    explicit PilotAwareConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class GLD90WeatherTraffic : public AInternalSensorPreset {
public:
    explicit GLD90WeatherTraffic(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};
