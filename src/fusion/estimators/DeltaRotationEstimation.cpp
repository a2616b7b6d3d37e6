#include "fusion/estimators/DeltaRotationEstimation.h"

#include <cmath>
#include <cstdio>

#include "fusion/AttitudeHelpers.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/DeltaRotationWindow.h"
#include "util/angles.h"
#include "util/mathUtils.h"

namespace {
// The GPS ground speed and track histories: 2 s of smoothing, 6000 samples.
std::unique_ptr<SampleList<double, double>> groundspeedList(double now) {
    return std::make_unique<SampleList<double, double>>(0.0, now, nullptr, nullptr, 0.001, 2.0, false, 2.0);
}
std::unique_ptr<SampleList<irr::core::vector3d<double>, double>> trackVectorList(double now) {
    return std::make_unique<SampleList<irr::core::vector3d<double>, double>>(irr::core::vector3d<double>(0.0, 0.0, 1.0),
                                                                             now, nullptr, nullptr, 0.001, 2.0, false, 2.0);
}

// Turn test, degrees per second: the track and the gyro disagree while one of
// them turns, or either turns fast; above the strong rate the speeds are
// averaged for a second after the turn as well.
constexpr double kTurnRate = 1.5, kTurnDisagreement = 1.0, kFastTurnRate = 5.0, kStrongTurnRate = 3.0;
constexpr double kAveragingAfterTurn = 1.0; // s
// The ground track gives the heading while the GPS was good this recently
// and the aircraft moves faster than this at both ends of the window.
constexpr double kGpsGoodFor = 3.0;  // s
constexpr double kMovingSpeed = 2.5; // m/s
} // namespace

DeltaRotationEstimation::DeltaRotationEstimation() {
    const double now = FusionClock::getSecs();
    mGroundspeeds = groundspeedList(now);
    mTrackVectors = trackVectorList(now);
}

void DeltaRotationEstimation::setDeltaRotation(Matrix3x3* rotation, double start, double end) {
    if (!rotation) return;
    mDeltaReceived = true;
    mDeltaRotations.addSample({*rotation, start, end});
}

void DeltaRotationEstimation::setAverageGroundspeed(double* speed, double t0, double t1) {
    if (speed) mGroundspeeds->addSample(*speed, 0.5 * t0 + 0.5 * t1);
}

void DeltaRotationEstimation::setAcc_rel(Vec* acc, double time) {
    if (!acc) return;
    mAccHistory.add(*acc, time);
    mAccReceived = true;
}

void DeltaRotationEstimation::setBluredMag_rel(Vec* mag, double) {
    if (!mag) return;
    mBluredMag = *mag;
    mMagReceived = true;
}

void DeltaRotationEstimation::setAverageGroundtrack(double* track, double t0, double t1) {
    if (!track) return;
    const double psi = *track;
    const double tm = 0.5 * t1 + 0.5 * t0;
    if (mPrevTrack >= 0.0) mTrackRate = trackRateBetween(mPrevTrack, mPrevTrackTime, psi, tm, mTrackRate);
    mPrevTrack = Angle0to360(psi);
    mPrevTrackTime = tm;
    const double r = psi / kDegreesPerRadian;
    mTrackVectors->addSample(Vec(std::sin(r), 0.0, std::cos(r)), tm);
}

void DeltaRotationEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) {
    mGpsLevelGood = gpsLevel == ISensor::GOOD;
    writeDeltaRotationLevels(levels, gpsLevel, mAccReceived, mDeltaReceived);
}

bool DeltaRotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    const DeltaRotationWindow w = DeltaRotationWindow::endingAt(mIterationTime, mDeltaRotations);
    const double t0 = w.t0, t1 = w.t1;
    double v0 = sampleListValueAt(*mGroundspeeds, t0);
    double v1 = sampleListValueAt(*mGroundspeeds, t1);

    // In a turn the speeds at the window's ends come from fixes whose track
    // the gyro's rotation does not match well: their mean serves both ends.
    const double y = w.yawRate(), g = mTrackRate;
    const bool turning = ((std::fabs(g) > kTurnRate || std::fabs(y) > kTurnRate) && std::fabs(g - y) > kTurnDisagreement) ||
                         std::fabs(g) > kFastTurnRate || std::fabs(y) > kFastTurnRate;
    bool correction;
    if (turning) {
        if (std::fabs(g) > kStrongTurnRate || std::fabs(y) > kStrongTurnRate) mLastTurnTime = t1;
        correction = true;
    } else {
        correction = t1 - mLastTurnTime < kAveragingAfterTurn;
    }
    if (correction) v0 = v1 = 0.5 * (v0 + v1);
    if (mDebugStream) {
        *mDebugStream << "yaw/s in Delta: " << y << " in gt: " << g << " diff: " << (g - y)
                      << " correction: " << (correction ? 1 : 0) << std::endl;
    }

    w.takeMeanAcceleration(mAccHistory, mMeanAcc);
    const Vec a = w.flightPathAcceleration(v0, v1);
    char line[256];
    std::snprintf(line, sizeof line, "a: %f %f %f  a_lin: %f %f %f  absV0: %f  absV1: %f  alpha: %f, t0: %f, t1: %f\n",
                  mMeanAcc.X, mMeanAcc.Y, mMeanAcc.Z, a.X, a.Y, a.Z, v0, v1, w.turnAngle(), t0, t1);
    if (mDebugStream) {
        *mDebugStream << line;
    } else if (t1 - mLastPrintTime >= 1.0 || t1 < mLastPrintTime) {
        std::fputs(line, stdout);
        mLastPrintTime = t1;
    }

    out = attitudeOfGravity(mMeanAcc, a);
    if (mGpsLevelGood) mLastGpsGoodTime = t1;
    const bool useTrack = (t1 - mLastGpsGoodTime < kGpsGoodFor && v0 > kMovingSpeed && v1 > kMovingSpeed) || !mMagReceived;
    if (useTrack) {
        if (mDebugStream) *mDebugStream << "Using groundvec" << std::endl;
        out = yawOfTrackVector(sampleListValueAt(*mTrackVectors, 0.5 * t0 + 0.5 * t1)) * out;
        mAxisReliability = Vec(1.0, 1.0, 1.0);
    } else {
        if (mDebugStream) *mDebugStream << "Using heading" << std::endl;
        out = createYawMatrix(RotationAndMag2Heading(out, mBluredMag) / kDegreesPerRadian) * out;
        mAxisReliability = Vec(1.0, 0.1, mGpsLevelGood ? 1.0 : 0.5);
    }
    return mDeltaReceived && mAccReceived;
}
