// The fusion step of one iteration and its outputs: the warning levels, the
// choice of the reference in the automatic mode, the references by mode
// class, the convergence factor, the calibration hand-over with the gyro
// fusion, the working records and the hand-over of messages and details.
#include <algorithm>
#include <cmath>
#include <utility>

#include "fusion/FusionClock.h"
#include "fusion/FusionThread.h"
#include "fusion/GyroFusion.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/estimators/IRotationEstimation.h"
#include "fusion/estimators/IRotationEstimationFactory.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {
using Vec = irr::core::vector3d<double>;
using Type = IRotationEstimationFactory::Type;

// The automatic mode falls back to its start state after this long without
// the fix it needs: in fast flight without a usable fix, and standing without one.
constexpr double kFastWithoutFixSecs = 18000.0;
constexpr double kSlowWithoutFixSecs = 10800.0;
// The convergence factor: the horizontal rate of change of the smoothed
// acceleration (m/s³) where it starts to slow the convergence, and how fast.
constexpr double kAccDotStart = 0.34241621434420827;
constexpr double kAccDotSlope = 1.4611012889902677;
// Up vector's y below this: more than 12 degrees of bank or pitch.
constexpr double kCos12 = 0.9781476007281199;
constexpr double kFactorFilterRate = -0.02558427881104495;
constexpr int kPasses = 50;
constexpr int kGridSide = 5;
} // namespace

IRotationEstimation* FusionThread::estimator(int type) const {
    return type >= 0 && type < IRotationEstimationFactory::TYPE_COUNT ? estimators[static_cast<size_t>(type)]
                                                                      : nullptr;
}

void FusionThread::warningLevels() {
    out.fastGood = !out.slow && out.gpsGood;
    out.gpsStale = !out.gpsGood || out.sinceGood >= 2.5;
    // No fix yet: nothing of the GPS can be trusted.
    const ISensor::WarningLevel gpsLevel =
        !haveFix ? ISensor::WRONG : out.gpsStale ? ISensor::MAYBE_WRONG : ISensor::GOOD;
    for (auto& w : warnings) w = ISensor::WRONG;
    for (int t : {ISensorData::GPS, ISensorData::POSITION, ISensorData::ALTITUDE, ISensorData::GROUND_SPEED,
                  ISensorData::VERTICAL_SPEED})
        warnings[t] = gpsLevel;
    warnings[ISensorData::TURN_RATE] = out.gyroValid ? ISensor::GOOD : ISensor::WRONG;
    for (int t : {ISensorData::PRESSURE_INSIDE, ISensorData::TEMPERATURE_INSIDE, ISensorData::RAW,
                  ISensorData::TRAFFIC, ISensorData::LOCALIZER, ISensorData::GLIDESLOPE})
        warnings[t] = ISensor::GOOD;
}

void FusionThread::referenceStateMachine(double now) {
    const bool slow = out.slow, good = out.gpsGood, fastGood = out.fastGood;
    int& state = out.rState;
    int& result = out.refResult;
    auto to = [&](int r, int s, bool stamp) {
        result = r;
        state = s;
        if (stamp) stateTime = now;
    };
    switch (state) {
    case 0:
        if (fastGood) to(-1, 1, false);
        else if (slow && good) to(1, 3, true);
        else to(-2, 0, false);
        break;
    case 1:
        if (!slow && !good) to(0, 2, true);
        else if (slow) to(1, 3, true);
        else to(-1, 1, false);
        break;
    case 2:
        if (fastGood) to(-1, 1, false);
        else if (slow) to(1, 3, true);
        else if (now - stateTime <= kFastWithoutFixSecs) to(0, 2, false);
        else to(-2, 0, false);
        break;
    default:
        if (fastGood) to(-1, 1, false);
        else if (!slow && !good) to(0, 2, false);
        else if (good) to(1, 3, true);
        else if (now - stateTime <= kSlowWithoutFixSecs) to(1, 3, false);
        else to(-2, 0, false);
        break;
    }
    debug << "rState:" << state << " mode: " << service.mFusionModeClass << "\n";
}

void FusionThread::askSingle(IRotationEstimation* e) {
    out.asking = Outcome::SINGLE;
    e->setWarningLevels(warnings, warnings[ISensorData::GPS]);
    Matrix3x3 m;
    out.referenceValid = e->calculateRotationMatrix(m);
    // An estimator that has no answer leaves its matrix as it was: no reference.
    if (out.referenceValid) out.references.push_back(m);
    out.convergence = e->getConvergenceParameter();
    out.reliability = e->getAxisReliability();
    if (out.referenceValid && service.mFusionModeClass != 0) out.referenceValid = e->usableForGyroCalibration();
    debug << "single refrot slerpPerSecond: " << out.convergence << "\n";
}

