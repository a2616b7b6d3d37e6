#include "fusion/GyroFusion.h"

#include <cmath>
#include <vector>

#include "fusion/FusionClock.h"

namespace {
constexpr double kNoEstimate = 99999.0;
constexpr double kSlerpThreshold = 0.05;
} // namespace

std::unique_ptr<GyroFusion::History> GyroFusion::makeHistory() {
    const Vec unset(9999.0, 9999.0, 9999.0);
    auto* derivative = new History(unset, 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0);
    return std::make_unique<History>(unset, 0.0, nullptr, derivative, 0.001, 1.0, false, 1.0);
}

GyroFusion::GyroFusion(double autoCalibFactor, double restAccThreshold, double restGyrThreshold,
                       double autoCalibRecoveryTime)
    : lastFuseTime(FusionClock::getSecs()),
      driftRate(kNoEstimate, kNoEstimate, kNoEstimate),
      driftRateChange(kNoEstimate, kNoEstimate, kNoEstimate),
      autoCalibStart(lastFuseTime),
      referenceSwitchTime(lastFuseTime),
      accHistory(makeHistory()),
      gyroHistory(makeHistory()),
      magHistory(makeHistory()),
      autoCalibFactor(autoCalibFactor),
      restAccThreshold(restAccThreshold),
      restGyrThreshold(restGyrThreshold),
      autoCalibRecoveryTime(autoCalibRecoveryTime) {}

void GyroFusion::setCalibrationMatrix(const Matrix3x3& calibration) { calibrationMatrix = calibration.getTranspose(); }

void GyroFusion::clearDrift(double start) {
    axisReliability.set(0.0, 0.0, 0.0);
    driftSum.set(0.0, 0.0, 0.0);
    driftRate.set(kNoEstimate, kNoEstimate, kNoEstimate);
    driftRateChange.set(kNoEstimate, kNoEstimate, kNoEstimate);
    autoCalibStart = start;
}

void GyroFusion::hlp_fuseSet(const void* source, double t) {
    if (source == currentReference) return;
    clearDrift(FusionClock::getSecs());
    referenceSwitchTime = t;
    currentReference = source;
}

double GyroFusion::singleFuseQ(Quaternion& out, const Quaternion& gyro, const Quaternion& reference, double base,
                               double dt) {
    out = Quaternion::slerp(gyro, reference, 1.0 - std::pow(base, dt), kSlerpThreshold);
    return gyro.angleWith(reference);
}

double GyroFusion::singleFuse(Matrix3x3& out, const Matrix3x3& gyro, const Matrix3x3& reference, double base,
                              double dt) {
    Quaternion q;
    const double angle = singleFuseQ(q, Quaternion(gyro), Quaternion(reference), base, dt);
    out = q.toMatrix();
    return angle;
}

double GyroFusion::angle2weight(double angle) {
    const double w = std::pow(1.0 - angle / 3.141592654, 32.0);
    return w > 1e-7 ? w : 1e-7;
}

double GyroFusion::slerp2(Quaternion& out, double w1, const Quaternion& q1, double w2, const Quaternion& q2) {
    if (w1 + w2 < 1e-6) {
        out = q1;
        return w1;
    }
    out = Quaternion::slerp(q1, q2, w2 / (w1 + w2), kSlerpThreshold);
    return w1 + w2;
}

double GyroFusion::slerpN(Quaternion& out, const Candidates& candidates) {
    if (candidates.empty()) {
        out = Quaternion();
        return 0.0;
    }
    auto it = candidates.begin();
    Quaternion accumulator = it->second;
    double total = it->first;
    for (++it; it != candidates.end(); ++it) {
        if (it->first + total < 1e-6) continue;
        accumulator = Quaternion::slerp(accumulator, it->second, it->first / (total + it->first), kSlerpThreshold);
        total += it->first;
    }
    out = accumulator;
    return total;
}

