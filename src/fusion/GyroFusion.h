// The attitude blender of the fusion thread. Each fusion step moves the
// attitude integrated from the rotation rate (fast but drifting) toward every
// reference attitude (absolute but noisy) by a share that grows with the time
// since the previous step, weights the references by how well their tilt
// agrees with the gyro attitude, and blends them. From the corrections it
// applies it estimates the gyro's drift rate; checkGyroOffset releases that
// estimate as a bias offset. It also detects rest, when the mean rotation rate
// over 10 s is the bias itself. Times are seconds of FusionClock, angles in
// radians unless a name says degrees. One thread uses it; no locks.
#pragma once

#include <list>
#include <memory>
#include <utility>

#include <irrlicht/vector3d.h>

#include "util/Quaternion.h"
#include "util/SampleList.h"
#include "util/matrix.h"

class GyroFusion {
public:
    using Vec = irr::core::vector3d<double>;
    using History = SampleList<Vec, double>;
    using Candidates = std::list<std::pair<double, Quaternion>>;

    // Return codes of detectRest.
    enum RestState { AT_REST = 0, REST_WINDOW_DONE = 1, NOT_AT_REST = 2 };

    // The four settings: "autoCalibFactor", "restAccThreshhold" (m/s³),
    // "restGyrThreshhold" (degrees per second squared), "autoCalibRecoveryTime" (s).
    GyroFusion(double autoCalibFactor, double restAccThreshold, double restGyrThreshold, double autoCalibRecoveryTime);
    GyroFusion(const GyroFusion&) = delete;
    GyroFusion& operator=(const GyroFusion&) = delete;

    // Keeps the transpose of the installation calibration.
    void setCalibrationMatrix(const Matrix3x3& calibration);

    // One step over any number of references, each converging with `base`
    // (the share of the difference left after one second). False, with `out`
    // untouched, when less than 0.025 s passed since the last step or when no
    // reference is given.
    bool fuseN(double t, const Matrix3x3& gyro, const std::list<Matrix3x3>& references, double base, const void* source,
               const Vec& reliability, Matrix3x3& out);
    // One reference, no tilt weight. A false flag resets the drift estimate.
    // Writes the gyro attitude to `out` when no step is made.
    bool fuse(bool use, double t, const Matrix3x3& gyro, const Matrix3x3& reference, double base, const void* source,
              const Vec& reliability, Matrix3x3& out);
    // Two references with their own bases and usable flags.
    bool fuse2(bool useFirst, bool useSecond, double t, const Matrix3x3& gyro, const Matrix3x3& first,
               const Matrix3x3& second, double firstBase, double secondBase, const void* source, const Vec& reliability,
               Matrix3x3& out);

    // out = the gyro attitude converged toward the reference over dt; returns
    // the angle between the two.
    double singleFuse(Matrix3x3& out, const Matrix3x3& gyro, const Matrix3x3& reference, double base, double dt);
    double singleFuseQ(Quaternion& out, const Quaternion& gyro, const Quaternion& reference, double base, double dt);
    // (1 - a / pi)^32, at least 1e-7.
    static double angle2weight(double angle);
    static double slerp2(Quaternion& out, double w1, const Quaternion& q1, double w2, const Quaternion& q2);
    static double slerpN(Quaternion& out, const Candidates& candidates);
    // A new reference source starts a new reference period and clears the drift estimate.
    void hlp_fuseSet(const void* source, double t);
    // Drift accumulation step with the gyro attitude, the fused one, the time and the interval.
    void autoCalib(const Matrix3x3& gyro, const Matrix3x3& fused, double t, double dt);
    void resetConvergence();

    // Rest detection (raw acceleration, magnetic sample, raw rotation rate,
    // ground speed in knots, time). The flags do not change the result.
    int detectRest(const Vec& acc, const Vec& mag, const Vec& gyro, double groundSpeedKnots, double t, bool = true,
                   bool = true, bool = true);
    // The offset that cancels the rate seen at rest, and 9.81 minus the mean acceleration's length.
    void getRestParams(Vec& gyroOffset, double& accLengthBias) const;
    // Releases the drift estimate as an offset (rad/s, to add to the rate
    // bias) once it was collected for more than `minWindow` seconds and its
    // change stays within `maxChange` degrees per second squared.
    bool checkGyroOffset(double t, Vec& offset, double minWindow, double maxChange);
    void resetAutoCalib();
    void OnManuallyCalibrated(double manualCalibrationTime, double restCalibrationTime);
    bool getCalibratedAssumption(double t);
    void resetAverages(double t);

    // Read-only views for the fusion thread's report and the tests.
    const Vec& getDriftRate() const { return driftRate; }
    const Vec& getDriftRateChange() const { return driftRateChange; }
    const Vec& getDriftSum() const { return driftSum; }
    const Vec& getAxisReliability() const { return axisReliability; }
    double getAutoCalibStart() const { return autoCalibStart; }
    double getLastFuseTime() const { return lastFuseTime; }
    int getAutoCalibCount() const { return autoCalibCount; }
    bool isAtRest() const { return atRest; }
    History& getAccHistory() { return *accHistory; }
    History& getGyroHistory() { return *gyroHistory; }

    static constexpr double kMinStep = 0.025;          // s between fusion steps
    static constexpr double kReferenceSettling = 30.0; // s after a switch before drift is collected
    static constexpr double kRestWindow = 10.0;        // s of one rest window
    static constexpr double kLongAgo = -315576000.0;   // ten years before the clock's zero

private:
    void clearDrift(double start);
    void startRestWindow(const Vec& acc, const Vec& calibratedGyro, double t);
    bool fuseCandidates(double t, const Matrix3x3& gyro, const std::list<Matrix3x3>& references, const double* bases,
                        Matrix3x3& out);
    static std::unique_ptr<History> makeHistory();

    double lastFuseTime;
    Vec driftSum;
    Vec driftRate;
    Vec driftRateChange;
    double autoCalibStart;
    double referenceSwitchTime;
    double manualCalibrationTime = kLongAgo;
    const void* currentReference = nullptr;
    Vec axisReliability;
    bool atRest = false;
    double restStart = 0.0;
    std::unique_ptr<History> accHistory, gyroHistory, magHistory;
    Vec restAccMean, restAccResult;
    int restAccCount = 0;
    Vec restGyroMean, restGyroResult;
    int restGyroCount = 0;
    double restCalibrationTime = kLongAgo;
    Matrix3x3 calibrationMatrix;
    double autoCalibFactor;
    double restAccThreshold;
    double restGyrThreshold;
    double autoCalibRecoveryTime;
    int autoCalibCount = 0;
};
