// Traffic report (id 0x14); the ownship report shares its layout.
#pragma once

#include <string>

#include "sensors/gdl90/IGDL90Message.h"
#include "util/ChartPosition.h"

class TrafficGDL90Message : public IGDL90Message {
public:
    bool trafficAlertStatus = false;
    int addressType = 1;  // 0 to 6; the reserved codes 7 to 15 read as 6
    uint32_t address = 0; // 24 bits
    bool posAvail = false;
    ChartPosition pos;    // degrees
    double pressureAltitude = 0.0; // metres, 0 when not valid
    bool altitudeValid = false;
    int miscId = 0;       // track type indicator
    bool isExtrapolated = true;
    bool isAirborne = false;
    uint8_t navigationIntegrityCategory = 0;
    uint8_t navigationAccuracyCategoryPosition = 0;
    double velocity = 0.0; // knots, 0 when not available
    bool velocityAvailable = false;
    double verticalSpeed = 0.0; // metres per second, 0 when not available
    bool verticalSpeedAvailable = false;
    double track = 0.0; // degrees
    uint8_t emitterCategory = 0;
    std::string callSign;
    uint8_t emergencyPriorityCode = 0;

    int getType() const override { return TRAFFIC; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
