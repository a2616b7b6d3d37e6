// The names under which the sensor factories register. Stored sections name
// their factory by these texts beside its registry position, and the presets
// look their factory up by them, so they never change.
#pragma once

namespace sensor_factory_names {
constexpr const char* kFusion = "Official SensorFusion";
constexpr const char* kLogFile = "LogFile";
constexpr const char* kUDP = "UDP (forwarded data)";
constexpr const char* kDozOze = "Dozoze Autopilot + Sensors";
constexpr const char* kFlightGear = "FlightGear Flight Simulator";
constexpr const char* kXPlane = "XPlane Flight Simulator";
constexpr const char* kGDL90 = "GDL90 compatible device";
constexpr const char* kPositionSimulation = "Position Simulation";
}  // namespace sensor_factory_names
