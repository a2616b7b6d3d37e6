#include "fusion/estimators/GPSAccDelta_RotationEstimation.h"

#include <algorithm>
#include <cmath>

#include "fusion/AttitudeHelpers.h"
#include "fusion/estimators/GpsAccAlignment.h"
#include "util/Quaternion.h"
#include "util/angles.h"

namespace {
using Vec = irr::core::vector3d<double>;
constexpr double kDeltaGravity = 9.81;
// Slower than this (m/s) a GPS velocity has no direction of its own, and the
// reference is not valid.
constexpr double kSlowest = 1.0;
// The newest GPS stamp may lie this far (s) behind the iteration.
constexpr double kStaleAfter = 1.5;
// The gravity directions: 0.05 s apart at least, blurred over a third of a second.
constexpr double kGravitySpacing = 0.05;
constexpr double kGravitySigma = 1.0 / 3.0;
// What the path's acceleration leaves of the reading must be gravity, which
// never lies more than a right angle from what the device reads in flight:
// a sum that does came from GPS velocities that do not belong together (a
// step in the vertical speed, the empty older entry at the start) and is
// left out; only the very first sample then falls back to the reading alone.

Vec unit(Vec v) { return v.normalize(); }

// The frame (columns side, up, forward in level coordinates) whose forward
// axis is `direction` and whose up axis is the vertical made perpendicular to it.
Matrix3x3 pathFrame(const Vec& direction) {
    return Matrix3x3(unit(Vec(0.0, 1.0, 0.0) - direction * direction.Y), direction);
}
} // namespace

GPSAccDelta_RotationEstimation::GPSAccDelta_RotationEstimation()
    : mGravityList(Vec(0.0, 0.0, 0.0), 0.0, nullptr, nullptr, kGravitySpacing, kGravitySigma, false, kGravitySigma) {}

Vec GPSAccDelta_RotationEstimation::getAxisReliability() { return gpsAxisReliability(mGpsFilterResult); }

void GPSAccDelta_RotationEstimation::setDeltaRotation(Matrix3x3* rotation, double start, double end) {
    if (rotation) mDeltaRotations.addSample({*rotation, start, end});
}

void GPSAccDelta_RotationEstimation::setAcc_rel(Vec* acc, double time) {
    if (!acc) return;
    mAccHistory.add(*acc, time);
    mAccReceived = true;
}

Matrix3x3 GPSAccDelta_RotationEstimation::halfTurnBetween(const Vec& newerDirection, const Vec& olderDirection) {
    const Vec e = unit(pathFrame(olderDirection).getTranspose() * newerDirection);
    const Quaternion half = Quaternion::slerp(Quaternion(), Quaternion(pathFrame(e)), 0.5, 0.05);
    return half.toMatrix();
}

bool GPSAccDelta_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    const GpsVelocityPair p = mRings.pair();
    const double tNew = p.tNew, tOld = p.tOld;
    Vec v0 = p.newer(), v1 = p.older();

    // A velocity too slow to have a direction takes the other one's.
    Vec d0(0.0, 0.0, 1.0), d1(0.0, 0.0, 1.0);
    if (v0.getLength() >= kSlowest || v1.getLength() >= kSlowest) {
        if (v0.getLength() < kSlowest) {
            v0 = v1;
        } else if (v1.getLength() < kSlowest) {
            v1 = v0;
        }
        d0 = unit(v0);
        d1 = unit(v1);
    }
    const Matrix3x3 half = halfTurnBetween(d0, d1);
    const Vec forward(0.0, 0.0, 1.0);
    const Vec p1 = half.getTranspose() * forward * p.speed1, p0 = half * forward * p.speed0;

    const double lo = std::min(tNew, tOld), hi = std::max(tNew, tOld);
    Vec r(0.0, -kDeltaGravity, 0.0);
    if (hi > lo + 1e-8) mAccHistory.meanOverSpan(lo, hi, tOld, true, r);

    Vec a;
    if (tNew != tOld) {
        a = (p0 - p1) * (1.0 / (tNew - tOld));
        a.Y = std::clamp(a.Y, -2.0 * kDeltaGravity, 2.0 * kDeltaGravity);
    }
    // The reading holds the negated flight acceleration besides gravity.
    const double mid = 0.5 * tNew + 0.5 * tOld;
    const Vec gravity = r + a;
    const bool believable = gravity.dotProduct(r) > 0.0;
    if (believable || !mGravitySampled) mGravityList.addSample(unit(believable ? gravity : r), mid);
    mGravitySampled = true;
    // The blurred mean of unit vectors is a little shorter than one; the
    // level attitude wants a direction.
    out = Acceleration2RotationMatrix(unit(mGravityList.calcLastValueBlured()));
    out = createYawMatrix(middleTrack(p.track0, p.track1) / kDegreesPerRadian) * out;
    const double until = mDeltaRotations.getLast().timeTo + 1.0;
    out = out * mDeltaRotations.integrate(mid, until, mid);

    return p.speed0 >= kSlowest && p.speed1 >= kSlowest && gpsResultUsable(mGpsFilterResult) &&
           mLastGpsWarningLevel == ISensor::GOOD && mAccReceived && mGpsFilterRating == GPS_Filter::GOOD &&
           mIterationTime - tNew < kStaleAfter;
}

void GPSAccDelta_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) {
    mLastGpsWarningLevel = gpsLevel;
    setGpsAccWarningLevels(levels, gpsLevel, mAccReceived);
}
