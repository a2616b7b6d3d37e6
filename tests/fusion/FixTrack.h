// Fixes of a scripted motion for the GPS subfilter tests: each next fix is
// placed so that the second difference of the last three positions is the
// acceleration asked for (metres east, up, north of a base at 47° N 11° E).
#pragma once

#include <cmath>

#include <irrlicht/vector3d.h>

#include "sensors/GPS_Data.h"

struct FixTrack {
    using Vec = irr::core::vector3d<double>;
    static constexpr double kMetresPerDegree = 111194.940345393;
    static constexpr double kBaseLat = 47.0, kBaseLon = 11.0;

    Vec p1, p0; // previous and newest position
    double t1 = 0.0, t0 = 0.0;
    int count = 0;
    uint32_t stamp = 0;

    static GPS_Data fixAt(const Vec& p, uint32_t stamp) {
        GPS_Data d;
        d.latitude = kBaseLat + p.Z / kMetresPerDegree;
        d.longitude = kBaseLon + p.X / (kMetresPerDegree * std::cos(kBaseLat * 3.14159265358979323846 / 180.0));
        d.altitude = 1000.0 + p.Y;
        d.timeStamp = stamp;
        d.groundSpeed = 0.0;
        d.groundTrack = 0.0;
        return d;
    }
    // The fix at `t` that moves on with velocity `v` (the first two fixes) or
    // implies the acceleration `a` (the ones after).
    GPS_Data next(double t, const Vec& a, const Vec& v = Vec(30, 0, 0)) {
        Vec p;
        if (count == 0) {
            p = Vec();
        } else if (count == 1) {
            p = p0 + v * (t - t0);
        } else {
            const Vec vb = (p0 - p1) / (t0 - t1);
            const Vec va = vb + a * ((t - t1) / 2.0);
            p = p0 + va * (t - t0);
        }
        return fixAt(p, stamp = static_cast<uint32_t>(std::lround(t * 1000.0)));
    }
    // The fix offered at `t` was accepted: it joins the history.
    void accepted(const GPS_Data& fix, double t) {
        p1 = p0;
        t1 = t0;
        p0 = Vec((fix.longitude - kBaseLon) * kMetresPerDegree * std::cos(kBaseLat * 3.14159265358979323846 / 180.0),
                 fix.altitude - 1000.0, (fix.latitude - kBaseLat) * kMetresPerDegree);
        t0 = t;
        ++count;
    }
};
