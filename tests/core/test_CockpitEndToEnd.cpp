// The whole road of a value: the built program with the demo cockpit page
// (the gauges on the left half, the 2D moving map on the right) and a GDL90
// receiver on a loopback UDP port; a sender plays two moments of a flight to
// it, and the window's pixels show the horizon banked, the needles at the
// values sent and the own ship turned to the heading; then the flight stops
// (the gauges and the own ship marked) and goes on (the marking gone). Set
// QUARVEN_TEST_FRAMES to a folder to keep the screenshots (PPM).
#include "DemoFlight.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>

using namespace cockpit_probes;

TEST(CockpitEndToEnd, GDL90FlightMovesTheInstruments) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    TempDir& dir = home.dir;
    const uint16_t port = freeUdpPort();
    ASSERT_FALSE(prepareDemoHome(home, port).empty());
    const Moment climb = climbMoment(), descent = descentMoment();
    FlightFeed sender(port, climb.state);
    auto stopSender = [&] { sender.stop(); };

    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"},
                            {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                           dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, kWidth, kHeight, 90);
    auto abort = [&](const std::string& message) {
        stopSender();
        XCloseDisplay(display);
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        return message + "\n" + TempDir::read(run.errFile);
    };
    if (!window) FAIL() << abort("the program's window did not appear");

    // Waits (generously: sanitizer builds draw slowly) until the window shows the moment.
    auto awaitMoment = [&](const Moment& m, const Moment& other) {
        std::string why = "no capture";
        for (int i = 0; i < 600; ++i) {
            const WindowCapture screen(display, window);
            const bool last = i == 599;
            if (last && screen.valid())
                if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                    screen.save(std::string(folder) + "/cockpit-" + m.name + "-failed.ppm");
            if (screen.valid() && cockpitShows(screen, m, other, &why)) {
                if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                    screen.save(std::string(folder) + "/cockpit-" + m.name + ".ppm");
                return std::string();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return why;
    };
    const std::string first = awaitMoment(climb, descent);
    if (!first.empty()) FAIL() << abort("the climb never showed: " + first);
    sender.set(descent.state);
    const std::string second = awaitMoment(descent, climb);
    if (!second.empty()) FAIL() << abort("the descent never showed: " + second);

    // The flight stops while heartbeats go on: within a few seconds every gauge and the own ship are marked.
    sender.heartbeatsOnly(true);
    const auto stopped = std::chrono::steady_clock::now();
    std::string unmarked = "no capture";
    bool marked = false;
    while (!marked && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const WindowCapture screen(display, window);
        if (screen.valid()) marked = allGaugesMarked(screen, &unmarked) && ownShipMarked(screen, &unmarked);
        if (marked)
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) screen.save(std::string(folder) + "/cockpit-stale.ppm");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    if (!marked) FAIL() << abort("the stopped flight was never marked: " + unmarked);
    // The receiver keeps a report current for up to 3.5 s; the frame loop and the capture add little.
    EXPECT_LT(seconds, 10.0);
    // The flight goes on: the marking goes, the arrow is gold again and the needles move.
    Moment resumed = descent;
    resumed.name = "resumed";
    sender.heartbeatsOnly(false);
    const std::string again = awaitMoment(resumed, climb);
    if (!again.empty()) FAIL() << abort("the resumed flight never showed: " + again);
    stopSender();

    closeAndExpectCleanExit(display, window, run);
}

TEST(DemoSetUp, TheRunScriptMarksTheFirstStartOfThisConfigurationVersion) {
    // Otherwise the first start would write the default layout over the demo page.
    const std::string script = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/run.sh");
    const std::string marker = firstStartMarkerPath("$APP_HOME/");
    EXPECT_NE(script.find("\"" + marker + "\""), std::string::npos) << "run.sh should create " << marker;
}
