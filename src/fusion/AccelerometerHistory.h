// The accelerometer readings of the last minute, for the mean specific force
// over the span that three GPS fixes cover.
#pragma once

#include <deque>

#include <irrlicht/vector3d.h>

class AccelerometerHistory {
public:
    using Vec = irr::core::vector3d<double>;
    struct Entry {
        Vec value; // m/s²
        double time; // s
    };

    // Appends a reading that follows the newest by at least the minimum
    // spacing (any reading into an empty history), then drops what is older
    // than the maximum age behind `time`.
    void add(const Vec& value, double time);

    // The mean over [lo, hi], false when the span is empty or no reading lies
    // at or after lo. The first reading from lo counts with its value up to
    // its own time, neighbours up to hi by the trapezoidal rule, the last one
    // used with its value up to hi. Readings before lo are dropped first, and
    // the used ones after the first that lie before `keepFrom` while the mean
    // is formed: the next fix's span starts there.
    bool meanOver(double lo, double hi, double keepFrom, Vec& mean);

    const std::deque<Entry>& getEntries() const { return entries; }

    static constexpr double kMinSpacing = 0.001; // s
    static constexpr double kMaxAge = 60.0;      // s

private:
    std::deque<Entry> entries;
};
