// Whether the device's own motion and position sensors deliver data. Linux
// has no platform layer that writes their samples, so all four are absent
// until the fusion's sample sources land; the answer is kept for the run.
#pragma once

class ISensorFactory;

struct InternalSensorSet {
    bool gyro = false;
    bool acc = false;
    bool mag = false;
    bool gps = false;
};

// Sets the four flags (gyroscope, accelerometer, magnetometer, satellite
// receiver). Measures on the first call with the internal-sensors factory;
// later calls give the kept answer.
void checkInternalSensorAvailability(ISensorFactory* factory, bool& gyro, bool& acc, bool& mag, bool& gps);

// Tests stand in a device with the given sensors; null measures again at the next call.
void setInternalSensorAvailabilityForTesting(const InternalSensorSet* sensors);
