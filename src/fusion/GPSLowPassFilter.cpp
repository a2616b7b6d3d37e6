#include "fusion/GPSLowPassFilter.h"

#include <cmath>

#include "fusion/GPS_Filter.h"
#include "util/angles.h"
#include "util/mathUtils.h"

GPSLowPassFilter::GPSLowPassFilter(double sigma, Log log)
    : sigma(sigma), windowMs(static_cast<int32_t>(3.0 * sigma * 1000.0)), log(std::move(log)) {}

GPS_Data GPSLowPassFilter::filter(GPS_Data* fix) {
    if (!fix || fix->timeStamp == current.timeStamp) return current;
    // A fix the gauges must never show does not enter the mean either.
    if (!GPS_Filter::isFinite(*fix)) return current;
    current = *fix;
    bool add = true;
    if (!samples.empty()) {
        const uint32_t newest = samples.back().timeStamp;
        if (fix->timeStamp < newest) {
            samples.clear();
            if (log) log("GPS Lowpass filter cleared.");
        } else if (fix->timeStamp == newest) {
            add = false;
        }
    }
    if (add) {
        const double track = fix->groundTrack / kDegreesPerRadian;
        samples.emplace_back(fix->timeStamp, fix->longitude, fix->latitude, fix->altitude,
                             fix->groundSpeed * std::sin(track), fix->groundSpeed * std::cos(track));
    }
    recalculateLowPass();
    return current;
}

GPS_Data GPSLowPassFilter::popLast() {
    if (samples.empty()) return current;
    samples.pop_back();
    if (samples.empty()) {
        current.timeStamp = 0;
        return current;
    }
    current.timeStamp = samples.back().timeStamp;
    recalculateLowPass();
    return current;
}

void GPSLowPassFilter::recalculateLowPass() {
    const uint32_t newest = samples.back().timeStamp;
    const uint32_t window = static_cast<uint32_t>(windowMs > 0 ? windowMs : 0);
    const uint32_t cutOff = window < newest ? newest - window : 0u;
    while (samples.size() > 1 && samples.front().timeStamp < cutOff) samples.pop_front();

    irr::core::vector3d<double> direction;
    double weights = 0.0, altitude = 0.0, east = 0.0, north = 0.0;
    for (const FilteredGPSData& s : samples) {
        const double w = gauss((newest - s.timeStamp) / 1000.0, sigma);
        direction += calcVectorFromChartPositionf64(s.longitude, s.latitude) * w;
        altitude += s.altitude * w;
        east += s.velocityEast * w;
        north += s.velocityNorth * w;
        weights += w;
    }
    direction /= weights;
    calcChartPositionFromVector(direction, current.longitude, current.latitude);
    // Back into the fixes' own range: the mean direction gives [0, 360], and a
    // fix west of Greenwich must not come back as one far to the east.
    current.longitude = Angle0to360(current.longitude + 180.0) - 180.0;
    current.altitude = altitude / weights;
    east /= weights;
    north /= weights;
    current.groundSpeed = std::sqrt(east * east + north * north);
    current.groundTrack = Angle0to360(std::atan2(east, north) * kDegreesPerRadian);
}

namespace {
// Adds `carry` to `value` and folds it below `base`; the overflow becomes the next carry.
int32_t fold(int32_t value, int32_t base, int32_t& carry) {
    value += carry;
    carry = value >= base ? value / base : 0;
    return value >= base ? value % base : value;
}
} // namespace

void extrapolateTime(GPS_Data& to, const GPS_Data& from, uint32_t ms) {
    to.timeStamp = from.timeStamp + ms;
    int32_t carry = 0;
    to.millisecond = fold(from.millisecond + static_cast<int32_t>(ms % 1000u), 1000, carry);
    to.second = fold(from.second + static_cast<int32_t>((ms % 60000u) / 1000u), 60, carry);
    to.minute = fold(from.minute + static_cast<int32_t>((ms % 3600000u) / 60000u), 60, carry);
    to.hour = fold(from.hour + static_cast<int32_t>(ms / 3600000u), 24, carry);
}
