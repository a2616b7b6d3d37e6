// The flight log recorder: a forwarder that appends the renewed records of
// the sensors it was set up with to a flight log (LogFileFormat.h), at most
// once per forward period and sensor, and only the data types for which the
// sensor was the default source when the recording began. Each forward goes
// to the file at once, so a killed recorder loses at most that frame's
// records; the file stays locked while the recorder lives, and deleting the
// recorder appends the index. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"
#include "sensors/links/LogFileEnvironment.h"
#include "sensors/links/LogFileFormat.h"
#include "sensors/manager/ISensorForwarder.h"

class ISensor;

class LogFileForwarder : public ISensorForwarder {
public:
    // Creates (or empties) the file and writes the header and what the
    // sensors renewed in their last update. A file that cannot be created,
    // or that another recorder holds, leaves the recorder failed (fail()).
    // maxBytes bounds the log with the index that deleting it will append.
    LogFileForwarder(std::string path, std::map<ISensorData::Type, ISensor*> sensors,
                     LogFileEnvironment environment = LogFileEnvironment::standalone(),
                     int64_t maxBytes = logfile::kMaxFileBytes);
    ~LogFileForwarder() override;
    LogFileForwarder(const LogFileForwarder&) = delete;
    LogFileForwarder& operator=(const LogFileForwarder&) = delete;

    void forward(ISensor* sensor) override;
    void setForwardPeriod(int milliseconds) override { period = milliseconds; }
    std::string getName() override { return "LogFileForwarder: " + path; }
    void setPause(bool pause) override { paused = pause; }

    // Writes the record at once, whatever the period, the pause and the
    // sensors; a null record writes nothing.
    void forward(ISensorData::Type type, ISensorData* record);

    // The file could not be created or written.
    bool fail() const { return failed; }
    // Why (the system's reason); empty while recording works.
    const std::string& getFailure() const { return failure; }
    // Nothing more is written: the file failed or reached its largest size.
    bool isStopped() const { return failed || full; }

private:
    // Adds the record to `out`; false (and recording stops) when it would
    // take the log past its largest size.
    bool append(std::string& out, ISensorData::Type type, ISensorData* record);
    void write(const std::string& bytes);
    void stop(const std::wstring& message);

    std::string path;
    LogFileEnvironment env;
    int64_t maxBytes;
    int fd = -1;
    std::map<ISensor*, std::vector<ISensorData::Type>> typesBySensor;
    std::map<ISensor*, uint32_t> lastWrite;
    int period = 20;
    bool paused = false;
    bool failed = false;
    bool full = false;
    std::string failure;
    int64_t written = 0;  // bytes in the file
    int64_t records = 0;
    int64_t resets = 0;
    std::string pending;  // one forward's records
};
