// Presets of the internal-sensors sensor, which differ in where it takes its
// data from: the device's own sensors (with or without attitude), the
// Veltrin sensor box, or an external Bluetooth receiver.
#pragma once

#include "sensors/manager/ASensorPreset.h"

class InternalSensorConfig : public AInternalSensorPreset {
public:
    explicit InternalSensorConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class InternalGNSSConfig : public ASensorPreset {
public:
    explicit InternalGNSSConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};

class MirdanZedozudiVeltrinConfig : public ASensorPreset {
public:
    // The maker's product page of the box behind the website button; a
    // setting, kept beside the account server's address.
    static std::string productPageURL;

    explicit MirdanZedozudiVeltrinConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    std::string getWebsiteURL() override { return productPageURL; }
    bool isApplicableWebsiteURL() override { return true; }
    bool OnConfigChosen(IniFile* config) override;
};

// Complete, but the chooser does not offer it.
class ExtGPSConfig : public AInternalSensorPreset {
public:
    explicit ExtGPSConfig(SensorManager* sensors);
    std::wstring getName() override;
    std::wstring getDescription() override;
    bool OnConfigChosen(IniFile* config) override;
};
