#include "fusion/estimators/Acc_And_Mag_At_0_Velocity_RotationEstimation.h"

#include "fusion/AttitudeHelpers.h"
#include "util/angles.h"

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setDeltaRotation(Matrix3x3* rotation, double start, double end) {
    if (rotation) mDeltaRotations.addSample({*rotation, start, end});
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setAverageGroundspeed(double* speed, double t0, double t1) {
    if (speed && *speed >= kMovingSpeed) mMovingTime = 0.5 * t0 + 0.5 * t1;
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setAverageGroundtrack(double* track, double t0, double t1) {
    if (!track) return;
    mGroundTrackTime = 0.5 * t0 + 0.5 * t1;
    mGroundTrack = *track;
}

// A zero vector keeps its value: normalising it has nothing to scale.
void Acc_And_Mag_At_0_Velocity_RotationEstimation::setBluredAcc_rel(Vec* acc, double time) {
    mHasBluredAcc = acc != nullptr;
    if (!acc) return;
    mBluredTime = time;
    mBluredAcc = Vec(*acc).normalize();
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setBluredMag_rel(Vec* mag, double time) {
    mHasBluredMag = mag != nullptr;
    if (!mag) return;
    mBluredTime = time;
    mBluredMag = Vec(*mag).normalize();
}

bool Acc_And_Mag_At_0_Velocity_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    out = Acceleration2RotationMatrix(mBluredAcc);
    const Matrix3x3 level = out;
    bool useTrack;
    if (mHasBluredMag) {
        useTrack = mGroundTrackTime > 0.0 && mIterationTime - mGroundTrackTime < kTrackTimeout &&
                   mIterationTime - mMovingTime < kTrackTimeout;
    } else {
        if (!(mGroundTrackTime > 0.0)) return true;
        useTrack = true;
    }
    if (mDebugStream) {
        *mDebugStream << "useGt: " << useTrack << " dtgt: " << mIterationTime - mGroundTrackTime
                      << " dtgs: " << mIterationTime - mMovingTime << " timeout: " << kTrackTimeout << "\n";
        mDebugStream->flush();
    }
    const double heading = useTrack ? mGroundTrack : RotationAndMag2Heading(level, mBluredMag);
    out = createYawMatrix(heading / kDegreesPerRadian) * level;
    const double until = mDeltaRotations.getLast().timeTo + 1.0;
    out = out * mDeltaRotations.integrate(mBluredTime, until, mBluredTime);
    return true;
}

void Acc_And_Mag_At_0_Velocity_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                                    ISensor::WarningLevel gpsLevel) {
    if (!levels) return;
    levels[ISensorData::ATTITUDE] = gpsLevel;
    levels[ISensorData::HEADING] = mHasBluredMag ? ISensor::MAYBE_WRONG : ISensor::WRONG;
    levels[ISensorData::ACCELERATION] = mHasBluredAcc ? ISensor::GOOD : ISensor::WRONG;
}
