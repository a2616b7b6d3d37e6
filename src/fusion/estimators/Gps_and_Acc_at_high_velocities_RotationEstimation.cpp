#include "fusion/estimators/Gps_and_Acc_at_high_velocities_RotationEstimation.h"

#include <algorithm>
#include <cmath>

#include "fusion/FusionClock.h"
#include "fusion/estimators/GpsAccAlignment.h"

namespace {
using Vec = irr::core::vector3d<double>;
constexpr double kSpacing = 0.001; // s, of the samples of both lists
// Shorter than this (m/s²) the measured acceleration is no specific force.
constexpr double kShortestAcceleration = 0.2;

SampleList<Vec, double> spanList(Vec initial) {
    return SampleList<Vec, double>(initial, FusionClock::getSecs() - 1.0, nullptr, nullptr, kSpacing, 1.0, false, 1.0);
}
} // namespace

Gps_and_Acc_at_high_velocities_RotationEstimation::Gps_and_Acc_at_high_velocities_RotationEstimation()
    : mAbsAccList(spanList(Vec(0.0, 9.81, 0.0))), mRelAccList(spanList(Vec(0.0, -9.81, 0.0))) {}

Vec Gps_and_Acc_at_high_velocities_RotationEstimation::getAxisReliability() {
    return gpsAxisReliability(mGpsFilterResult);
}

void Gps_and_Acc_at_high_velocities_RotationEstimation::setDeltaRotation(Matrix3x3* rotation, double start, double end) {
    if (rotation) mDeltaRotations.addSample({*rotation, start, end});
}

void Gps_and_Acc_at_high_velocities_RotationEstimation::setAcc_rel(Vec* acc, double time) {
    if (!acc) return;
    mAccHistory.add(*acc, time);
    mAccReceived = true;
}

void Gps_and_Acc_at_high_velocities_RotationEstimation::setGPSSigmaOverT(double k) { mSigmaOverT = std::max(0.1, k); }

void Gps_and_Acc_at_high_velocities_RotationEstimation::setAverageAcc_abs(Vec* acc, double t0, double t1) {
    if (!acc) return;
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    if (hi <= lo + 1e-8) return;
    const double mid = 0.5 * (lo + hi);
    mAbsAccList.addSample(*acc, mid);

    // The device's reading over the same span; the readings it used up to
    // the span's end are consumed, the first one serves the next span too.
    // Without a reading in the span the previous mean stands again.
    Vec rel = mRelAccList.getNewestValue();
    mAccHistory.meanOverSpan(lo, hi, hi, false, rel);
    mRelAccList.addSample(rel, mid);

    // The first span pretends one-second spacing before it.
    if (!mGpsTimesFilled) {
        for (int i = 0; i < 4; ++i) mGpsTimes[i] = mid - (i + 1);
        mGpsTimesFilled = true;
    }
    std::copy_backward(mGpsTimes, mGpsTimes + 3, mGpsTimes + 4);
    mGpsTimes[0] = mid;
    mMeanGpsInterval = (mGpsTimes[0] - mGpsTimes[3]) / 3.0;

    // Both lists blur over the same multiple of the fix interval.
    const double sigma = mMeanGpsInterval * mSigmaOverT;
    mAbsAccList.setSmoothing(sigma, sigma, kSpacing);
    mRelAccList.setSmoothing(sigma, sigma, kSpacing);
}

bool Gps_and_Acc_at_high_velocities_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    const Vec na = Vec(mAbsAccList.calcLastValueBlured()).normalize();
    const double ta = mAbsAccList.getBlurredTime();
    const Vec b = mRelAccList.calcLastValueBlured();
    if (!alignAccelerations(na, b, mGroundTrack, out)) return false;
    const bool valid = b.getLength() > kShortestAcceleration && gpsResultUsable(mGpsFilterResult);
    const double until = mDeltaRotations.getLast().timeTo + 1.0;
    out = out * mDeltaRotations.integrate(ta, until, ta);
    return valid;
}

void Gps_and_Acc_at_high_velocities_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                                         ISensor::WarningLevel gpsLevel) {
    setGpsAccWarningLevels(levels, gpsLevel, mAccReceived);
}
