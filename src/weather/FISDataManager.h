// The weather data manager; filled in with the weather subsystem.
#pragma once

#include "sensors/ISensorDataReceiver.h"

class Context;

class FISDataManager : public ISensorDataReceiver {
public:
    explicit FISDataManager(Context* context);

    void OnSensorUpdate(SensorManager* manager) override;
};
