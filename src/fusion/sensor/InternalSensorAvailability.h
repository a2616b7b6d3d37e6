// Whether the device's own motion and position sensors deliver data: a
// short-lived on-device fusion service is started once per program run and
// asked which of its internal source's sensors answer (on this platform, the
// replayed sample file of QUARVEN_INTERNAL_SENSORS; without one, none). The
// answer is kept for the run and shared by every sensor and preset.
#pragma once

#include <string>

#include "fusion/InternalSensorFusion.h"

class FlightStateIMUHost;
class FlightStateIMUFactory;

struct InternalSensorSet {
    bool gyro = false;
    bool acc = false;
    bool mag = false;
    bool gps = false;
};

// Sets the four flags (gyroscope, accelerometer, magnetometer, satellite
// receiver). Probes on the first call with the factory's estimators (none
// without a factory); later calls give the kept answer.
void checkInternalSensorAvailability(FlightStateIMUHost& host, FlightStateIMUFactory* factory, bool& gyro, bool& acc,
                                     bool& mag, bool& gps);

// Tests stand in a device with the given sensors; null probes again at the next call.
void setInternalSensorAvailabilityForTesting(const InternalSensorSet* sensors);

// One probe, not kept: a service over the environment with the probe's fixed
// settings and the factory's estimators, started, asked and deleted (which
// stops its thread and writes its calibration back to calibrationFile).
InternalSensorSet probeInternalSensors(InternalSensorFusion::Environment environment,
                                       const FlightStateIMUFactory* factory, const std::string& calibrationFile);
