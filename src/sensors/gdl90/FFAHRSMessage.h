// ForeFlight AHRS report (id 0x65, sub-id 0x01).
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class FFAHRSMessage : public IGDL90Message {
public:
    double roll = 0.0; // degrees
    bool rollValid = false;
    double pitch = 0.0; // degrees
    bool pitchValid = false;
    double heading = 0.0; // degrees
    bool headingValid = false;
    bool isTrueHeading = true; // false: magnetic
    double indicatedAirspeed = 0.0; // knots
    bool indicatedAirspeedValid = false;
    double trueAirspeed = 0.0; // knots
    bool trueAirspeedValid = false;

    int getType() const override { return FFAHRS; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
