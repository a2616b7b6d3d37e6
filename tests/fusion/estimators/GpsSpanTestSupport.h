// GPS spans handed to an estimator the way the fusion hands them (velocity
// with its span earlier-later, track and speed later-earlier), and the device
// reading of an aircraft whose attitude and level-frame acceleration are known.
#pragma once

#include <cmath>

#include "EstimatorTestSupport.h"
#include "imu-flight/ImuTrajectory.h"

namespace estimator_test {

struct GpsSpan {
    double speed;    // m/s
    double track;    // degrees
    double vertical; // m/s
    double from, to; // s
};
inline void feedSpan(IRotationEstimation& e, GpsSpan s) {
    const double r = s.track * kRadiansPerDegree;
    Vec velocity(s.speed * std::sin(r), s.vertical, s.speed * std::cos(r));
    e.setAverageVel_abs(&velocity, s.from, s.to);
    e.setAverageGroundtrack(&s.track, s.to, s.from);
    e.setAverageGroundspeed(&s.speed, s.to, s.from);
}

// What the accelerometer of a device with `attitude` (device to level) reads
// while the aircraft accelerates by `kinematic` (level frame, m/s²): the
// negated specific force.
inline Vec readingOf(const Matrix3x3& attitude, const Vec& kinematic) {
    return attitude.getTranspose() * -(kinematic + Vec(0.0, 9.81, 0.0));
}
inline Matrix3x3 attitudeOf(double headingDeg, double pitchDeg, double rollDeg) {
    return ImuTrajectory::attitudeOf(headingDeg, pitchDeg, rollDeg);
}
} // namespace estimator_test
