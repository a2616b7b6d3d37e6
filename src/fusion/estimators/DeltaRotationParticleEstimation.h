// The delta-rotation method split so that one fusion iteration can try many
// candidate attitudes cheaply. calculateMultiPassConstants does every walk
// over the histories once: the window is the second before the last one,
// [t - 2, t - 1], whose mean acceleration is cleaned of the flight path's
// acceleration (GPS ground speed at both ends, gyro rotation over it), with
// the heading source chosen and the gyro rotation from the window's middle
// to the present that carries the result forward. A candidate is a pair of
// weights (c0, c1) handed over by setCustomData: c1 scales both ground
// speeds by 1 + 0.05 c1, c0 shifts the forward component of the corrected
// gravity by c0 times twice the smaller of its size and the largest
// one-second change of the ground speed. calculateRotationMatrix builds one
// candidate from the prepared values and changes nothing; before any
// setCustomData the weights are (0, 0), the unperturbed attitude.
#pragma once

#include <memory>

#include "fusion/estimators/DeltaRotationWindow.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class DeltaRotationParticleEstimation : public IRotationEstimation {
public:
    // The grid the fusion's particle mode tries in every iteration: candidate
    // k of 25 has c0 = 1 - 0.5 (k div 5) and c1 = 1 - 0.5 (k mod 5).
    static constexpr int kGridSize = 25;
    struct Candidate {
        double accWeight;   // c0
        double speedWeight; // c1
    };
    static Candidate gridCandidate(int k) { return {1.0 - 0.5 * (k / 5), 1.0 - 0.5 * (k % 5)}; }

    // Reads the fusion clock once: the histories start at the creation time.
    DeltaRotationParticleEstimation();

    Vec getAxisReliability() override { return mAxisReliability; }
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override;
    void setAverageGroundspeed(double* speed, double t0, double t1) override;
    void setAcc_rel(Vec* acc, double time) override;
    void setBluredMag_rel(Vec* mag, double time) override;
    void setAverageGroundtrack(double* track, double t0, double t1) override;
    void setIterationTime(double time) override { mIterationTime = time; }
    // `out` is overwritten; true once a delta rotation and an acceleration arrived.
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void calculateMultiPassConstants() override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }
    // Two doubles, c0 then c1 (a Candidate); null changes nothing.
    void setCustomData(void* weights) override;

    // The values prepared for the iteration.
    const DeltaRotationWindow& window() const { return mWindow; }
    double speedAtStart() const { return mSpeedAtStart; }
    double speedAtEnd() const { return mSpeedAtEnd; }
    double maxSpeedChange() const { return mMaxSpeedChange; }
    bool usesGroundTrack() const { return mUseGroundTrack; }
    const Vec& meanAcc() const { return mMeanAcc; }
    const Matrix3x3& rotationToNow() const { return mRotationToNow; }

private:
    double mAccPerturbation = 0.0;   // c0
    double mSpeedPerturbation = 0.0; // c1
    DeltaRotationWindow mWindow;     // [t - 2, t - 1] with its half rotation's forward axes
    double mSpeedAtStart = 0.0;
    double mSpeedAtEnd = 0.0;
    double mMaxSpeedChange = 0.0;
    Matrix3x3 mTrackYaw;
    bool mUseGroundTrack = false;
    double mWindowMiddle = 0.0;
    Matrix3x3 mRotationToNow;
    double mIterationTime = 0.0;
    std::unique_ptr<SampleList<double, double>> mGroundspeeds;
    std::unique_ptr<SampleList<Vec, double>> mTrackVectors;
    AccelerationHistory mAccHistory{0.001, 60.0};
    bool mAccReceived = false;
    Vec mMeanAcc{0.0, -9.81, 0.0};
    Vec mBluredMag{0.0, 0.0, 0.0};
    bool mMagReceived = false;
    DeltaRotationList mDeltaRotations{10.0};
    bool mDeltaReceived = false;
    bool mGpsLevelGood = true;
    Vec mAxisReliability{0.0, 0.0, 0.0};
    double mLastGpsGoodTime = 0.0;
};

class DeltaRotationParticleEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new DeltaRotationParticleEstimation(); }
    std::string getName() override { return "Particle DeltaRotations: acc+gps+mag+gyro"; }
    Type getType() override { return PARTICLE_DELTA_ROTATIONS; }
};
