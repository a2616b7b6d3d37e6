// A Context built for a partial start-up on an EDT_NULL device, with its
// application home in a temporary folder.
#pragma once

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/Logger.h"
#include "support/AcceptedPreferences.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class ContextTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        program = home.path("quarven");
        Context::takeAccountServerFromEnvironment();
        context = new Context(device, program.c_str(), false);
        logFolder = context->getPath("Logs/");
    }

    void TearDown() override {
        delete context;
        context = nullptr;
        NullDeviceTest::TearDown();
    }

    // The log folder lies wherever the storage locations put it.
    std::string logText() const { return TempDir::read(logFolder + "log.txt"); }

    // As if the previous frame ended long ago: the next housekeeping call does not sleep.
    void skipPacing() { context->frames().timing().lastFrameMillis -= 1000; }

    TempDir home;
    std::string program;
    std::string logFolder;
    Context* context = nullptr;
};
