// Makes the flight planning mode's position simulation; it has no settings.
#pragma once

#include "sensors/links/PositionSimulationSensor.h"
#include "sensors/manager/NoSetupGUISensorFactory.h"

class PositionSimulationSensorFactory : public NoSetupGUISensorFactory {
public:
    // The supported types are a null sensor's (all of them), read from one
    // made on the manager for the purpose.
    PositionSimulationSensorFactory(SensorManager* manager, PositionSimulationSensor::Environment environment);

    ISensor* Create() override;

private:
    SensorManager* manager;
    PositionSimulationSensor::Environment env;
};
