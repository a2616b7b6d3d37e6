// The two fixes a subfilter accepted last, and the acceleration that a new fix
// implies together with them: the second difference of the three positions in
// the local frame of the new fix (x east, y up, z north, metres).
#pragma once

#include <optional>

#include <irrlicht/vector3d.h>

#include "util/ChartPosition.h"

class GPS_Data;

class AcceptedFixes {
public:
    using Vec = irr::core::vector3d<double>;

    // The time differences of a new fix at `t` against the two stored fixes.
    struct Spans {
        double tmt0;  // t - newest
        double t0mt1; // newest - previous
        double tmt;   // between the middles of the two intervals
        double tmt1;  // t - previous
        // One of them is too short to divide by.
        bool degenerate() const;
    };

    // Both fixes are stored, so a new fix can be judged.
    bool full() const { return newest && previous; }
    Spans spansAt(double t) const;
    // The acceleration from the three fixes (m/s², east, up, north); valid
    // only when full() and the spans are not degenerate.
    Vec accelerationOf(const Spans& spans, const GPS_Data& fix) const;

    // The fix at `t` becomes the newest, the newest the previous one.
    void shift(const GPS_Data& fix, double t);
    // Forgets both fixes.
    void reset();

    double getNewestTime() const { return newestTime; }
    double getPreviousTime() const { return previousTime; }

private:
    std::optional<ChartPosition> newest, previous;
    double newestAltitude = 0.0, previousAltitude = 0.0;
    double newestTime = 0.0, previousTime = 0.0;
};
