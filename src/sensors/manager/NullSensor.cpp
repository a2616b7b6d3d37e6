#include "sensors/manager/NullSensor.h"

#include "sensors/manager/SensorManager.h"

NullSensor::NullSensor(SensorManager* manager) : manager(manager) {
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const ISensorData::Type type = static_cast<ISensorData::Type>(t);
        records[type] = manager->createSensorData(type);
        supportedTypes.push_back(type);
    }
}

NullSensor::~NullSensor() {
    for (auto& entry : records) delete entry.second;
}

ISensorData* NullSensor::getData(ISensorData::Type type) {
    const auto it = records.find(type);
    return it == records.end() ? nullptr : it->second;
}

bool NullSensor::isDataTypeSupported(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT;
}
