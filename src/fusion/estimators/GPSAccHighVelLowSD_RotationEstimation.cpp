#include "fusion/estimators/GPSAccHighVelLowSD_RotationEstimation.h"

#include <algorithm>

#include "fusion/estimators/GpsAccAlignment.h"

namespace {
using Vec = irr::core::vector3d<double>;
constexpr double kLowSDGravity = 9.81;
// Shorter than this (m/s²) the averaged reading is no specific force.
constexpr double kLowSDShortestAcceleration = 0.2;
// A GPS interval this short (s) or shorter gives no acceleration.
constexpr double kShortestInterval = 0.01;
} // namespace

Vec GPSAccHighVelLowSD_RotationEstimation::getAxisReliability() { return gpsAxisReliability(mGpsFilterResult); }

void GPSAccHighVelLowSD_RotationEstimation::setAcc_rel(Vec* acc, double time) {
    if (!acc) return;
    mAccHistory.add(*acc, time);
    mAccReceived = true;
}

bool GPSAccHighVelLowSD_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    const GpsVelocityPair p = mRings.pair();
    const double tNew = p.tNew, tOld = p.tOld;
    Vec a;
    if (tNew != tOld) {
        a = (p.newer() - p.older()) * (1.0 / (tNew - tOld));
        // Falling faster than free fall has no specific force to align; the
        // vertical acceleration is limited to one g before gravity joins it.
        // (A specific force with almost no vertical part fails the alignment.)
        if (a.Y < -kLowSDGravity) return false;
        a.Y = a.Y > kLowSDGravity ? 2.0 * kLowSDGravity : a.Y + kLowSDGravity;
    }
    const double lo = std::min(tNew, tOld), hi = std::max(tNew, tOld);
    if (hi <= lo + kShortestInterval) return false;
    Vec b;
    if (!mAccHistory.meanOverSpan(lo, hi, tOld, true, b)) return false;
    if (!alignAccelerations(a, b, middleTrack(p.track0, p.track1), out)) return false;
    return b.getLength() > kLowSDShortestAcceleration && gpsResultUsable(mGpsFilterResult);
}

void GPSAccHighVelLowSD_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                             ISensor::WarningLevel gpsLevel) {
    setGpsAccWarningLevels(levels, gpsLevel, mAccReceived);
}
