// The attitude of a device that is not accelerated, typically standing on the
// ground: roll and pitch from the blurred acceleration (gravity alone), the
// heading from the blurred magnetic field, or from the ground track while the
// aircraft has lately been moving at a usable speed. The blurred samples
// stand for a moment in the past: the attitude is carried forward to the
// newest delta rotation.
#pragma once

#include "fusion/estimators/DeltaRotation.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class Acc_And_Mag_At_0_Velocity_RotationEstimation : public IRotationEstimation {
public:
    // A track and a speed of at least 5 m/s seen within this many seconds
    // give the heading while a magnetic field is known.
    static constexpr double kTrackTimeout = 5.0;
    static constexpr double kMovingSpeed = 5.0; // m/s

    Vec getAxisReliability() override { return Vec(1.0, 0.1, 1.0); }
    void setDebugStream(std::stringstream* stream) override { mDebugStream = stream; }
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override;
    void setAverageGroundspeed(double* speed, double t0, double t1) override;
    void setAverageGroundtrack(double* track, double t0, double t1) override;
    void setBluredAcc_rel(Vec* acc, double time) override;
    void setBluredMag_rel(Vec* mag, double time) override;
    void setIterationTime(double time) override { mIterationTime = time; }
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

private:
    double mGroundTrack = -1.0;
    double mGroundTrackTime = -1.0; // not above 0: no track yet
    std::stringstream* mDebugStream = nullptr;
    Vec mBluredAcc{0.0, -1.0, 0.0};
    Vec mBluredMag{0.0, 0.0, 1.0};
    bool mHasBluredAcc = false;
    bool mHasBluredMag = false;
    double mBluredTime = 0.0;
    double mIterationTime = -1.0;
    double mMovingTime = -10.0;
    DeltaRotationList mDeltaRotations{10.0};
};

class Acc_And_Mag_At_0_Velocity_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new Acc_And_Mag_At_0_Velocity_RotationEstimation(); }
    std::string getName() override { return "acc+mag at v=0"; }
    Type getType() override { return ACC_AND_MAG_AT_0_VELOCITY; }
};
