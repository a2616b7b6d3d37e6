// For click tests on one driver scene: starts the scene, finds its window,
// and clicks on the places the scene says ("<part> x y"). Needs an X display
// (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#pragma once

#include "DriverTestSupport.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

class SceneClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 30);
        if (display) XCloseDisplay(display);
    }

    // Starts the scene with its arguments and waits until it has said the part;
    // options go to the driver (such as "--full").
    void startScene(const std::string& scene, const std::vector<std::string>& arguments, const std::string& firstPart,
                    const std::vector<std::string>& options = {}) {
        std::vector<std::string> all = {"--size", "1280", "720", "--timeout", "90"};
        all.insert(all.end(), options.begin(), options.end());
        all.push_back(scene);
        all.insert(all.end(), arguments.begin(), arguments.end());
        run = start(QUARVEN_TEST_DRIVER, all, {{"LP_NUM_THREADS", "0"}}, dir);
        ASSERT_FALSE(awaitDriverLine(run, firstPart + " ", 60).empty()) << TempDir::read(run.errFile);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: " + scene + "' | head -1", &id), 0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
    }
    // The newest place said for the part; empty when none.
    std::string at(const std::string& part, int seconds = 10) {
        if (awaitDriverLine(run, part + " ", seconds).empty()) return "";
        const std::string out = TempDir::read(run.outFile);
        const size_t line = out.rfind("\n" + part + " ");
        const size_t from = line == std::string::npos ? 0 : line + 1;
        int x = -1, y = -1;
        std::sscanf(out.c_str() + from + part.size(), "%d %d", &x, &y);
        return std::to_string(x) + " " + std::to_string(y);
    }
    // xdotool steps on the scene's window, until the scene has handled their last input.
    void xdo(const std::string& steps) { ASSERT_TRUE(xdotoolHandled(run, steps)) << steps << "\n" << TempDir::read(run.outFile); }
    void clickOn(const std::string& part) {
        const std::string place = at(part);
        ASSERT_FALSE(place.empty()) << part << " was not said:\n" << TempDir::read(run.outFile);
        xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + place + " click 1");
    }
    // Whether the scene has said, by now, a line that starts with the text.
    bool said(const std::string& prefix) {
        const std::string out = "\n" + TempDir::read(run.outFile);
        return out.find("\n" + prefix) != std::string::npos;
    }
    // The window's pixel as 0xRRGGBB.
    unsigned long pixel(int x, int y) {
        if (!display) display = XOpenDisplay(nullptr);
        return display ? windowPixel(display, std::stoul(window), x, y) : 0;
    }
    void ends() {
        EXPECT_EQ(waitFor(run, 30), 0) << TempDir::read(run.outFile);
        run.pid = -1;
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
    Display* display = nullptr;
};
