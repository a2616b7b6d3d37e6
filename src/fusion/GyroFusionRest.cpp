// Rest detection and the release of the drift estimate as a gyro bias offset.
#include <algorithm>
#include <cmath>

#include "fusion/FusionClock.h"
#include "fusion/GyroFusion.h"
#include "util/angles.h"

namespace {
constexpr double kNoRestEstimate = 99999.0;
// Makes each damping factor 0.01 at half of its span.
constexpr double kDampingExponent = 6.6439;

bool restFinite(const irr::core::vector3d<double>& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
} // namespace

int GyroFusion::detectRest(const Vec& acc, const Vec& mag, const Vec& gyro, double groundSpeedKnots, double t, bool,
                           bool, bool) {
    // A sample that is not restFinite would poison the histories for seconds.
    if (!restFinite(acc) || !restFinite(gyro) || !std::isfinite(t)) {
        atRest = false;
        return NOT_AT_REST;
    }
    // A negative speed (the GPS record without a fix says -1) or none is no
    // sign of standing still: a device without a fix must not take a steady
    // turn for rest and calibrate the turn into the bias.
    const Vec calibrated = calibrationMatrix * gyro;
    accHistory->addSample(acc, t);
    if (restFinite(mag)) magHistory->addSample(mag, t);
    gyroHistory->addSample(calibrated, t);
    // The smoothed rates of change weigh each interval by its length: a pass
    // that comes a millisecond after the one before it (a thread short of
    // processor time catching up) must not count a sample's noise as a rate a
    // thousand times its size, or a still device never stays at rest for the
    // whole window. On a thread that passes at a steady pace this is the mean
    // of the derivative list's samples.
    const Vec j = accHistory->calcLastRateBlured();
    const Vec k = gyroHistory->calcLastRateBlured();
    const bool rest = t - manualCalibrationTime > 0.5 * autoCalibRecoveryTime && j.getLength() < restAccThreshold &&
                      k.getLength() * kDegreesPerRadian < restGyrThreshold && groundSpeedKnots >= 0.0 &&
                      groundSpeedKnots < 1.0;
    if (!rest) {
        atRest = false;
        return NOT_AT_REST;
    }
    if (!atRest) {
        atRest = true;
        startRestWindow(acc, calibrated, t);
        return AT_REST;
    }
    if (t - restStart >= kRestWindow) {
        // The means without the current sample, which opens the next window.
        restAccResult = restAccMean;
        restGyroResult = restGyroMean;
        startRestWindow(acc, calibrated, t);
        return REST_WINDOW_DONE;
    }
    const double n = restAccCount;
    restAccMean = restAccMean * (n / (n + 1.0)) + acc / (n + 1.0);
    restAccCount += 1;
    const double m = restGyroCount;
    restGyroMean = restGyroMean * (m / (m + 1.0)) + calibrated / (m + 1.0);
    restGyroCount += 1;
    return AT_REST;
}

void GyroFusion::startRestWindow(const Vec& acc, const Vec& calibratedGyro, double t) {
    restStart = t;
    restAccMean = acc;
    restGyroMean = calibratedGyro;
    restAccCount = restGyroCount = 1;
}

void GyroFusion::getRestParams(Vec& gyroOffset, double& accLengthBias) const {
    gyroOffset = -restGyroResult;
    accLengthBias = 9.81 - restAccResult.getLength();
}

bool GyroFusion::checkGyroOffset(double t, Vec& offset, double minWindow, double maxChange) {
    offset.set(0.0, 0.0, 0.0);
    const double collected = t - autoCalibStart;
    if (!(collected > minWindow)) return false;
    const double limit = maxChange / kDegreesPerRadian;
    for (double change : {driftRateChange.X, driftRateChange.Y, driftRateChange.Z})
        if (!(std::fabs(change) <= limit)) return false; // NaN fails too
    double gain = std::min(collected / 120.0, 1.0) * autoCalibFactor *
                  std::pow(std::min((t - manualCalibrationTime) / autoCalibRecoveryTime, 1.0), kDampingExponent);
    const double sinceRest = 2.5 * (t - restCalibrationTime) / autoCalibRecoveryTime;
    if (sinceRest < 1.0) gain *= std::pow(sinceRest, kDampingExponent);
    offset.set(gain * driftRate.X * axisReliability.X, gain * driftRate.Y * axisReliability.Y,
               gain * driftRate.Z * axisReliability.Z);
    autoCalibStart = t;
    driftSum.set(0.0, 0.0, 0.0);
    driftRate.set(kNoRestEstimate, kNoRestEstimate, kNoRestEstimate);
    driftRateChange.set(kNoRestEstimate, kNoRestEstimate, kNoRestEstimate);
    autoCalibCount += 1;
    return true;
}

void GyroFusion::resetAutoCalib() { clearDrift(FusionClock::getSecs()); }

void GyroFusion::OnManuallyCalibrated(double manual, double rest) {
    manualCalibrationTime = manual;
    restCalibrationTime = rest;
}

bool GyroFusion::getCalibratedAssumption(double t) {
    if (autoCalibRecoveryTime >= t - manualCalibrationTime || autoCalibRecoveryTime >= t - restCalibrationTime) {
        autoCalibCount = 20;
        return true;
    }
    return autoCalibCount >= 20;
}

void GyroFusion::resetAverages(double t) {
    restAccCount = restGyroCount = 0;
    restAccMean.set(0.0, 0.0, 0.0);
    restGyroMean.set(0.0, 0.0, 0.0);
    restStart = t;
}
