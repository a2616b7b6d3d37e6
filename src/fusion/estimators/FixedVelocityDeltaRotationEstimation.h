// The delta-rotation estimator with a fixed speed in place of the GPS ground
// speed: the flight path's acceleration over the two-second window is that
// of an aircraft keeping the speed along its forward axis and only turning.
// The heading is the last ground track carried forward by its rate while
// the track is recent and the aircraft lately flew faster than 5 m/s, else
// the magnetic heading. The particle-like fusion mode runs it fifty times an
// iteration with fifty speeds: what does not depend on the speed is prepared
// once by calculateMultiPassConstants.
#pragma once

#include "fusion/estimators/DeltaRotationWindow.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class FixedVelocityDeltaRotationEstimation : public IRotationEstimation {
public:
    static constexpr double kDefaultFallbackSpeed = 61.73333328; // m/s, 120 knots

    Vec getAxisReliability() override { return mAxisReliability; }
    void setDebugStream(std::stringstream* stream) override { mDebugStream = stream; }
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override;
    void setAverageGroundspeed(double* speed, double t0, double t1) override;
    void setAcc_rel(Vec* acc, double time) override;
    void setBluredMag_rel(Vec* mag, double) override {
        if (mag) mBluredMag = *mag;
    }
    void setFallbackSpeed(double speed) override { mFallbackSpeed = speed; }
    void setAverageGroundtrack(double* track, double t0, double t1) override;
    void setIterationTime(double time) override;
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void calculateMultiPassConstants() override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

    double getTrackRate() const { return mTrackRate; }
    double getTrack() const { return mTrack; }

private:
    // The window and the mean acceleration for the current iteration time,
    // computed once until a new time or a new sample arrives.
    void prepareWindow();

    double mIterationTime = 0.0;
    double mFallbackSpeed = kDefaultFallbackSpeed;
    double mTrackRate = 0.0;
    double mTrack = 0.0; // degrees, not folded; -1: no track
    double mTrackTime = 0.0;
    double mLastFastTime = 0.0;
    AccelerationHistory mAccHistory{0.001, 60.0};
    bool mAccReceived = false;
    Vec mMeanAcc{0.0, -9.81, 0.0};
    Vec mBluredMag{0.0, 0.0, 0.0};
    DeltaRotationList mDeltaRotations{4.0};
    bool mDeltaReceived = false;
    std::stringstream* mDebugStream = nullptr;
    Vec mAxisReliability{0.0, 0.0, 0.0};
    DeltaRotationWindow mWindow;
    bool mWindowReady = false;
};

class FixedVelocityDeltaRotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new FixedVelocityDeltaRotationEstimation(); }
    std::string getName() override { return "Fixed Velocity DeltaRotations: acc+gps+mag+gyro"; }
    Type getType() override { return FIXED_VELOCITY_DELTA_ROTATIONS; }
};
