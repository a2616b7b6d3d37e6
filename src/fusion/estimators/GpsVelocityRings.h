// The last two GPS velocities, kept as their parts arrive: ground track,
// ground speed and vertical speed, each in a ring of its own (GpsValueRing).
#pragma once

#include <irrlicht/vector3d.h>

#include "fusion/estimators/GpsValueRing.h"

// The newer (0) and the older (1) velocity; their times are the speed ring's.
struct GpsVelocityPair {
    double speed0, speed1;       // m/s
    double track0, track1;       // degrees
    double vertical0, vertical1; // m/s
    double tNew, tOld;

    // The velocity vectors, m/s east, up and north.
    irr::core::vector3d<double> newer() const { return velocity(speed0, track0, vertical0); }
    irr::core::vector3d<double> older() const { return velocity(speed1, track1, vertical1); }
    static irr::core::vector3d<double> velocity(double speed, double trackDeg, double vertical);
};

class GpsVelocityRings {
public:
    // The older entries of all three rings stamped `olderTime`.
    explicit GpsVelocityRings(double olderTime) : track(olderTime), speed(olderTime), vertical(olderTime) {}

    // The estimator setters' arguments as they come; null changes nothing.
    void pushTrack(const double* p, double t0, double t1) {
        if (p) track.push(*p, t0, t1);
    }
    void pushSpeed(const double* p, double t0, double t1) {
        if (p) speed.push(*p, t0, t1);
    }
    void pushVelocity(const irr::core::vector3d<double>* p, double t0, double t1) {
        if (p) vertical.push(p->Y, t0, t1);
    }

    GpsVelocityPair pair() const;

    GpsValueRing track, speed, vertical;
};
