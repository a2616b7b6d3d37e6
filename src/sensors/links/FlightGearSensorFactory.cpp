#include "sensors/links/FlightGearSensorFactory.h"

#include <algorithm>
#include <utility>

#include "sensors/links/FlightGearSensor.h"
#include "sensors/manager/SensorFactoryNames.h"

const char* const FlightGearSensorFactory::name = sensor_factory_names::kFlightGear;

FlightGearSensorFactory::FlightGearSensorFactory(LinkEnvironment environment)
    : env(std::move(environment)),
      supportedTypes{ISensorData::GPS,           ISensorData::ATTITUDE,       ISensorData::HEADING,
                     ISensorData::ACCELERATION,  ISensorData::POSITION,       ISensorData::ALTITUDE,
                     ISensorData::GROUND_SPEED,  ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,
                     ISensorData::AIR_SPEED,     ISensorData::PRESSURE_OUTSIDE, ISensorData::TEMPERATURE_OUTSIDE} {}

ISensor* FlightGearSensorFactory::Create() { return new FlightGearSensor(this, env, env.flightGearPort); }

bool FlightGearSensorFactory::isDataTypeSupported(ISensorData::Type type) {
    return std::find(supportedTypes.begin(), supportedTypes.end(), type) != supportedTypes.end();
}
