// The built program on the demo cockpit page (1280 x 720) with a GDL90
// receiver on a loopback port: a sender holds the aircraft over Innsbruck's
// airport, a real long press (xdotool) on the map opens its menu, and while the
// menu is open the window's pixels still show the instruments, the attitude
// indicator following the bank the sender changes; a tap beside the menu
// closes it. Set QUARVEN_TEST_FRAMES to a folder to keep the screenshot with
// the menu open (PPM).
#include "CockpitProbes.h"
#include "FlightFeed.h"
#include "StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/WindowClicks.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

constexpr unsigned int kWidth = 1280, kHeight = 720;

using cockpit_probes::Rgb;
using Capture = cockpit_probes::WindowCapture;

bool sky(Rgb c) { return c.b > 170 && c.b > c.r + 100 && c.g > 80 && c.g < 160; }
bool ground(Rgb c) { return c.r > 100 && c.r > c.b + 50 && c.g > 50 && c.g < 110; }
bool white(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
// The long-tap menu's entry button, in the skin's standard grey.
bool entryGrey(Rgb c) { return std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8 && c.r > 80 && c.r < 112; }

// The page's grid (three columns of gauges on the left half, three rows over
// the panel band, which ends a recommended button height above the bottom).
struct Cell {
    int x0, y0, x1, y1;
};
Cell cell(int column, int row) {
    const int band = int(kHeight) - int(std::lround(0.049410625 * std::sqrt(double(kWidth) * kHeight)));
    return {int(column * kWidth / 6.0), int(row * band / 3.0), int((column + 1) * kWidth / 6.0),
            int((row + 1) * band / 3.0)};
}

// Which way the attitude indicator shows the wings banked: +1 right, -1 left,
// 0 neither (level, or no horizon drawn). Just below the dial's middle the sky
// shows on the side of the raised wing.
int shownBank(const Capture& s) {
    const Cell c = cell(1, 0);
    const irr::core::rect<int> square = makeQuadratic(irr::core::rect<int>(c.x0, c.y0, c.x1, c.y1));
    const int cx = square.getCenter().X, cy = square.getCenter().Y, r = square.getWidth() * 42 / 100;
    const int y = cy + r / 5, left = cx - r / 2, right = cx + r / 2, h = 4;
    const int leftSky = s.count({left - h, y - h, left + h, y + h}, sky);
    const int leftGround = s.count({left - h, y - h, left + h, y + h}, ground);
    const int rightSky = s.count({right - h, y - h, right + h, y + h}, sky);
    const int rightGround = s.count({right - h, y - h, right + h, y + h}, ground);
    // More than half of each patch: a line of the pitch ladder may cross one.
    const int half = (2 * h) * (2 * h) / 2;
    if (leftSky > half && rightGround > half) return 1;
    if (leftGround > half && rightSky > half) return -1;
    return 0;
}

// The map: the right half below the row of one-value fields, down to the vertical profile at three
// quarters of the panel band.
Cell mapCell() {
    const int band = cell(0, 2).y1;
    return {int(kWidth / 2), int(0.1 * band), int(kWidth), int(0.75 * band)};
}

// The menu of a long press in the map's middle lies on the map with its corner at the press.
bool menuShown(const Capture& s) {
    const Cell m = mapCell();
    const int x = (m.x0 + m.x1) / 2, y = (m.y0 + m.y1) / 2;
    return s.count({x, y, x + 260, y + 220}, entryGrey) > 2000;
}

// The airspeed indicator and the altimeter: their white dial marks.
bool dialsDrawn(const Capture& s) {
    for (int column : {0, 2}) {
        const Cell c = cell(column, 0);
        if (s.count({c.x0, c.y0, c.x1, c.y1}, white) < 300) return false;
    }
    return true;
}

FlightState overInnsbruck(double roll) {
    FlightState s;
    s.latitude = 47.26;
    s.longitude = 11.344;
    s.altitudeFeet = 3000;
    s.groundSpeedKnots = s.indicatedAirspeedKnots = 90;
    s.trackDegrees = s.headingDegrees = 80;
    s.rollDegrees = roll;
    return s;
}

}  // namespace

TEST(CockpitMenuTest, TheLongTapMenuKeepsTheInstrumentsDrawnAndLive) {
    ASSERT_EQ(missingClickTools(), "");
    Home home;
    TempDir& dir = home.dir;
    prepareStartedHome(home);
    const uint16_t port = freeUdpPort();
    ASSERT_TRUE(writeDemoPage(dir, port));
    dir.write("data/builtInConfig.ini", "autoSensors = 1\n");
    installDemoCharts(dir);

    FlightFeed feed(port, overInnsbruck(45));

    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"},
                            {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                           dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, kWidth, kHeight, 90);
    // Waits (generously: sanitizer builds draw slowly) for the window to show what the test asks.
    auto await = [&](const std::function<bool(const Capture&)>& shows, int seconds) {
        return awaitCondition(
            [&] {
                const Capture s(display, window);
                return s.valid() && shows(s);
            },
            seconds);
    };
    if (!window) {
        feed.stop();
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        XCloseDisplay(display);
        FAIL() << "the program's window did not appear\n" << TempDir::read(run.errFile);
    }
    EXPECT_TRUE(await([](const Capture& s) { return shownBank(s) == 1 && dialsDrawn(s); }, 120))
        << "the right bank never showed";

    // A long press on the airport under the own ship, at the map's middle.
    const Cell map = mapCell();
    const int mx = (map.x0 + map.x1) / 2, my = (map.y0 + map.y1) / 2;
    ASSERT_EQ(clickWindow(window, mx, my, "1.5"), 0);
    ASSERT_TRUE(await(menuShown, 30)) << "no long-tap menu";
    {
        const Capture s(display, window);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) s.save(std::string(folder) + "/cockpit-menu.ppm");
        EXPECT_TRUE(dialsDrawn(s)) << "the airspeed indicator and the altimeter vanished behind the menu";
        EXPECT_EQ(shownBank(s), 1) << "the attitude indicator vanished behind the menu";
    }
    // The instruments stay live: the bank the sender now reports shows while the menu stays open.
    feed.set(overInnsbruck(-45));
    EXPECT_TRUE(await([](const Capture& s) { return shownBank(s) == -1 && menuShown(s); }, 30))
        << "the attitude indicator stood still behind the menu";

    // A tap beside the menu closes it; the cockpit goes on.
    ASSERT_EQ(clickWindow(window, map.x1 - 40, map.y1 - 40), 0);
    EXPECT_TRUE(await([](const Capture& s) { return !menuShown(s) && shownBank(s) == -1; }, 30))
        << "the menu stayed open";

    feed.stop();
    closeAndExpectCleanExit(display, window, run);
}