bool GyroFusion::fuseCandidates(double t, const Matrix3x3& gyro, const std::list<Matrix3x3>& references,
                                const double* bases, Matrix3x3& out) {
    const double dt = t - lastFuseTime;
    const Quaternion qG(gyro);
    const Quaternion qGh(removeHeadingFromMatrix(gyro));
    Candidates candidates;
    size_t i = 0;
    for (const Matrix3x3& reference : references) {
        Quaternion candidate;
        singleFuseQ(candidate, qG, Quaternion(reference), bases[i++], dt);
        candidates.emplace_back(angle2weight(qGh.angleWith(Quaternion(removeHeadingFromMatrix(reference)))), candidate);
    }
    Quaternion fused;
    slerpN(fused, candidates);
    out = fused.toMatrix();
    autoCalib(gyro, out, t, dt);
    lastFuseTime = t;
    return true;
}

bool GyroFusion::fuseN(double t, const Matrix3x3& gyro, const std::list<Matrix3x3>& references, double base,
                       const void* source, const Vec& reliability, Matrix3x3& out) {
    hlp_fuseSet(source, t);
    axisReliability = reliability;
    // Without a reference there is nothing to pull toward: no step, rather
    // than an attitude snapped to level and north.
    if (!(t - lastFuseTime >= kMinStep) || references.empty()) return false;
    const std::vector<double> bases(references.size(), base);
    return fuseCandidates(t, gyro, references, bases.data(), out);
}

bool GyroFusion::fuse(bool use, double t, const Matrix3x3& gyro, const Matrix3x3& reference, double base,
                      const void* source, const Vec& reliability, Matrix3x3& out) {
    hlp_fuseSet(source, t);
    axisReliability = reliability;
    if (!use) {
        clearDrift(FusionClock::getSecs());
        out = gyro;
        return false;
    }
    const double dt = t - lastFuseTime;
    if (!(dt >= kMinStep)) {
        out = gyro;
        return false;
    }
    singleFuse(out, gyro, reference, base, dt);
    autoCalib(gyro, out, t, dt);
    lastFuseTime = t;
    return true;
}

bool GyroFusion::fuse2(bool useFirst, bool useSecond, double t, const Matrix3x3& gyro, const Matrix3x3& first,
                       const Matrix3x3& second, double firstBase, double secondBase, const void* source,
                       const Vec& reliability, Matrix3x3& out) {
    hlp_fuseSet(source, t);
    axisReliability = reliability;
    const bool due = t - lastFuseTime >= kMinStep;
    if (useFirst && useSecond) {
        if (!due) {
            out = gyro;
            return false;
        }
        const double bases[2] = {firstBase, secondBase};
        return fuseCandidates(t, gyro, {first, second}, bases, out);
    }
    if (useFirst) {
        if (!due) {
            out = gyro;
            return false;
        }
        return fuse(true, t, gyro, first, firstBase, source, reliability, out);
    }
    if (useSecond && due) return fuse(true, t, gyro, second, secondBase, source, reliability, out);
    clearDrift(FusionClock::getSecs());
    out = gyro;
    return false;
}

void GyroFusion::autoCalib(const Matrix3x3& gyro, const Matrix3x3& fused, double t, double dt) {
    if (!(t - referenceSwitchTime > kReferenceSettling)) {
        autoCalibStart = t;
        return;
    }
    double x, y, z, angle;
    Quaternion(gyro.getTranspose() * fused).toAngleAxis(x, y, z, angle);
    driftSum += calibrationMatrix * (Vec(x, y, z) * angle);
    // A restart stamped at or after this step's time has no span to divide by yet.
    const double span = t - autoCalibStart;
    if (!(span > 0.0)) return;
    const Vec rate = driftSum / span;
    driftRateChange = (rate - driftRate) / dt;
    driftRate = rate;
}

void GyroFusion::resetConvergence() { lastFuseTime = FusionClock::getSecs(); }
