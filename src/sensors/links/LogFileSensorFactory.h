// Makes flight log replays from a sensor section of the main configuration:
// the log's file name in the log folder ("fileName") and the warning level the
// replayed data carries ("level": "GOOD", "MAYBE_WRONG", anything else WRONG).
// Its settings form offers the logs the folder held when the factory was
// built or the screen last changed.
#pragma once

#include <string>
#include <vector>

#include "sensors/links/LogFileEnvironment.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/ISensorFactory.h"

class SensorManager;

class LogFileSensorFactory : public ISensorFactory {
public:
    static const std::string name;  // "LogFile"
    static constexpr const char* kHelpPage = "Forwarding.hti";

    LogFileSensorFactory(SensorManager* sensorManager, LogFileEnvironment environment);

    // Lists the log folder anew.
    void OnScreenChanged() override { createEditor(); }
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The settings form over the section; true after Ok with a file chosen.
    bool setup(IniFile* config, std::string section) override;
    ISensor* Create() override;
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    bool isDataTypeSupported(ISensorData::Type type) override;

    // The settings form's rows: the logs found, the warning level, the folder.
    const std::wstring& getDescriptor() const { return descriptor; }
    const std::string& getPath() const { return path; }
    ISensor::WarningLevel getLevel() const { return level; }

private:
    void createEditor();

    SensorManager* sensorManager;
    LogFileEnvironment env;
    std::wstring descriptor;
    std::string path;
    // Why the chosen name cannot be replayed before the file is looked at; empty when it can.
    std::string refusal;
    ISensor::WarningLevel level = ISensor::WRONG;
};

// A folder entry is a log when it is no folder and its name ends in ".DAT" in any letter case.
bool isLogFile(const std::string& fileName, bool isFolder);
