// An on-device fusion service for a test: its environment with a log and a
// message box that the test reads, an optional clock of its own for the main
// thread's waits (each pause moves it on, so a ten-second wait takes no time),
// a home folder for "data/calibration.ini", a peer that reaches the
// hand-over fields, and a thread that only waits for the stop.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fusion/FusionClock.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/ThreadInfo.h"
#include "support/TempDir.h"
#include "util/timing.h"

class InternalSensorFusionTestPeer {
public:
    explicit InternalSensorFusionTestPeer(InternalSensorFusion& s) : s(s) {}
    IMUData& workData() { return s.mWorkData; }
    ISensor::WarningLevel* workWarnings() { return s.mWorkWarnings; }
    bool rawRotationTaken() { return s.mRawRotationTaken; }
    irr::core::vector3d<double> gyroBias() { return s.mGyroBias; }
    double accLenBias() { return s.mAccLenBias; }
    void setGyroBias(const irr::core::vector3d<double>& b) { s.mGyroBias = b; }
    std::vector<irr::core::vector3d<double>>& magSamples() { return s.mMagSamples; }
    Matrix3x3 calibrationMatrix() { return s.mCalibrationMatrix; }
    bool calibrationMatrixChanged() { return s.mCalibrationMatrixChanged; }
    bool calibrationBiasChanged() { return s.mCalibrationBiasChanged; }
    int64_t manualCalibrationTime() { return s.mManualCalibrationTime; }
    int64_t restCalibrationTime() { return s.mRestCalibrationTime; }
    double fallbackSpeed() { return s.mFallbackSpeed; }
    bool fallbackSpeedChanged() { return s.mFallbackSpeedChanged; }
    irr::core::vector3d<double> storedInstallationAngles() { return s.mStoredInstallationAngles; }
    bool exitFlag() { return s.mExit; }
    bool gyroCalibrationRunning() { return s.mGyroCalibrationRunning; }
    // What a rate calibration on the main thread sets while it samples.
    void setGyroCalibrationRunning(bool running) {
        std::lock_guard<std::mutex> lock(s.mCalibrationMutex);
        s.mGyroCalibrationRunning = running;
    }
    // What the thread's set-up does with the source it makes.
    void setInternalSource(InternalRawDataSource* source) {
        std::lock_guard<std::mutex> lock(s.mMessageMutex);
        s.mInternalSource = source;
    }
    // What a thread's set-up reports at its end.
    void reportRunning() {
        std::lock_guard<std::mutex> lock(s.mMessageMutex);
        s.mThreadRunning = true;
    }

private:
    InternalSensorFusion& s;
};

// A thread that reports running at once and does nothing but wait for the
// exit request: the service's own steps, without the fusion's.
inline void* idleServiceThread(void* argument) {
    auto* service = static_cast<InternalSensorFusion*>(argument);
    InternalSensorFusionTestPeer(*service).reportRunning();
    while (!service->exitRequested()) delay(1);
    return nullptr;
}

struct FusionServiceRig {
    FusionServiceRig() { std::filesystem::create_directories(home.path("data")); }

    TempDir home;
    ThreadInfo guiThread{nullptr};
    std::mutex seen;
    std::vector<std::string> logLines;
    std::vector<std::wstring> boxes;
    double roll = 0.0;
    // Seconds of the rig's clock when useOwnClock is set.
    std::atomic<double> clock{0.0};
    bool useOwnClock = false;
    // Each pause of the main thread moves the fusion clock on (the calibrations' sampling).
    bool pausesStepFusionClock = false;
    // The full-screen messages, in order.
    std::vector<std::wstring> screens;
    std::function<void(const std::wstring&)> onScreen;
    std::function<bool(InternalSensorFusion::GNSSSourceChoice&)> chooseGNSSSource;
    // The idle thread unless a test asks for another; null runs the fusion thread.
    void* (*threadMain)(void*) = &idleServiceThread;

    std::string calibrationPath() const { return home.path("data/calibration.ini"); }

    InternalSensorFusion::Environment environment() {
        InternalSensorFusion::Environment env;
        env.path = [this](const std::string& relative) { return home.path(relative); };
        env.mainThread = &guiThread;
        env.screenOrientationRoll = [this] { return roll; };
        env.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(seen);
            logLines.push_back(line);
        };
        env.messageBox = [this](const std::wstring& text) {
            std::lock_guard<std::mutex> lock(seen);
            boxes.push_back(text);
        };
        if (useOwnClock) {
            env.secs = [this] { return clock.load(); };
            env.sleepMs = [this](uint32_t ms) { clock.store(clock.load() + ms / 1000.0); };
        }
        if (pausesStepFusionClock)
            env.sleepMs = [this](uint32_t ms) {
                clock.store(clock.load() + ms / 1000.0);
                FusionClock::step(ms / 1000.0);
            };
        env.printMessage = [this](const std::wstring& text) {
            screens.push_back(text);
            if (onScreen) onScreen(text);
        };
        env.chooseGNSSSource = chooseGNSSSource;
        env.threadMain = threadMain;
        return env;
    }

    // The sensor's usual arguments; the estimators stay absent.
    std::unique_ptr<InternalSensorFusion> make(bool externalGNSS = false, bool askGNSSSource = false) {
        IRotationEstimation* estimators[IRotationEstimationFactory::TYPE_COUNT] = {};
        return std::make_unique<InternalSensorFusion>(
            environment(), &guiThread, estimators, calibrationPath(), 1000, 512, 1.0, 0.5, 90.0, 1.0, 5.0, 1.0,
            true, 2.0, 1.0, 0, IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES, 0.1, 0.2, 0.02, 30.0,
            true, askGNSSSource, externalGNSS, nullptr);
    }

    size_t logCount() {
        std::lock_guard<std::mutex> lock(seen);
        return logLines.size();
    }
    std::string allLog() {
        std::lock_guard<std::mutex> lock(seen);
        std::string all;
        for (const std::string& l : logLines) all += l;
        return all;
    }
};

// A thread that only reports running and waits for the exit request: tests
// put in the source the real set-up would make.
inline void* idleFusionThread(void* argument) {
    auto* service = static_cast<InternalSensorFusion*>(argument);
    InternalSensorFusionTestPeer(*service).reportRunning();
    while (!service->exitRequested()) delay(1);
    return nullptr;
}

// Starts the service: the first Update, which must report the start.
inline bool startService(InternalSensorFusion& service) {
    std::string text;
    int ms = 0;
    bool warning = false;
    return service.Update(text, ms, warning);
}
