// Gravity in a moving aircraft: the mean acceleration the device measured over
// the last two seconds, cleaned of the flight path's acceleration (from the GPS
// ground speed at both ends of the window and the gyro's rotation over it),
// levels the attitude; the heading is the GPS ground track while the GPS is
// good and the aircraft moves, the magnetic heading otherwise.
#pragma once

#include "fusion/estimators/DeltaRotationWindow.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class DeltaRotationEstimation : public IRotationEstimation {
public:
    Vec getAxisReliability() override { return mAxisReliability; }
    void setDebugStream(std::stringstream* stream) override { mDebugStream = stream; }
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override {
        mInputs.addDeltaRotation(rotation, start, end);
    }
    void setAverageGroundspeed(double* speed, double t0, double t1) override { mInputs.addGroundspeed(speed, t0, t1); }
    void setAcc_rel(Vec* acc, double time) override { mInputs.addAcc(acc, time); }
    void setBluredMag_rel(Vec* mag, double) override { mInputs.setBluredMag(mag); }
    void setAverageGroundtrack(double* track, double t0, double t1) override;
    void setIterationTime(double time) override { mIterationTime = time; }
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

    // Degrees per second, positive clockwise.
    double getTrackRate() const { return mTrackRate; }

private:
    double mIterationTime = 0.0;
    // Speeds and tracks with 2 s of smoothing: 6000 of each.
    DeltaRotationInputs mInputs{2.0};
    Vec mMeanAcc{0.0, -9.81, 0.0};
    bool mGpsLevelGood = true;
    std::stringstream* mDebugStream = nullptr;
    Vec mAxisReliability{0.0, 0.0, 0.0};
    double mPrevTrack = -1.0; // degrees in [0, 360); -1 before the first track
    double mPrevTrackTime = 0.0;
    double mTrackRate = 0.0;
    double mLastTurnTime = 0.0;
    double mLastGpsGoodTime = 0.0;
    // Without a debug stream the window's line goes to standard output, at
    // most once a second: on every call it would flood the log.
    double mLastPrintTime = -1e300;
};

class DeltaRotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new DeltaRotationEstimation(); }
    std::string getName() override { return "DeltaRotations: acc+gps+mag+gyro"; }
    Type getType() override { return DELTA_ROTATIONS; }
};
