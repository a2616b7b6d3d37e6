// Smooths the satellite fixes over the last moments: position, altitude,
// ground speed and ground track of the newest fix are replaced by Gaussian
// weighted means over the history (weight by age behind the newest fix);
// every other field passes through from the newest fix. Positions are
// averaged as unit vectors, so the date line and the poles are no seams;
// the velocity is averaged as a vector, so tracks either side of north give
// a track near north. Longitudes come back in [-180, 180). A fix older than the newest one (a source that
// restarted its clock) empties the history. A fix whose position, altitude,
// speed or track is not finite never enters the history.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "sensors/GPS_Data.h"

// One fix of the history.
struct FilteredGPSData {
    uint32_t timeStamp = 0; // ms
    double longitude = 0.0, latitude = 0.0; // degrees
    double altitude = 0.0;                  // m
    double velocityEast = 0.0, velocityNorth = 0.0; // knots

    FilteredGPSData() = default;
    FilteredGPSData(uint32_t timeStamp, double longitude, double latitude, double altitude, double velocityEast,
                    double velocityNorth)
        : timeStamp(timeStamp),
          longitude(longitude),
          latitude(latitude),
          altitude(altitude),
          velocityEast(velocityEast),
          velocityNorth(velocityNorth) {}
};

class GPSLowPassFilter {
public:
    // The application log, where the owner has one (the filter sits below it).
    using Log = std::function<void(const std::string&)>;

    // `sigma` in seconds; samples older than three sigmas are dropped. `log`
    // hears when the history is cleared.
    explicit GPSLowPassFilter(double sigma, Log log = nullptr);

    // The smoothed record for the newest fix (the same record again for a fix
    // of the time stamp already answered).
    GPS_Data filter(GPS_Data* fix);
    // Withdraws the newest fix (one the GPS filter refused) and answers the
    // smoothed record without it; time stamp 0 when none is left.
    GPS_Data popLast();

    const std::list<FilteredGPSData>& getSamples() const { return samples; }
    int32_t getWindowMs() const { return windowMs; }

private:
    void recalculateLowPass();

    std::list<FilteredGPSData> samples;
    double sigma;
    int32_t windowMs;
    GPS_Data current;
    Log log;
};

// Writes into `to` the time stamp and time of day of `from` moved on by `ms`
// milliseconds (the time of day wraps at midnight, the date stays; the
// stamp wraps at 32 bits). Nothing else of `to` changes.
void extrapolateTime(GPS_Data& to, const GPS_Data& from, uint32_t ms);
