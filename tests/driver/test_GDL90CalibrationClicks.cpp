// The GDL90 calibration dialog on a real window with real clicks (xdotool),
// run by the driver's "GDL90Calibration" scene over a receiver that a level
// flight is sent to on loopback: the roll buttons tilt the attitude
// indicator's horizon in the dialog, and Cancel brings the offset back.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/FlightFeed.h"
#include "support/LoopbackPorts.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

class GDL90CalibrationClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        const uint16_t port = freeUdpPort();
        // Wings level, nose on the horizon, ten times a second.
        FlightState level;
        level.latitude = 47.26;
        level.longitude = 11.35;
        level.altitudeFeet = 3000.0;
        level.groundSpeedKnots = level.indicatedAirspeedKnots = 100.0;
        level.trackDegrees = level.headingDegrees = 90.0;
        sender = std::make_unique<FlightFeed>(port, level);
        run = start(QUARVEN_TEST_DRIVER,
                    {"--full", "--size", "1280", "720", "--timeout", "120", "GDL90Calibration", std::to_string(port)},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}},
                    dir);
        const std::string attitude = awaitDriverLine(run, "attitude ", 90);
        ASSERT_FALSE(attitude.empty()) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        std::sscanf(attitude.c_str(), "attitude %d %d %d %d", &x1, &y1, &x2, &y2);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: GDL90Calibration' | head -1", &id),
                  0);
        window = std::stoul(id.substr(0, id.find('\n')));
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 30);
        }
        sender.reset();
    }

    std::pair<int, int> place(const std::string& button) {
        int x = -1, y = -1;
        std::sscanf(awaitDriverLine(run, "button " + button + " ", 10).c_str() + 8 + button.size(), "%d %d", &x, &y);
        return {x, y};
    }
    void tap(const std::string& button) {
        const auto [x, y] = place(button);
        ASSERT_GE(x, 0) << button;
        ASSERT_EQ(clickWindow(window, x, y, kQuickTap), 0) << button;
    }
    // Sky (blue) above ground (brown) on both sides of the indicator's centre:
    // a horizon that is level within what the probes' spacing tells apart.
    bool sky(int dx, int dy) {
        const unsigned long p = windowPixel(display, window, (x1 + x2) / 2 + dx, (y1 + y2) / 2 + dy);
        return (p & 0xFF) > ((p >> 16) & 0xFF);
    }
    std::string horizon() {
        const int dx = (x2 - x1) * 27 / 100, dy = 16;
        return std::string(sky(-dx, -dy) ? "S" : "G") + (sky(dx, -dy) ? "S" : "G") + "/" +
               (sky(-dx, dy) ? "S" : "G") + (sky(dx, dy) ? "S" : "G");
    }

    TempDir dir;
    ProgramRun run;
    std::unique_ptr<FlightFeed> sender;
    Display* display = nullptr;
    Window window = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

} // namespace

TEST_F(GDL90CalibrationClicksTest, RollButtonsTiltTheHorizonAndCancelRestores) {
    ASSERT_TRUE(awaitCondition([&] { return horizon() == "SS/GG"; }, 10)) << "level at the start: " << horizon();
    for (int i = 0; i < 15; ++i) tap("brollplus");
    ASSERT_FALSE(awaitDriverLine(run, "roll 15.0", 10).empty()) << TempDir::read(run.outFile);
    std::string tilted;
    EXPECT_TRUE(awaitCondition(
        [&] {
            tilted = horizon();
            // One side's probes both under, the other's both over the horizon.
            return tilted == "GS/GS" || tilted == "SG/SG";
        },
        5))
        << "15 degrees of offset tilt the horizon: " << tilted;
    for (int i = 0; i < 15; ++i) tap("brollminus");
    EXPECT_TRUE(awaitCondition([&] { return horizon() == "SS/GG"; }, 5)) << "stepped back: " << horizon();
    for (int i = 0; i < 3; ++i) tap("brollplus");
    tap("bcancel");
    EXPECT_EQ(awaitDriverLine(run, "closed ", 10), "closed roll 0.0 pitch 0.0") << TempDir::read(run.outFile);
}
