// The fusion thread's iterations one by one on the stepped clock, for the
// tests and benchmarks: a service that is never started (so no thread runs),
// its thread's set-up with sources of the test's choosing, and a step that
// moves the clock on and runs one iteration. The internal source is fed by a
// replay of a simulated flight or by a script; the external one, when asked
// for, is a scripted fake. A scripted estimator writes down how it was asked.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fusion/FusionClock.h"
#include "fusion/FusionThread.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/SampleReplay.h"
#include "fusion/ThreadInfo.h"
#include "fusion/estimators/IRotationEstimation.h"
#include "fusion/estimators/RotationEstimations.h"
#include "imu-flight/FusionThreadRun.h"
#include "support/GoodFix.h"

using Estimators = std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT>;

// One estimator of every kind built, for flights.
inline Estimators realEstimators() {
    static const RotationEstimationFactories factories = createRotationEstimationFactories();
    RotationEstimations made = createRotationEstimations(factories);
    Estimators e{};
    for (size_t i = 0; i < e.size(); ++i) e[i] = made[i].release();
    return e;
}

// An external receiver whose link and fix the test sets.
class FakeRawSource : public IRawSource {
public:
    explicit FakeRawSource(std::string name) : name(std::move(name)) {}
    bool connected = false;
    bool hasFix = false;
    GPS_Data fix;
    std::string nmea;
    int fixRequests = 0, locks = 0, unlocks = 0;

    bool receiveAndLockData(ThreadInfo*, unsigned int) override { return ++locks, true; }
    void unLock() override { ++unlocks; }
    bool getCompatibility() override { return true; }
    bool getAcc(irr::core::vector3d<double>&) override { return false; }
    bool getGyro(irr::core::vector3d<double>&) override { return false; }
    bool getMag(irr::core::vector3d<double>&) override { return false; }
    bool getUnCalibratedMag(irr::core::vector3d<double>&) override { return false; }
    bool getGPS(GPS_Data& out) override {
        ++fixRequests;
        return offerValue(hasFix, fix, out);
    }
    bool getIntegratedMatrix(Matrix3x3&) override { return false; }
    bool getDeltaMatrix(Matrix3x3&, double&, double&) override { return false; }
    std::string getRawNMEA() override { return nmea; }
    void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3&) override {}
    void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
    void setMagCalibration(ThreadInfo*, double, double, double) override {}
    void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
    bool receiveUnCorrectedAcc(ThreadInfo*, irr::core::vector3d<double>&) override { return false; }
    bool getConnectivity() override { return connected; }
    std::string getName() override { return name; }

private:
    std::string name;
};

// Writes whatever the test's function writes, each time a reader locks.
class ScriptedFeeder : public InternalRawDataSource::Feeder {
public:
    using Script = std::function<void(InternalRawDataSource&, double)>;
    explicit ScriptedFeeder(Script script) : script(std::move(script)) {}
    void writeDue(InternalRawDataSource& source, double t) override {
        if (script) script(source, t);
    }

private:
    Script script;
};

// A fix every quality test passes, stamped `ms` (the receiver's clock), at noon.
inline GPS_Data stampedFix(uint32_t ms, double latitude, double longitude, double knots, double track,
                           double altitude = 500.0) {
    GPS_Data f = goodFix(longitude, latitude, altitude, knots, track);
    f.timeStamp = ms;
    f.hour = 12;
    f.minute = f.second = f.millisecond = 0;
    return f;
}

// Records how the fusion thread asks it; answers with its matrix and flag.
class ScriptedEstimator : public IRotationEstimation {
public:
    bool answer = true;
    Matrix3x3 matrix;
    double convergence = 0.5;
    bool usableForCalibration = false;
    int asked = 0, warned = 0, constants = 0;
    std::vector<double> passSpeeds;
    std::vector<std::pair<double, double>> gridPairs;
    int averageSpans = 0;
    Vec lastAbsAcc, lastVelocity;

