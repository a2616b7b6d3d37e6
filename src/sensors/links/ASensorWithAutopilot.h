// Base of the sensors that can also drive an autopilot: they share the
// sentence set-up and its timing. Only the hooks a sensor overrides exist so far.
#pragma once

#include <string>

#include "sensors/manager/ISensor.h"

class ISensorFactory;

class ASensorWithAutopilot : public ISensor {
public:
    // lineEnd ends every sentence; sendPeriod below 0 leaves the period to the set-up.
    ASensorWithAutopilot(ISensorFactory* factory, std::string lineEnd, double sendPeriod);
    ~ASensorWithAutopilot() override {}

    // Sends the sentences that are due; the base calls it from updateAutopilotPackages.
    virtual void handleAutopilotPackages() {}
    // Reads the autopilot set-up; the base calls it once, from the first
    // updateAutopilotPackages (so the derived sensor is complete).
    virtual void readAutopilotConfig() {}

protected:
    // Called by the sensor once per Update; the first call reads the set-up.
    void updateAutopilotPackages();

    ISensorFactory* factory;
    std::string lineEnd;
    double sendPeriod;

private:
    bool autopilotConfigRead = false;
};
