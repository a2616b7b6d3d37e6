#include "fusion/estimators/FixedVelocityDeltaRotationEstimation.h"

#include "fusion/AttitudeHelpers.h"
#include "util/angles.h"

namespace {
constexpr double kFastSpeed = 5.0;       // m/s
constexpr double kCarryTrackAfter = 3.0; // s: an older track is carried forward once, then held
constexpr double kTrackValidFor = 6.0;   // s, also since the last fast ground speed
// Only the slowest passes of the particle-like mode write diagnostics.
constexpr double kDiagnosticSpeed = 1.0; // m/s
} // namespace

void FixedVelocityDeltaRotationEstimation::setDeltaRotation(Matrix3x3* rotation, double start, double end) {
    if (!rotation) return;
    mDeltaReceived = true;
    mDeltaRotations.addSample({*rotation, start, end});
    mWindowReady = false;
}

void FixedVelocityDeltaRotationEstimation::setAverageGroundspeed(double* speed, double t0, double t1) {
    if (speed && *speed > kFastSpeed) mLastFastTime = 0.5 * t0 + 0.5 * t1;
}

void FixedVelocityDeltaRotationEstimation::setAcc_rel(Vec* acc, double time) {
    if (!acc) return;
    mAccHistory.add(*acc, time);
    mAccReceived = true;
    mWindowReady = false;
}

void FixedVelocityDeltaRotationEstimation::setIterationTime(double time) {
    if (time != mIterationTime) mWindowReady = false;
    mIterationTime = time;
}

void FixedVelocityDeltaRotationEstimation::setAverageGroundtrack(double* track, double t0, double t1) {
    if (!track) return;
    if (*track == -1.0) {
        mTrackTime = 0.0;
        mTrackRate = 0.0;
        mTrack = -1.0;
        return;
    }
    const double tm = 0.5 * t1 + 0.5 * t0;
    mTrackRate = trackRateBetween(mTrack, mTrackTime, *track, tm, mTrackRate);
    mTrackTime = tm;
    mTrack = *track;
}

void FixedVelocityDeltaRotationEstimation::prepareWindow() {
    if (mWindowReady) return;
    mWindow = DeltaRotationWindow::endingAt(mIterationTime, mDeltaRotations);
    mWindow.takeMeanAcceleration(mAccHistory, mMeanAcc);
    mWindowReady = true;
}

void FixedVelocityDeltaRotationEstimation::calculateMultiPassConstants() { prepareWindow(); }

bool FixedVelocityDeltaRotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    prepareWindow();
    const double t1 = mWindow.t1;
    out = attitudeOfGravity(mMeanAcc, mWindow.flightPathAcceleration(mFallbackSpeed, mFallbackSpeed));
    const double age = t1 - mTrackTime;
    if (age > kCarryTrackAfter) {
        mTrack += mTrackRate * age;
        mTrackRate = 0.0;
    }
    const bool diagnostics = mDebugStream && mFallbackSpeed <= kDiagnosticSpeed;
    if (age < kTrackValidFor && t1 - mLastFastTime < kTrackValidFor && mTrack != -1.0) {
        if (diagnostics) *mDebugStream << "using groundtrack\n";
        out = createYawMatrix((age * mTrackRate + mTrack) / kDegreesPerRadian) * out;
        mAxisReliability = Vec(1.0, 0.5, 1.0);
    } else {
        if (diagnostics) *mDebugStream << "using heading\n";
        out = createYawMatrix(RotationAndMag2Heading(out, mBluredMag) / kDegreesPerRadian) * out;
        mAxisReliability = Vec(1.0, 0.1, 1.0);
    }
    return mDeltaReceived && mAccReceived;
}

void FixedVelocityDeltaRotationEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) {
    if (!levels) return;
    levels[ISensorData::ACCELERATION] = mAccReceived ? ISensor::GOOD : ISensor::WRONG;
    levels[ISensorData::ATTITUDE] = ISensor::MAYBE_WRONG;
    levels[ISensorData::HEADING] = ISensor::MAYBE_WRONG;
}
