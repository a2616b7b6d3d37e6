// The built program on a home whose saved flight plans are damaged: the
// cockpit starts, a captured frame shows the message box across the screen
// (the demo page has no other band that wide), the log
// names the file and the reason, and the file's bytes are left as they were.
// Set QUARVEN_TEST_FRAMES to a folder to keep the screenshot (PPM).
#include "CockpitProbes.h"
#include "StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <thread>

using namespace cockpit_probes;

namespace {

// The overlay's box in a warning colour (yellow, or red when a red message
// shares it, as the demo receiver's "Connection lost." does) at alpha 200.
bool warm(Rgb c) { return c.r > 170 && c.b < 90; }

// The widest row of warm pixels: the box spans most of the window, while the
// demo page's red "NO DATA" bands span at most its left half.
int widestWarmRow(const WindowCapture& screen) {
    int widest = 0;
    for (unsigned int y = 0; y < kHeight; y += 2) {
        int n = 0;
        for (unsigned int x = 0; x < kWidth; ++x) n += warm(screen.at(x, y)) ? 1 : 0;
        widest = std::max(widest, n);
    }
    return widest;
}

} // namespace

TEST(SavedPlansEndToEnd, ADamagedPlanFileIsShownAndLeftAsItWas) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    prepareStartedHome(home);
    ASSERT_TRUE(writeDemoPage(home.dir, freeUdpPort()));
    static const char kDamaged[] = "[Home]\ncnt = 1\n\x00\x01\x02\xff binary\n";
    const std::string damaged(kDamaged, sizeof kDamaged - 1);
    const std::string file = home.dir.write("data/fpl.ini", damaged);

    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}}, home.dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, kWidth, kHeight, 90);
    if (!window) {
        XCloseDisplay(display);
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        FAIL() << "the program's window did not appear\n" << TempDir::read(run.errFile);
    }
    int shown = 0;
    for (int i = 0; i < 60 && shown < 800; ++i) {
        const WindowCapture screen(display, window);
        if (screen.valid()) shown = widestWarmRow(screen);
        if (shown >= 800 || i == 59)
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                screen.save(std::string(folder) + "/damaged-plans.ppm");
        if (shown < 800) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GE(shown, 800) << "no warning box in the frame";
    closeAndExpectCleanExit(display, window, run);

    std::string log;
    for (const char* place : {"Logs/log.txt", ".Quarven/Logs/log.txt"})
        if (std::filesystem::exists(home.dir.path(place))) log = TempDir::read(home.dir.path(place));
    EXPECT_NE(log.find("The flight plan file " + file + " holds binary data"), std::string::npos) << log;
    EXPECT_EQ(TempDir::read(file), damaged) << "byte for byte";
    EXPECT_FALSE(std::filesystem::exists(file + ".bak")) << "nothing was saved, so nothing kept aside";
}
