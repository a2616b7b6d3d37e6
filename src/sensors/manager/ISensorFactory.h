// Makes sensors of one kind from a section of the main configuration. Its
// position in the sensor manager's registry is what "FactoryIndex" stores.
#pragma once

#include <string>
#include <vector>

#include "sensors/ISensorData.h"

class IniFile;
class ISensor;

class ISensorFactory {
public:
    virtual void OnScreenChanged() {}
    // Reads the factory's settings from the section before Create.
    virtual void loadSetupFromIni(IniFile* config, std::string section) = 0;
    // Runs the settings editor of the section until it is closed; true when accepted.
    virtual bool setup(IniFile* config, std::string section) = 0;
    // A new sensor from the loaded settings, owned by the caller.
    virtual ISensor* Create() = 0;
    virtual std::string getName() = 0;
    virtual std::vector<ISensorData::Type> getSupportedDataTypes() = 0;
    virtual bool isDataTypeSupported(ISensorData::Type type) = 0;
    virtual ~ISensorFactory() {}
};
