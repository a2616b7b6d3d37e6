// What the internal-sensors sensor and its factory ask of the application
// besides their services: the panels' environment they draw and run their
// modal screens with (device, skin, paths, sensors, aircraft, the frames), the
// sensor manager's host that runs the settings page, and the environment the
// availability probe starts its short-lived fusion service on. The core fills
// it over the context; without one the sensor runs headless.
#pragma once

#include "fusion/InternalSensorFusion.h"
#include "sensors/manager/ISensorManagerHost.h"

class PanelEnvironment;

class FlightStateIMUHost {
public:
    virtual ~FlightStateIMUHost() = default;

    virtual PanelEnvironment& panelEnvironment() = 0;
    virtual ISensorManagerHost& sensorManagerHost() = 0;
    virtual InternalSensorFusion::Environment internalSensorFusionEnvironment() = 0;
};