void FusionThread::askDelta(IRotationEstimation* e) {
    out.asking = Outcome::DELTA;
    e->setWarningLevels(warnings, warnings[ISensorData::GPS]);
    Matrix3x3 m;
    out.referenceValid = e->calculateRotationMatrix(m);
    if (out.referenceValid) {
        out.references.push_back(m);
        out.reliability = e->getAxisReliability();
    } else {
        out.reliability = Vec();
    }
    out.convergence = e->getConvergenceParameter();
}

void FusionThread::askPasses(IRotationEstimation* e) {
    out.asking = Outcome::PASSES;
    e->setWarningLevels(warnings, warnings[ISensorData::GPS]);
    for (int i = 0; i < kPasses; ++i) {
        e->setFallbackSpeed(i / double(kPasses - 1) * maxSpeed);
        Matrix3x3 m;
        e->calculateRotationMatrix(m);
        out.references.push_back(m);
    }
    out.convergence = e->getConvergenceParameter();
    out.reliability = e->getAxisReliability();
    debug << "particles:" << kPasses << " maxV: " << maxSpeed << "\n";
    out.referenceValid = false;
}

void FusionThread::askGrid(IRotationEstimation* e) {
    out.asking = Outcome::GRID;
    out.referenceValid = true;
    for (int i = 0; i < kGridSide * kGridSide; ++i) {
        std::pair<double, double> pair(1.0 - (i / kGridSide) * 0.5, 1.0 - (i % kGridSide) * 0.5);
        e->setCustomData(&pair);
        Matrix3x3 m;
        out.referenceValid = e->calculateRotationMatrix(m) && out.referenceValid;
        out.references.push_back(m);
    }
    e->setWarningLevels(warnings, warnings[ISensorData::GPS]);
    out.convergence = e->getConvergenceParameter();
    out.reliability = e->getAxisReliability();
}

void FusionThread::referenceRotations() {
    out.references.clear();
    out.referenceSource = nullptr;
    out.referenceValid = false;
    out.reliability = Vec();
    out.convergence = service.mSlerpPerSecond;
    out.asking = Outcome::NONE;
    const int modeClass = service.mFusionModeClass;
    // Whom to ask, and how.
    IRotationEstimation* e = nullptr;
    void (FusionThread::*ask)(IRotationEstimation*) = nullptr;
    switch (modeClass) {
    case 1:
    case 2:
        e = estimator(service.mEstimatorType);
        ask = &FusionThread::askSingle;
        break;
    case 3:
        e = estimator(Type::FIXED_VELOCITY_DELTA_ROTATIONS);
        ask = &FusionThread::askPasses;
        break;
    case 4:
        e = estimator(Type::DELTA_ROTATIONS);
        ask = &FusionThread::askDelta;
        break;
    case 5:
        e = estimator(Type::PARTICLE_DELTA_ROTATIONS);
        ask = &FusionThread::askGrid;
        break;
    default:
        if (modeClass == 0 && (out.refResult == 0 || out.refResult == 1)) {
            e = estimator(out.rState == 2 ? Type::DELTA_ROTATIONS : Type::ACC_AND_MAG_AT_0_VELOCITY);
            ask = &FusionThread::askSingle;
        } else if (modeClass == 0 && out.fastGood) {
            e = estimator(Type::DELTA_ROTATIONS);
            ask = &FusionThread::askDelta;
        } else if (modeClass == 0 && out.rState == 0) {
            e = estimator(Type::FIXED_VELOCITY_DELTA_ROTATIONS);
            ask = &FusionThread::askPasses;
        } else {
            // Nothing to fuse with: the gyro's own attitude stands.
            out.asking = Outcome::INVALID_STATE;
            debug << "Error: Invalid state.\n";
        }
        break;
    }
    if (e && ask) {
        (this->*ask)(e);
        if (ask != &FusionThread::askGrid) out.referenceSource = e;
    }
    out.fuseWithGyro = modeClass == 0 || modeClass == 1 || modeClass == 3;
    out.useIntegrated = out.fuseWithGyro || modeClass == 4 || modeClass == 5;
}

