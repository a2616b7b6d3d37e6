// Makes flight log recorders. Its set-up asks the pilot for the log's name
// (and, for a log that exists, whether to overwrite it) and takes a snapshot
// of the default sensors; the recorder then writes what those sensors renew.
// Recorders are not stored in the configuration: a recording lasts until
// its recorder is deleted.
#pragma once

#include <map>
#include <string>

#include "sensors/ISensorData.h"
#include "sensors/links/LogFileEnvironment.h"
#include "sensors/manager/ISensorForwarderFactory.h"

class ISensor;
class SensorManager;

class LogFileForwarderFactory : public ISensorForwarderFactory {
public:
    LogFileForwarderFactory(SensorManager* sensorManager, LogFileEnvironment environment);

    // The name dialog; true when the pilot confirmed a name (and agreed to
    // overwrite a log of that name). "No" to the question asks for the name again.
    bool setup() override;
    // A recorder for the last confirmed name and snapshot; null, with a red
    // overlay message naming the path, when the file cannot be created.
    ISensorForwarder* Create() override;
    std::string getName() override { return "LogFile"; }

    // The log the next Create records into.
    const std::string& getPath() const { return path; }

private:
    SensorManager* sensorManager;
    LogFileEnvironment env;
    std::string path;
    std::map<ISensorData::Type, ISensor*> sensors;
};

// The typed name as it becomes part of the file name: every byte other than
// "-", "0" to "9", "A" to "Z", "_" and "a" to "z" of its UTF-8 form becomes
// "_" (a letter of two bytes gives two).
std::string cleanLogName(const std::wstring& typed);
