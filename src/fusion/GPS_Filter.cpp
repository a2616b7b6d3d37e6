#include "fusion/GPS_Filter.h"

#include <cmath>

#include "fusion/FusionClock.h"
#include "fusion/IGPS_Subfilter.h"
#include "sensors/GPS_Data.h"
#include "util/mathUtils.h"

GPS_Filter::GPS_Filter() = default;
GPS_Filter::~GPS_Filter() = default;

void GPS_Filter::addSubFilter(IGPS_Subfilter* subfilter) {
    if (subfilter) subfilters.emplace_back(subfilter);
}

bool GPS_Filter::isFinite(const GPS_Data& fix) {
    return std::isfinite(fix.longitude) && std::isfinite(fix.latitude) && std::isfinite(fix.altitude) &&
           std::isfinite(fix.groundSpeed) && std::isfinite(fix.groundTrack);
}

GPS_Filter::FilterResult GPS_Filter::filter(GPS_Data* fix, double t) {
    if (!fix || !isFinite(*fix)) return REJECTED;
    if (!currentFix) currentFix = std::make_unique<GPS_Data>(*fix);
    if (fix->longitude == currentFix->longitude && fix->latitude == currentFix->latitude &&
        fix->altitude == currentFix->altitude) {
        *currentFix = *fix;
        return ACCEPTED;
    }
    if (fix->timeStamp == currentFix->timeStamp) return SAME_TIME_STAMP;
    if (static_cast<int32_t>(fix->timeStamp) == lastRejectedTimeStamp) return REJECTED;
    const uint32_t now = FusionClock::getMilliSecs();
    for (auto& subfilter : subfilters) {
        if (subfilter->accept(t, fix)) continue;
        if (TimeDiff(now, lastAcceptMs) < kRescueMs) {
            lastRejectedTimeStamp = static_cast<int32_t>(fix->timeStamp);
            return REJECTED;
        }
        for (auto& s : subfilters) s->reset();
        break;
    }
    lastAcceptMs = now;
    *currentFix = *fix;
    return ACCEPTED;
}

GPS_Data* GPS_Filter::getCurrentData() { return currentFix.get(); }

GPS_Filter::QualityRating GPS_Filter::getGPSQualityRating() {
    QualityRating rating = GOOD;
    for (auto& subfilter : subfilters) {
        const QualityRating r = subfilter->getGPSQualityRating();
        if (r < rating) rating = r;
    }
    return rating;
}

void GPS_Filter::reset() {
    currentFix.reset();
    lastAcceptMs = 0;
    lastRejectedTimeStamp = 0;
    for (auto& subfilter : subfilters) subfilter->reset();
}
