// A source of flight data: made by a sensor factory, polled once per frame by
// the sensor manager, read by every consumer through getData. The owner
// deletes it through the virtual destructor.
#pragma once

#include <string>
#include <vector>

#include "sensors/ISensorData.h"

class ISensor {
public:
    // Quality of one data type; higher is worse.
    enum WarningLevel { GOOD = 0, MAYBE_WRONG = 1, WRONG = 2 };

    // "GOOD" and "MAYBE_WRONG" as stored by the factories' settings pages; anything else is WRONG.
    static WarningLevel warningLevelFromString(const std::string& text);

    virtual std::string getName() = 0;
    // Reads the device without blocking; true when a record was renewed in this call.
    virtual bool Update() = 0;
    // Whether the record of the type was renewed by the latest Update (some
    // sensors clear the mark when asked, so ask once per type and poll).
    virtual bool lastTimeUpdated(ISensorData::Type type) = 0;
    // The sensor's current record of the type, owned by the sensor; null when it has none.
    virtual ISensorData* getData(ISensorData::Type type) = 0;
    virtual bool isDataTypeSupported(ISensorData::Type type) = 0;
    virtual std::vector<ISensorData::Type> getSupportedDataTypes() = 0;
    virtual WarningLevel getWarning(ISensorData::Type type) = 0;
    virtual void OnSetup() {}
    virtual void OnSetupExit() {}
    // True when the sensor acted on the pilot's calibration command.
    virtual bool OnCalibrate() { return false; }
    virtual std::string getSensorDetails() { return "-"; }
    // Replaces the label of the calibration command while the sensor is in use; null keeps it.
    virtual const wchar_t* getCalibLabelOverride() const { return nullptr; }
    virtual void OnScreenChanged() {}
    virtual bool isUsableForAutomaticLogging() const { return false; }
    // The device is about to be switched off.
    virtual void OnShutdown() {}
    virtual ~ISensor() {}
};
