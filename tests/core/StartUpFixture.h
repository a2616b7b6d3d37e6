// Contexts built on an EDT_NULL device in a temporary application home whose
// first start has already happened, so a test can shape "data/config.ini"
// before the start-up it watches.
#pragma once

#include "core/Context.h"
#include "core/IProgressCallback.h"
#include "support/AcceptedPreferences.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <string>

// Calls back at every loading step with the context under construction.
class RecordingProgress : public IProgressCallback {
public:
    void nextStep() override {
        ++steps;
        if (onStep) onStep(*context);
    }
    Context* context = nullptr;
    int steps = 0;
    std::function<void(Context&)> onStep;
};

class StartUpTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        // The sensor presets' offer would wait for a pilot on this device.
        Context::keepSensorsWithoutOffer = true;
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        program = home.path("quarven");
        // The first start writes the home's data; later starts find it.
        Context* first = new Context(device, program.c_str(), false);
        configPath = first->getPath("data/config.ini");
        delete first;
        restartDevice();
    }

    void TearDown() override {
        delete context;
        context = nullptr;
        Context::keepSensorsWithoutOffer = false;
        NullDeviceTest::TearDown();
    }

    void restartDevice() {
        NullDeviceTest::TearDown();
        NullDeviceTest::SetUp();
    }

    // The steps go to `progress`; its callback sees the context while it is built.
    void start(bool full) {
        void* storage = ::operator new(sizeof(Context));
        progress.context = static_cast<Context*>(storage);
        context = new (storage) Context(device, program.c_str(), full, &progress);
    }

    void writeConfig(const std::string& text) const {
        std::ofstream out(configPath, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string readConfig() const { return TempDir::read(configPath); }

    TempDir home;
    std::string program;
    std::string configPath;
    RecordingProgress progress;
    Context* context = nullptr;
};
