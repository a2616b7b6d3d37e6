// Stratux AHRS report (id 0x4C, sub-ids 0x45 0x01 0x01).
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class StratuxAHRSMessage : public IGDL90Message {
public:
    double roll = 0.0; // degrees
    bool rollValid = false;
    double pitch = 0.0; // degrees
    bool pitchValid = false;
    double heading = 0.0; // degrees
    bool headingValid = false;
    double slipSkid = 0.0; // degrees
    bool slipSkidValid = false;
    double yawRate = 0.0; // degrees per second
    bool yawRateValid = false;
    double gLoad = 9.81; // m/s^2
    bool gLoadValid = false;
    double indicatedAirspeed = 0.0; // knots
    bool indicatedAirspeedValid = false;
    double pressureAltitude = 0.0; // metres
    bool pressureAltitudeValid = false;
    double verticalSpeed = 0.0; // metres per second
    bool verticalSpeedValid = false;

    int getType() const override { return STRATUX_AHRS; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
