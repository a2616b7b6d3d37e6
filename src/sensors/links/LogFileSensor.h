// The replay of a flight log as a sensor. It offers the data types the log's
// header lists, hands out the records at the pace they were recorded (times
// the playback speed), follows the playback state, speed and loop flag that
// the sensor manager holds, and can be moved to any point of the log. When
// playback goes backwards (a new pass, a seek back) the attitude record asks
// for a reset to unit matrices, and playback that would pass over a record
// at which the recording reset its attitude jumps to that record instead.
// A log that cannot be replayed (missing, damaged, not indexed) offers no
// data and says why in a message box and the log. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sensors/links/LogFileEnvironment.h"
#include "sensors/links/RecordGate.h"
#include "sensors/links/LogFileIndex.h"
#include "sensors/manager/ISeekableSensor.h"

class SensorManager;

class LogFileSensor : public ISeekableSensor {
public:
    // A replayed data type stops being offered this long after its last record was read.
    static constexpr double kFreshSeconds = 5.0;

    // Indexes the log if it has no index yet (unless a recorder still writes
    // it), loads the index, decodes the first record group and registers as
    // seekable. A non-empty refusal leaves the file unopened: the sensor is
    // invalid for that reason.
    LogFileSensor(std::string path, SensorManager* sensorManager, WarningLevel level,
                  LogFileEnvironment environment = LogFileEnvironment::standalone(), std::string refusal = "");
    ~LogFileSensor() override;
    LogFileSensor(const LogFileSensor&) = delete;
    LogFileSensor& operator=(const LogFileSensor&) = delete;

    std::string getName() override { return "LogFile: " + path; }
    // Advances the play time and reads the records that are due; true when one was decoded.
    bool Update() override;
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return offered; }
    WarningLevel getWarning(ISensorData::Type type) override { return gate.level(type, level); }
    // Opens the playback window.
    bool OnCalibrate() override;
    const wchar_t* getCalibLabelOverride() const override { return L"Playback"; }
    // A replay never starts the automatic logbook.
    bool isUsableForAutomaticLogging() const override { return false; }
    float getPlayPosition() override;
    void setPlayPosition(float fraction) override;

    // Decodes the record that is due, with the records of the same time after it.
    bool readSample();
    // The last record whose time is at or before the play time (the first
    // record when none is), searched between the current record and one end.
    int findRecord(uint32_t play) const;
    bool isConnected() const { return fault.empty() && fd >= 0; }
    // Why the log cannot be replayed; empty when it can.
    const std::string& getFault() const { return fault; }

    // Where playback stands: milliseconds on the log's time axis, the record
    // due or read last, and the records in the index.
    uint32_t getPlayTime() const { return playTime; }
    int getCurrentRecord() const { return current; }
    int getRecordCount() const { return static_cast<int>(index.times.size()); }

private:
    enum RecordRead { DECODED, SKIPPED, BROKEN };
    // Reads record i into its record object.
    RecordRead readRecord(int i);
    // Brings a play time beyond the end back onto the log: a new pass when looping, else the end.
    uint32_t ontoLog(uint64_t play) const;
    uint32_t length() const { return index.times.empty() ? 0 : index.times.back(); }

    std::string path;
    SensorManager* sensorManager;
    WarningLevel level;
    LogFileEnvironment env;
    std::string fault;
    int fd = -1;
    LogIndex index;
    std::vector<ISensorData::Type> offered;
    std::map<ISensorData::Type, ISensorData*> records;
    bool updated[ISensorData::TYPE_COUNT] = {};
    double lastRecordTime[ISensorData::TYPE_COUNT] = {};
    double now = 0.0;
    uint32_t playTime = 0;
    uint32_t lastUpdate = 0;
    int current = 0;
    int lastRead = -1;
    int resetCursor = -1;
    std::vector<unsigned char> payload;
    bool boxShown = false;
    RecordGate gate;
};
