// Ownship geometric altitude (id 0x0B) with its vertical figure of merit.
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class OwnShipGeoAltGDL90Message : public IGDL90Message {
public:
    double altitude = 0.0; // metres, 0 when not valid
    bool altitudeValid = false; // within what an aircraft's altitude can be
    double vfom = 0.0;     // metres, the 15 bits of the metrics word
    bool vfomAvailable = false;
    bool vfomWarning = false;

    int getType() const override { return OWNSHIP_GEO_ALT; }
    void readFromRaw(const uint8_t* m) override;
    void print() const override;
};
