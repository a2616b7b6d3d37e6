// The internal-sensors sensor's factory as the running program makes it: its
// host over the context (the panels' environment, the sensor manager's host,
// the fusion environment of the availability probe) and its services (the box
// probe, the on-device fusion on the context's environment, radio clients on
// the box link's environment and address, the log, the autopilot's sources).
#pragma once

#include <memory>

#include "fusion/sensor/FlightStateIMUFactory.h"

class Context;

std::unique_ptr<FlightStateIMUHost> flightStateIMUHostOf(Context* context);
FlightStateIMUServices flightStateIMUServicesOf(Context* context);
// Both of them: the factory the start-up registers.
std::unique_ptr<FlightStateIMUFactory> createFlightStateIMUFactory(Context* context);
