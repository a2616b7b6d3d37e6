#include "fusion/estimators/DeltaRotationParticleEstimation.h"

#include <algorithm>
#include <cmath>

#include "fusion/AttitudeHelpers.h"
#include "util/angles.h"

namespace {
// The window is the second before the last one: the newest second of fixes
// has not settled yet.
constexpr double kWindowDelay = 1.0;  // s
constexpr double kWindowLength = 1.0; // s
// Older ground speeds say nothing about the window: the newest one serves both ends.
constexpr double kStaleSpeedAge = 1.0; // s
// The ground track gives the heading while the GPS was good this recently
// and the aircraft moves faster than this at both ends of the window.
constexpr double kParticleGpsGoodFor = 3.0;  // s
constexpr double kParticleMovingSpeed = 2.5; // m/s
// Each step of the speed weight scales the speeds by 5 %.
constexpr double kSpeedScalePerWeight = 0.05;
// The times of the one-second speed steps are sums of whole seconds, which
// may land a rounding error beyond the iteration time they are meant to reach.
constexpr double kTimeTolerance = 1e-9; // s
} // namespace

void DeltaRotationParticleEstimation::setCustomData(void* weights) {
    if (!weights) return;
    const double* c = static_cast<const double*>(weights);
    mAccPerturbation = c[0];
    mSpeedPerturbation = c[1];
}

void DeltaRotationParticleEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) {
    mGpsLevelGood = gpsLevel == ISensor::GOOD;
    writeDeltaRotationLevels(levels, gpsLevel, mInputs.accReceived, mInputs.deltaReceived);
}

void DeltaRotationParticleEstimation::calculateMultiPassConstants() {
    const double t = mIterationTime;
    const double t1 = t - kWindowDelay, t0 = t1 - kWindowLength;
    mWindowMiddle = 0.5 * t0 + 0.5 * t1;
    mWindow = DeltaRotationWindow::spanning(t0, t1, mInputs.deltaRotations);

    const double speedAge = t - mInputs.groundspeeds->getNewestTime();
    if (speedAge > kStaleSpeedAge || !mGpsLevelGood) {
        mSpeedAtStart = mSpeedAtEnd = mInputs.groundspeeds->getNewestValue();
    } else {
        mSpeedAtStart = sampleListValueAt(*mInputs.groundspeeds, t0);
        mSpeedAtEnd = sampleListValueAt(*mInputs.groundspeeds, t1);
    }
    mWindow.takeMeanAcceleration(mInputs.accHistory, mMeanAcc);

    // The largest change of the ground speed from one second to the next,
    // from the window's start up to the present.
    mMaxSpeedChange = 0.0;
    double previous = sampleListValueAt(*mInputs.groundspeeds, t0);
    for (double tau = t0 + 1.0; tau <= t + kTimeTolerance; tau += 1.0) {
        const double s = sampleListValueAt(*mInputs.groundspeeds, tau);
        mMaxSpeedChange = std::max(mMaxSpeedChange, std::fabs(s - previous));
        previous = s;
    }

    if (mGpsLevelGood) mLastGpsGoodTime = t;
    mUseGroundTrack = (t - mLastGpsGoodTime < kParticleGpsGoodFor && mSpeedAtStart > kParticleMovingSpeed &&
                       mSpeedAtEnd > kParticleMovingSpeed) ||
                      !mInputs.magReceived;
    if (mUseGroundTrack) {
        mTrackYaw = yawOfTrackVector(sampleListValueAt(*mInputs.trackVectors, mWindowMiddle));
        mAxisReliability = Vec(1.0, 1.0, 1.0);
    } else {
        mAxisReliability = Vec(1.0, 0.1, mGpsLevelGood ? 1.0 : 0.5);
    }
    mRotationToNow = mInputs.deltaRotations.integrate(mWindowMiddle, t + 1.0);
}

bool DeltaRotationParticleEstimation::calculateRotationMatrix(Matrix3x3& out) {
    const double k = 1.0 + kSpeedScalePerWeight * mSpeedPerturbation;
    Vec g = mMeanAcc + mWindow.flightPathAcceleration(k * mSpeedAtStart, k * mSpeedAtEnd);
    g.Z += mAccPerturbation * 2.0 * std::min(std::fabs(g.Z), mMaxSpeedChange);
    const double length = g.getLength();
    if (length != 0.0) g *= 1.0 / length;
    const Matrix3x3 level = Acceleration2RotationMatrix(g);
    if (mUseGroundTrack) {
        out = mTrackYaw * level;
    } else {
        // The field's heading in the levelled attitude: the field dips
        // steeply, so a tilted device must not read it in its own axes.
        out = createYawMatrix(RotationAndMag2Heading(level, mInputs.bluredMag) / kDegreesPerRadian) * level;
    }
    out = out * mRotationToNow;
    return mInputs.deltaReceived && mInputs.accReceived;
}
