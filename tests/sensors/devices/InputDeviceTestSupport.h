// The input device manager over a null device's GUI, with its settings file
// in a folder of the test's own, a stepped clock and a recorder of every
// event the device's sentences post.
#pragma once

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "input-device/DeviceKeys.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/devices/NMEAEventParser.h"
#include "sensors/wire/NMEA_Parser.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

// Passes every event on to the GUI and keeps a copy.
struct EventRecorder : irr::IEventReceiver {
    bool OnEvent(const irr::SEvent& event) override {
        events.push_back(event);
        return false;
    }
    std::vector<irr::SEvent> events;
};

class InputDeviceTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        device->setEventReceiver(&recorder);
    }
    void TearDown() override {
        manager.reset();
        if (device) device->setEventReceiver(nullptr);
        NullDeviceTest::TearDown();
    }

    // A manager over the settings text (none: no file).
    HWInputManager& start(const std::string* settings = nullptr) {
        if (settings) home.write("data/builtInConfig.ini", *settings);
        HWInputEnvironment environment;
        environment.configPath = home.path("data/builtInConfig.ini");
        environment.device = device;
        environment.clock = [this] { return now; };
        manager = std::make_unique<HWInputManager>(std::move(environment));
        return *manager;
    }
    HWInputManager& start(const std::string& settings) { return start(&settings); }

    bool parse(const std::vector<std::string>& fields, bool checksumGood = true) {
        return manager->getEventParser()->parse(fields, checksumGood);
    }
    void rotate(int rotary, bool forward) { parse({"EVROT", std::to_string(rotary), "0", forward ? "1" : "0"}); }

    TempDir home;
    irr::gui::IGUIEnvironment* env = nullptr;
    EventRecorder recorder;
    std::unique_ptr<HWInputManager> manager;
    double now = 100.0;
};

// What arrives at the master side of a serial line within a short wait.
inline std::string readAvailable(int fd, size_t expected, int waitMs = 2000) {
    std::string out;
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    char buffer[1024];
    while (std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        else if (out.size() >= expected) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fcntl(fd, F_SETFL, flags);
    return out;
}
