// One plausibility test of the GPS filter's chain.
#pragma once

#include "fusion/GPS_Filter.h"

class GPS_Data;

class IGPS_Subfilter {
public:
    // Judges the fix at `t` (seconds of the fusion clock); true = plausible,
    // and an accepted fix becomes part of the subfilter's history.
    virtual bool accept(double t, GPS_Data* fix) = 0;
    // Forgets the fix history, not the rating.
    virtual void reset() = 0;
    virtual ~IGPS_Subfilter() = default;
    virtual GPS_Filter::QualityRating getGPSQualityRating() = 0;
};
