// Stands for the absence of a source: sensor 0 of every set-up, the default
// of every data type without a chosen source. Answers every type with the
// record its factory creates, never has new data and is always WRONG.
#pragma once

#include <map>
#include <vector>

#include "sensors/manager/ISensor.h"

class SensorManager;

class NullSensor : public ISensor {
public:
    // Asks the manager for one record of every type, so the record factories
    // must be registered first.
    explicit NullSensor(SensorManager* manager);
    ~NullSensor() override;
    NullSensor(const NullSensor&) = delete;
    NullSensor& operator=(const NullSensor&) = delete;

    std::string getName() override { return "NullSensor"; }
    bool Update() override { return false; }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
    WarningLevel getWarning(ISensorData::Type) override { return WRONG; }
    bool isConnected() const { return false; }

protected:
    SensorManager* manager;
    std::map<ISensorData::Type, ISensorData*> records;
    std::vector<ISensorData::Type> supportedTypes;
};
