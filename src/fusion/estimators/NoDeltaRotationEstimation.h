// The attitude from a picture 2.75 s old: every input is kept with its time
// and read at that moment, when the GPS ground speed around it is known on
// both sides. There the smoothed acceleration, with the kinematic
// acceleration added back (the turn's from rotation rate times speed along
// the device's forward axis, the along-track one from the speed's change),
// gives the tilt; the ground track gives the heading while the aircraft
// moves, else the magnetometer. The gyro delta rotations of the last 2.75 s
// take no part in the estimate: they carry it forward to the present, and
// the angle they add up to raises the convergence rate toward it.
#pragma once

#include <memory>

#include "fusion/estimators/DeltaRotation.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class NoDeltaRotationEstimation : public IRotationEstimation {
public:
    // How far behind the iteration time the inputs are read.
    static constexpr double kLookBack = 2.75; // s

    // A first-order low pass of a vector: an input more than a millisecond
    // after the last one moves the value toward it by 1 - exp(-dt rate).
    struct SmoothedVector {
        Vec value{0.0, 0.0, 0.0};
        double lastTime = 0.0;
        bool initialised = false;
        double rate = 23.025850929940454; // ln 10^10 per second: 1e-10 of the old value is left after 1 s
        double minStep = 0.001;           // s
        // Takes x at time t; an input that comes too soon is lost.
        void add(const Vec& x, double t);
    };

    // Reads the fusion clock once: the first calculation finds no recent track.
    NoDeltaRotationEstimation();

    Vec getAxisReliability() override { return axisReliability; }
    void setDebugStream(std::stringstream* stream) override { debugStream = stream; }
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override;
    void setAverageVel_abs(Vec*, double, double) override {}
    void setAverageGroundspeed(double* speed, double time1, double time2) override;
    void setAcc_rel(Vec* acc, double time) override;
    void setMag_rel(Vec* mag, double time) override;
    void setGyro_rel(Vec* gyro, double time) override;
    void setAverageGroundtrack(double* track, double time1, double time2) override;
    void setIterationTime(double time) override { iterationTime = time; }
    // Overwrites `out`; true while the track state is 2.
    bool calculateRotationMatrix(Matrix3x3& out) override;
    double getConvergenceParameter() override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

    // 0 no recent track, 1 recent and settling, 2 usable.
    int getTrackState() const { return trackState; }
    double getExtrapolationAngle() const { return extrapolationAngle; }
    const SampleList<double, double>& getGroundSpeeds() const { return *groundSpeeds; }
    const SampleList<Vec, double>& getAccSamples() const { return *accSamples; }

private:
    void updateTrackState();
    // The kinematic corrections at the lookup time: speed along the forward
    // axis and along-track acceleration, m/s and m/s².
    void speedAndThrustAt(double time, const Vec& acc, double& v, double& thrust) const;

    DeltaRotationList deltaRotations{5.5};
    bool deltaRotationSeen = false;
    std::stringstream* debugStream = nullptr;
    bool gpsGood = false;
    bool accSeen = false;
    std::unique_ptr<SampleList<double, double>> groundSpeeds;
    std::unique_ptr<SampleList<Vec, double>> accSamples;
    std::unique_ptr<SampleList<Vec, double>> magSamples;
    std::unique_ptr<SampleList<Vec, double>> gyroSamples;
    std::unique_ptr<SampleList<Vec, double>> trackDirections;
    double lastTrackTime;
    double iterationTime = 0.0;
    bool trackWasRecent = false;
    double trackRecentSince = 0.0;
    int trackState = 0;
    Vec axisReliability{0.0, 0.0, 0.0};
    bool resultValid = false;
    double extrapolationAngle = 0.0; // radians
    SmoothedVector gyroFilter;
    SmoothedVector accFilter;
    SmoothedVector magFilter;
};

class NoDeltaRotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new NoDeltaRotationEstimation(); }
    std::string getName() override { return "No DeltaRotations"; }
    Type getType() override { return NO_DELTA_ROTATIONS; }
};
