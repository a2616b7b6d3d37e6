// The kinematic truth of a scripted flight for the inertial simulator: one
// trajectory from which attitude, position, velocity and acceleration all
// follow, so the sensors derived from it agree with the truth. Segments blend
// from the previous segment's values to their own over a ramp at their start
// and hold them after it. Coordinated turns bank by turn rate and speed
// (tan bank = speed * turn rate / g); a slip banks without turning and holds
// the nose off the track, so the aircraft feels a side force.
#pragma once

#include <vector>

#include <irrlicht/vector3d.h>

#include "util/matrix.h"

struct ImuSegment {
    double duration = 0.0;   // s
    double speedKnots = 0.0; // ground speed (no wind)
    double verticalFpm = 0.0;
    double turnRateDps = 0.0; // positive: to the right
    double slipBankDeg = 0.0; // bank without turn (a slip), positive right wing down
    double slipYawDeg = 0.0;  // nose off the track in the slip, positive to the left
    bool onGround = false;    // no angle of attack, no climb
    bool gpsOutage = false;   // no fixes during the segment
    double ramp = 3.0;        // s to blend into the segment's values
};

struct ImuState {
    double t = 0.0;
    irr::core::vector3d<double> position;                                   // metres east, up, north of the start
    irr::core::vector3d<double> velocity;                                   // m/s in the level frame
    irr::core::vector3d<double> acceleration;                               // m/s², kinematic
    double headingDeg = 0.0, trackDeg = 0.0, pitchDeg = 0.0, rollDeg = 0.0; // aircraft, true
    double speedKnots = 0.0, verticalFpm = 0.0;
    bool gpsOutage = false;
    bool onGround = false;
    Matrix3x3 attitude; // aircraft body (x right, y up, z forward) to level (x east, y up, z north)
};

class ImuTrajectory {
public:
    // Starts at `startTrackDeg`, `startAltitudeM` above the start point, with
    // the first segment's values already held.
    ImuTrajectory(std::vector<ImuSegment> segments, double startTrackDeg, double startAltitudeM);

    double duration() const { return total; }
    // Steps the truth forward to `t` (never backward) and returns it.
    const ImuState& advanceTo(double t);
    const ImuState& current() const { return state; }

    // The attitude of heading, pitch (nose up) and roll (right wing down), degrees.
    static Matrix3x3 attitudeOf(double headingDeg, double pitchDeg, double rollDeg);

private:
    struct Controls {
        double speed, vertical, turnRate, slipBank, slipYaw;
        double aoaDeg;
        bool onGround, gpsOutage;
    };
    Controls controlsAt(double t) const;
    irr::core::vector3d<double> velocityOf(const Controls& c, double trackDeg) const;
    void fillState(double t);

    std::vector<ImuSegment> segments;
    std::vector<double> begins;
    double total = 0.0;
    double track;   // integrated, degrees, unwrapped
    long steps = 0; // integration steps taken
    ImuState state;
};
