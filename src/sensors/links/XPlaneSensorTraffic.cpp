// The X-Plane sensor's traffic: up to eight aircraft in the records 22
// (latitudes), 23 (longitudes) and 24 (altitudes), one value per slot, the
// first 0 ending the list. Target i has the ICAO address and key i.
#include <cmath>

#include "sensors/Traffic_Data.h"
#include "sensors/links/XPlaneSensor.h"
#include "util/mathUtils.h"

namespace {

// The number of leading non-zero values.
int leadingTargets(const std::array<float, 8>& values) {
    int n = 0;
    while (n < 8 && values[n] != 0.0f) ++n;
    return n;
}

// The record holds exactly the targets 0 to n - 1, new ones when the count changed.
void reallocTraffic(Traffic_Data* traffic, const std::array<float, 8>& values) {
    const int n = leadingTargets(values);
    if (static_cast<int>(traffic->traffic.size()) == n) return;
    traffic->deleteTraffic();
    for (int i = 0; i < n; ++i) {
        auto target = std::make_unique<TrafficElement>();
        target->icaoAddress = static_cast<uint32_t>(i);
        traffic->traffic[static_cast<uint32_t>(i)] = std::move(target);
    }
}

// Halves away from zero; a value no altitude field can hold is no altitude.
int32_t roundedAltitude(float value) {
    const double r = std::round(static_cast<double>(value));
    return std::fabs(r) < 2147483647.0 ? static_cast<int32_t>(r) : TrafficElement::invalidInt;
}

} // namespace

void XPlaneSensor::takeTraffic(const xplane::Record& r, double nowSecs) {
    if (!traffic) return;
    reallocTraffic(traffic, r.values);
    const int n = leadingTargets(r.values);
    for (int i = 0; i < n; ++i) {
        TrafficElement& target = *traffic->traffic[static_cast<uint32_t>(i)];
        const double value = r.values[i];
        if (r.index == 22) {
            target.latitude = value;
            stacks[i].OnNewLatitude(value);
            hlp_calcTrafficHeading(i, nowSecs, traffic);
        } else if (r.index == 23) {
            target.longitude = value;
            stacks[i].OnNewLongitude(value);
            hlp_calcTrafficHeading(i, nowSecs, traffic);
        } else {
            target.altitude = roundedAltitude(r.values[i]);
        }
    }
}

double XPlaneSensor::hlp_calcTrafficHeading(int slot, double time, Traffic_Data* traffic) {
    if (slot < 0 || slot >= TRAFFIC_SLOTS || !traffic) return 999.0;
    double bearing;
    if (!stacks[slot].calculateHeading(bearing)) return 999.0;
    tracks[slot]->addSample(bearing, time);
    const double track = smoothedTrack(slot);
    const auto it = traffic->traffic.find(static_cast<uint32_t>(slot));
    if (it != traffic->traffic.end()) it->second->track = static_cast<float>(track);
    return track;
}

double XPlaneSensor::smoothedTrack(int slot) {
    // Each bearing taken on the side of north nearest the newest one: a plain
    // mean of 359 and 1 degrees would be 180, a target flying north drawn
    // flying south.
    return Angle0to360(smoothed(*tracks[slot], trackCache[slot], true));
}
