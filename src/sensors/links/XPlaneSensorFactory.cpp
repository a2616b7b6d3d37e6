#include "sensors/links/XPlaneSensorFactory.h"

#include <utility>

#include "sensors/links/XPlaneSensor.h"
#include "sensors/manager/SensorFactoryNames.h"

const char* const XPlaneSensorFactory::name = sensor_factory_names::kXPlane;

XPlaneSensorFactory::XPlaneSensorFactory(SensorManager* sensorManager, LinkEnvironment environment)
    : sensorManager(sensorManager),
      env(std::move(environment)),
      supportedTypes{ISensorData::GPS,           ISensorData::ATTITUDE,         ISensorData::HEADING,
                     ISensorData::ACCELERATION,  ISensorData::POSITION,         ISensorData::ALTITUDE,
                     ISensorData::GROUND_SPEED,  ISensorData::VERTICAL_SPEED,   ISensorData::TURN_RATE,
                     ISensorData::AIR_SPEED,     ISensorData::PRESSURE_OUTSIDE, ISensorData::PRESSURE_INSIDE,
                     ISensorData::TEMPERATURE_INSIDE, ISensorData::TEMPERATURE_OUTSIDE, ISensorData::TRAFFIC,
                     ISensorData::LOCALIZER,     ISensorData::GLIDESLOPE} {
    for (ISensorData::Type type : supportedTypes) supportTable[type] = true;
}

ISensor* XPlaneSensorFactory::Create() {
    return new XPlaneSensor(this, sensorManager, env, ISensor::GOOD, env.xPlanePort, kBufferSize);
}

bool XPlaneSensorFactory::isDataTypeSupported(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT && supportTable[type];
}
