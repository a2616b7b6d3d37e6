// The built program started on a fresh home without "autoSensors", so that
// the sensor chooser shows, for the click tests: real input (xdotool) on its
// window (1024 x 600 unless a test asks for another size), pixels read back from it.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#pragma once

#include "StartedHome.h"
#include "support/ClickTools.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

constexpr unsigned int kWidth = 1024, kHeight = 600;

class ChooserClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedHome(home);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (run.pid > 0 && window) closeWindow(display, window);
        if (run.pid > 0) waitFor(run, 60);
        if (display) XCloseDisplay(display);
    }

    // The program as the pilot starts it: the offer is not switched off for tests.
    void startProgram(unsigned int width = kWidth, unsigned int height = kHeight) {
        run = start(home.program(), {std::to_string(width), std::to_string(height), "0"},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"},
                     // The chooser's diagnostics tell the tests when its box is made.
                     {"QUARVEN_DEBUG", "1"},
                     {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                    home.dir);
        window = awaitProgramWindow(display, width, height, 90);
        ASSERT_NE(window, 0u) << TempDir::read(run.errFile);
    }
    unsigned long windowPixelAt(int x, int y) { return windowPixel(display, window, x, y); }
    void click(int x, int y, const char* holdSeconds = kHandHold) {
        EXPECT_EQ(clickWindow(window, x, y, holdSeconds), 0);
    }

    Home home;
    ProgramRun run;
    Display* display = nullptr;
    Window window = 0;
};
