// The battery watch, the replay control's primary sensor and the shutdown.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "sensors/manager/ISeekableSensor.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"
#include "util/DebugOutput.h"

namespace {

const char* const kBatteryFolders[] = {"BAT0", "BAT1", "CMB1", "CMB0"};

// The first line of the file in the first battery folder that has it.
bool readFirstLine(const std::string& root, const char* file, std::string& line) {
    for (const char* folder : kBatteryFolders) {
        std::ifstream in(root + folder + "/" + file);
        if (!in.is_open()) continue;
        line.clear();
        std::getline(in, line);
        return true;
    }
    return false;
}

} // namespace

void SensorManager::updateBattery(double now) {
    if (now - lastBatteryCheckTime > 1.0) {
        lastBatteryCheckTime = now;
        readBatteryFiles();
    }
    if (std::fabs(batteryFillSamples.getNewestValue() - batteryFill) > 0.0001) {
        ++batterySampleCount;
        batteryFillSamples.addSample(batteryFill, now);
    }
}

void SensorManager::readBatteryFiles() {
    const std::string root = host->getBatteryRoot();
    std::string line;
    if (readFirstLine(root, "capacity", line)) batteryFill = convertStringTo<double>(line) / 100.0;
    if (readFirstLine(root, "status", line)) batteryState = line == "Discharging" ? 1 : 2;
}

bool SensorManager::hasBatteryFiles() {
    std::string line;
    const std::string root = host->getBatteryRoot();
    return readFirstLine(root, "status", line) || readFirstLine(root, "capacity", line);
}

void SensorManager::updatePowerMessages(int oldState, double oldFill) {
    if (oldState == 2 && batteryState != 2) {
        host->setMessage(powerMessageKey(), L"\nExternal power lost.\n", 3, -1);
        if (host->shouldOfferAutoTurnOff()) host->offerTurnOff([this] { tryShutdown(); });
    } else if (oldState != 2 && batteryState == 2) {
        host->removeMessage(powerMessageKey());
        // Charging again: the low-battery warning no longer applies.
        host->removeMessage(lowBatteryMessageKey());
    }
    // Single precision as the fill once was kept, so the thresholds stay where they were.
    if (batteryState == 1 && batteryFill <= static_cast<double>(0.15f) &&
        std::fabs(batteryFill - static_cast<double>(static_cast<float>(oldFill))) > 0.005) {
        const int percent = static_cast<int>(batteryFill * 100.0 + 0.5);
        host->setMessage(lowBatteryMessageKey(), L"\nLow Battery: " + std::to_wstring(percent) + L"%\n", 3, -1);
    }
}

bool SensorManager::getBatteryChargeSpeed(double& speed) {
    if (batterySampleCount < 2) return false;
    speed = batteryFillSamples.getBlurredRate();
    return true;
}

void SensorManager::registerSeekableSensor(ISeekableSensor* sensor) {
    int count = 0;
    for (const auto& entry : defaultSensors)
        if (entry.second == sensor) ++count;
    if (count > primarySeekableSensorCount) {
        primarySeekableSensorCount = count;
        primarySeekableSensor = sensor;
    }
}

void SensorManager::tryShutdown() {
    for (size_t i = 0; i < sensors.size(); ++i) sensors[i]->OnShutdown();
    debugPrint("tryShutdown\n");
    std::fflush(stdout);
    // Only a battery-powered device (a panel computer or tablet) is switched
    // off; a desktop without power-supply files never is.
    if (!hasBatteryFiles()) {
        host->log("Not switching off: this device reports no battery.");
        return;
    }
    host->runShutdownCommand();
}
