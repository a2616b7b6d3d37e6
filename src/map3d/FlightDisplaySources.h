// The latest record of a data type from its default source, as the flight
// display overlay reads it; null without a sensor manager, a source or a record.
#pragma once

#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"

// warning (when given) receives the source's warning of the type; WRONG without a source.
template <class Record>
Record* defaultRecord(SensorManager* sensors, ISensorData::Type type, int* warning = nullptr) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    if (warning) *warning = sensor ? int(sensor->getWarning(type)) : int(ISensor::WRONG);
    return sensor ? dynamic_cast<Record*>(sensor->getData(type)) : nullptr;
}
