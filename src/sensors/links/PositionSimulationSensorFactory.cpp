#include "sensors/links/PositionSimulationSensorFactory.h"

#include <utility>

#include "sensors/manager/SensorFactoryNames.h"

namespace {

std::vector<ISensorData::Type> nullSensorTypes(SensorManager* manager) {
    if (!manager) return {};
    NullSensor probe(manager);
    return probe.getSupportedDataTypes();
}

} // namespace

PositionSimulationSensorFactory::PositionSimulationSensorFactory(SensorManager* manager,
                                                                 PositionSimulationSensor::Environment environment)
    : NoSetupGUISensorFactory(nullSensorTypes(manager), sensor_factory_names::kPositionSimulation),
      manager(manager),
      env(std::move(environment)) {}

ISensor* PositionSimulationSensorFactory::Create() { return new PositionSimulationSensor(manager, env); }