    bool calculateRotationMatrix(Matrix3x3& out) override {
        ++asked;
        out = matrix;
        return answer;
    }
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) override {
        ++warned;
        if (answer) levels[ISensorData::ATTITUDE] = levels[ISensorData::HEADING] = ISensor::GOOD;
    }
    void setFallbackSpeed(double v) override { passSpeeds.push_back(v); }
    void setCustomData(void* data) override { gridPairs.push_back(*static_cast<std::pair<double, double>*>(data)); }
    double getConvergenceParameter() override { return convergence; }
    Vec getAxisReliability() override { return Vec(1.0, 1.0, 1.0); }
    bool usableForGyroCalibration() override { return usableForCalibration; }
    void calculateMultiPassConstants() override { ++constants; }
    void setAverageAcc_abs(Vec* v, double, double) override {
        lastAbsAcc = *v;
        ++averageSpans;
    }
    void setAverageVel_abs(Vec* v, double, double) override { lastVelocity = *v; }
};

using ThreadSettings = FusionServiceSettings;

struct FusionThreadRig {
    FusionClock::SteppedScope clock{0.0};
    ThreadInfo gui{nullptr};
    std::vector<std::string> logLines;
    std::unique_ptr<InternalSensorFusion> service;
    std::unique_ptr<FusionThread> thread;
    InternalRawDataSource* source = nullptr;
    FakeRawSource* external = nullptr;
    double t = 0.0;

    // The service owns the estimators; `feeder` writes the internal source
    // (null: nothing does); `externalSource` is used when the settings ask
    // for an external receiver.
    // `beforeSetUp` may fill the service first (stored calibration).
    FusionThreadRig(const ThreadSettings& s, Estimators estimators, std::unique_ptr<InternalRawDataSource::Feeder> feeder,
                    std::unique_ptr<FakeRawSource> externalSource = nullptr,
                    const std::function<void(InternalSensorFusion&)>& beforeSetUp = nullptr) {
        InternalSensorFusion::Environment env;
        env.log = [this](const std::string& line) { logLines.push_back(line); };
        service = makeFusionService(s, estimators.data(), env, &gui);
        FusionThread::Seams seams;
        seams.pauseMs = 0;
        auto feederHolder = std::make_shared<std::unique_ptr<InternalRawDataSource::Feeder>>(std::move(feeder));
        seams.internal = [this, feederHolder](ThreadInfo* handle) {
            auto made = std::make_unique<InternalRawDataSource>(handle, 0);
            if (*feederHolder) made->setFeeder(std::move(*feederHolder));
            source = made.get();
            return made;
        };
        auto externalHolder = std::make_shared<std::unique_ptr<FakeRawSource>>(std::move(externalSource));
        seams.external = [this, externalHolder](const IDeviceDescriptor*, ThreadInfo*) -> std::unique_ptr<IRawSource> {
            std::unique_ptr<FakeRawSource> made =
                *externalHolder ? std::move(*externalHolder) : std::make_unique<FakeRawSource>("Fake receiver");
            external = made.get();
            return made;
        };
        thread = std::make_unique<FusionThread>(*service, std::move(seams));
        if (beforeSetUp) beforeSetUp(*service);
        thread->setUp();
    }

    // Moves the clock on by dt and runs one iteration.
    bool step(double dt = 0.01) {
        t += dt;
        FusionClock::setStepped(t);
        return thread->iterate();
    }
    // Steps until `until`; `each` sees every iteration.
    void runUntil(double until, double dt = 0.01, const std::function<void()>& each = nullptr) {
        while (t + dt <= until + 1e-9) {
            step(dt);
            if (each) each();
        }
    }
    const FusionThread::Outcome& outcome() const { return thread->outcome(); }
    const IMUData& work() const { return thread->workData(); }
    std::string allLog() const {
        std::string all;
        for (const std::string& l : logLines) all += l;
        return all;
    }
};
