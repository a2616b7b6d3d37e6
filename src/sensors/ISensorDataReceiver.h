// Told once per sensor-manager update, after all sensors were polled, the
// vertical speed filtered and the traffic warnings computed; in registration order.
#pragma once

class SensorManager;

class ISensorDataReceiver {
public:
    virtual ~ISensorDataReceiver() = default;
    virtual void OnSensorUpdate(SensorManager* manager) = 0;
};