void FusionThread::convergenceFactor(double now) {
    if (!adaptConvergence) {
        if (now - calibrationChangeTime > 5.0) {
            adaptConvergence = true;
            if (now - factorFilterTime > 0.001) {
                const double k = std::exp(kFactorFilterRate * (now - factorFilterTime));
                factorFilterTime = now;
                factorFilter = k * factorFilter + (1.0 - k);
            }
        }
        out.factor = factor;
        out.factorFilter = factorFilter;
        return;
    }
    const Vec d = accTrendList->getDerivativeList()->calcLastValueBlured();
    const double h = std::sqrt(d.X * d.X + d.Z * d.Z);
    double f = std::clamp(1.0 - (h - kAccDotStart) * kAccDotSlope, 0.0, 1.0);
    const bool banked = integratedMatrix.getUpVector().Y < kCos12;
    if (banked && gps.groundSpeed >= 30.0 && out.gpsGood) {
        debug << "normal convergence forced\n";
        forcedTime = now;
        f = 1.0;
    } else if (now - forcedTime < 2.0) {
        debug << "normal convergence forced\n";
        f = 1.0;
    }
    double next;
    if (f >= factor) {
        next = now - factorMinTime > 2.0 ? 1.0 : factor;
    } else {
        factor = f;
        factorMinTime = now;
        next = f;
    }
    if (factorFilter < 0.5) factor = std::clamp(factor * 1.1, 0.5, 1.0);
    if (now - factorFilterTime > 0.001) {
        const double k = std::exp(kFactorFilterRate * (now - factorFilterTime));
        factorFilterTime = now;
        factorFilter = (1.0 - k) * factor + k * factorFilter;
    }
    out.convergence = 1.0 - (1.0 - out.convergence) * factor;
    debug << "accDotHorizontal: " << h << "\nfactor: " << factor << "\nfactorFilter: " << factorFilter << "\n";
    out.factor = factor;
    out.factorFilter = factorFilter;
    factor = next;
}

void FusionThread::calibrationAndFusion(double now) {
    fusedMatrix = integratedMatrix;
    out.fused = false;
    // The hand-over is taken under the calibration mutex and given to the
    // source after it: the source's lock is taken with the calibration mutex
    // inside it (the calibration at rest), never the other way round.
    bool matrixChanged, biasChanged;
    Matrix3x3 calibration;
    Vec bias;
    double accLenBias, manualTime, restTime;
    {
        std::lock_guard<std::mutex> lock(service.mCalibrationMutex);
        matrixChanged = service.mCalibrationMatrixChanged;
        biasChanged = service.mCalibrationBiasChanged;
        if (matrixChanged || biasChanged) {
            adaptConvergence = false;
            calibrationChangeTime = now;
        }
        if (!internal || service.mGyroCalibrationRunning || !out.accValid || !out.gyroValid) return;
        calibration = service.mCalibrationMatrix;
        bias = service.mGyroBias;
        accLenBias = service.mAccLenBias;
        manualTime = static_cast<double>(service.mManualCalibrationTime);
        restTime = static_cast<double>(service.mRestCalibrationTime);
        service.mCalibrationMatrixChanged = false;
        service.mCalibrationBiasChanged = false;
    }
    ThreadInfo* handle = threadHandle.get();
    if (matrixChanged) {
        internal->setCalibrationMatrix(handle, calibration);
        gyroFusion->setCalibrationMatrix(calibration);
    }
    if (biasChanged) {
        internal->setCalibrationBias(handle, bias.X, bias.Y, bias.Z, accLenBias);
        gyroFusion->resetAutoCalib();
        gyroFusion->OnManuallyCalibrated(manualTime, restTime);
        return;
    }
    Matrix3x3 fused;
    out.fused = gyroFusion->fuseN(now, integratedMatrix, out.references, out.convergence, out.referenceSource,
                                  out.reliability, fused);
    if (out.fused) {
        internal->setInterpolatedMatrix(handle, fused);
        fusedMatrix = fused;
    }
    Vec offset;
    if (!out.referenceValid || !gyroFusion->checkGyroOffset(now, offset, 60.0, 0.1)) return;
    Vec next;
    {
        std::lock_guard<std::mutex> lock(service.mCalibrationMutex);
        service.mGyroBias += offset;
        next = service.mGyroBias;
        accLenBias = service.mAccLenBias;
    }
    std::ostringstream line;
    line << "autocalib: offset: " << offset.X * kDegreesPerRadian << ", " << offset.Y * kDegreesPerRadian << ", "
         << offset.Z * kDegreesPerRadian << " new calib: " << next.X * kDegreesPerRadian << ", "
         << next.Y * kDegreesPerRadian << ", " << next.Z * kDegreesPerRadian << "\n";
    service.log(line.str());
    internal->setCalibrationBias(handle, next.X, next.Y, next.Z, accLenBias);
}

