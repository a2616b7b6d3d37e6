// Fixed limits on the acceleration that three successive fixes imply: its
// size, its vertical part, and a reversal against the previous judgement.
// Its rating only ever falls.
#pragma once

#include <irrlicht/vector3d.h>

#include "fusion/AcceptedFixes.h"
#include "fusion/IGPS_Subfilter.h"

class Acceleration_Subfilter : public IGPS_Subfilter {
public:
    // Limits in m/s².
    Acceleration_Subfilter(double maxAcceleration, double maxVerticalAcceleration);

    bool accept(double t, GPS_Data* fix) override;
    void reset() override { fixes.reset(); }
    GPS_Filter::QualityRating getGPSQualityRating() override { return rating; }

private:
    GPS_Filter::QualityRating rating = GPS_Filter::GOOD;
    double maxAcceleration;
    double maxVerticalAcceleration;
    AcceptedFixes fixes;
    irr::core::vector3d<double> lastAcceleration;
    bool hasLastAcceleration = false;
};