void FusionThread::outputRecords(double now) {
    std::lock_guard<std::mutex> lock(service.mOutputMutex);
    if (service.mFallbackSpeedChanged) {
        service.mFallbackSpeedChanged = false;
        maxSpeed = kMetresPerSecondPerKnot * service.mFallbackSpeed;
        feed->setFallbackSpeed(estimators, service.mFallbackSpeed);
    }
    std::copy(std::begin(warnings), std::end(warnings), service.mWorkWarnings);
    IMUData& data = service.mWorkData;

    const int modeClass = service.mFusionModeClass;
    Matrix3x3 attitude = data.attitude.matrix;
    if ((out.fuseWithGyro || modeClass == 4 || modeClass == 5) && out.gyroValid && out.useIntegrated) {
        attitude = fusedMatrix;
    } else {
        if (modeClass == 2) debug << "Mode: only refRot\n";
        if (!out.references.empty()) attitude = out.references.front();
    }
    const uint32_t ta = out.gyroValid ? static_cast<uint32_t>(static_cast<int64_t>(1000.0 * lastInternalTime))
                                      : FusionClock::getMilliSecs();
    const uint32_t tInertial = static_cast<uint32_t>(static_cast<int64_t>(1000.0 * lastInternalTime));

    data.attitude.matrix = attitude;
    data.attitude.timeStamp = ta;
    if (haveFix) {
        data.position.longitude = data.gps.longitude;
        data.position.latitude = data.gps.latitude;
        data.position.timeStamp = data.gps.timeStamp;
        data.altitude.value = data.gps.altitude;
        data.altitude.timeStamp = data.gps.timeStamp;
        if (out.extrapolationState > 2) {
            data.verticalSpeed.value = feed->currentVelocity().Y;
            data.verticalSpeed.timeStamp =
                static_cast<uint32_t>(static_cast<int64_t>(1000.0 * feed->currentVelocityTime()));
        }
        data.groundSpeed.value = gps.groundSpeed;
        data.groundSpeed.timeStamp = gps.timeStamp;
    }
    data.heading.value = Angle0to360(kDegreesPerRadian * std::atan2(attitude.m[2], attitude.m[8]));
    data.heading.timeStamp = ta;
    data.turnRate.value = (blurredGyro.Y - service.mRollContribution * blurredGyro.Z) * kDegreesPerRadian;
    data.turnRate.timeStamp = ta;
    data.acceleration.x = blurredAcc.X;
    data.acceleration.y = blurredAcc.Y;
    data.acceleration.z = blurredAcc.Z;
    data.acceleration.timeStamp = out.accValid ? tInertial : 0;

    rawRotation = rawRotation * deltaMatrix;
    if (service.mRawRotationTaken) {
        service.mRawRotationTaken = false;
        rawRotation = deltaMatrix;
        rawRotationStart = deltaStart;
    }
    Raw_Data& raw = data.raw;
    raw.gps = rawGps;
    raw.nmea = nmeaText;
    raw.accAvail = out.accValid;
    raw.gyrAvail = out.gyroValid;
    raw.magAvail = out.magValid;
    raw.gpsAvail = out.gotGps;
    raw.acc = acc;
    raw.gyr = gyro;
    raw.mag = mag;
    raw.m = integratedMatrix;
    raw.delta = rawRotation;
    raw.deltaT0 = rawRotationStart;
    raw.deltaT1 = deltaEnd;
    data.pressure.value = out.pressureValid ? filteredPressure : -300.0;
    data.pressure.timeStamp = ta;
    data.temperature.value = temperatureValid ? temperature : -300.0;
    data.temperature.timeStamp = ta;

    if (!service.mAttitudeEnabled) {
        // GPS only: the track stands for the heading, its change for the turn rate.
        service.mWorkWarnings[ISensorData::ATTITUDE] = ISensor::WRONG;
        const double track = gps.groundTrack;
        data.attitude.matrix = createYawMatrix(track / kDegreesPerRadian);
        data.heading.value = track;
        if (gps.timeStamp != previousTimeStamp) service.mTrackHistory.addSample(track, now);
        data.turnRate.value = service.mTrackHistory.getDerivativeList()->getNewestValue();
    }
}

void FusionThread::handOver() {
    std::string text = messages.str();
    out.messages = text;
    if (!text.empty()) {
        if (text.back() == '\n') text.pop_back();
        std::lock_guard<std::mutex> lock(service.mMessageMutex);
        service.mMessagePending = true;
        service.mMessageDisplayMs = messageDisplayMs;
        service.mMessage = text;
        service.mMessageWarning = messageWarning;
    }
    if (detailsDue)
        service.setSensorDetails(out.gotGps, out.gpsWarning != 0, out.accValid, out.gyroValid, out.magValid,
                                 out.pressureValid, out.allConnected);
}
