// The procedures dialog on a real window over the demo set-up (the driver's
// "ProceduresDialog" scene, opened for Innsbruck's airport, the demo receiver
// fed on loopback with a level flight west of it), in landscape and
// portrait, read back from the X screen: the airport's sketch inside the
// preview box, the attitude indicator and the compass inside their squares
// and nothing of them beside, Cancel and Next in their button styles, and
// Cancel closing it. With QUARVEN_TEST_FRAMES set the pictures are kept there.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24"; portrait needs a
// screen 1280 pixels high) and xdotool.
#include "DriverTestSupport.h"
#include "core/CockpitProbes.h"
#include "core/FlightFeed.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>
#include <Keycodes.h>
#include <rect.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using cockpit_probes::Rgb;
using Capture = cockpit_probes::WindowCapture;

bool skyLike(Rgb c) { return c.b > c.r + 50; }
bool groundLike(Rgb c) { return c.r > c.b + 30 && c.r > 70; }

class ProceduresDialogScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        prepareStartedFolder(dir, "");
        const uint16_t port = freeUdpPort();
        ASSERT_TRUE(writeDemoPage(dir, port));
        installDemoCharts(dir);
        FlightState level;
        level.latitude = 47.23;
        level.longitude = 11.23;
        level.altitudeFeet = 3000.0;
        level.groundSpeedKnots = level.indicatedAirspeedKnots = 100.0;
        level.trackDegrees = level.headingDegrees = 90.0;
        feed = std::make_unique<FlightFeed>(port, level);
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
        if (display) XCloseDisplay(display);
        feed.reset();
    }
    bool screenHolds(int width, int height) const {
        return DisplayWidth(display, DefaultScreen(display)) >= width &&
               DisplayHeight(display, DefaultScreen(display)) >= height;
    }
    void open(int width, int height) {
        run = start(QUARVEN_TEST_DRIVER,
                    {"--full", "--home", dir.path(""), "--size", std::to_string(width), std::to_string(height),
                     "--timeout", "100", "ProceduresDialog", "LOWI"},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}},
                    dir);
        const std::string line = awaitDriverLine(run, "window ", 90);
        ASSERT_FALSE(line.empty()) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        window = std::stoul(line.substr(7));
        // The dialog draws while its window has the input focus.
        ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + std::to_string(window)), 0);
        ASSERT_FALSE(awaitDriverLine(run, "procedures search ", 60).empty()) << TempDir::read(run.outFile);
        for (const std::string& l : lines()) {
            char name[64] = {0};
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(l.c_str(), "procedures rect %63s %d %d %d %d", name, &x1, &y1, &x2, &y2) == 5)
                rects[name] = {x1, y1, x2, y2};
            if (std::sscanf(l.c_str(), "procedures button %63s %d %d", name, &x1, &y1) == 3) buttons[name] = {x1, y1};
        }
        // The overlays and the preview are drawn in every frame: the picture is whole once the scene says so.
        ASSERT_FALSE(awaitDriverLine(run, "procedures drawn", 60).empty()) << TempDir::read(run.outFile);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream out(TempDir::read(run.outFile));
        for (std::string line; std::getline(out, line);) all.push_back(line);
        return all;
    }

    // The probes of one orientation.
    void checkScreen(int width, int height, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(open(width, height));
        for (const char* r : {"previewBox", "attitude", "compass"}) ASSERT_TRUE(rects.count(r)) << r;
        const Capture shot(display, window, width, height);
        ASSERT_TRUE(shot.valid());
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) shot.save(std::string(folder) + "/" + name + ".ppm");

        // The window's own grey, where nothing is drawn: the preview box's corner (the sketch fills 70 % of it).
        const irr::core::rect<int> preview = rects["previewBox"];
        const Rgb ground = shot.at(preview.UpperLeftCorner.X + 2, preview.UpperLeftCorner.Y + 2);
        auto drawn = [&](Rgb c) { return !near(c, ground, 24); };
        EXPECT_GT(shot.count(preview, drawn), preview.getArea() / 100) << "no sketch of the airport in the preview box";

        // The attitude indicator: sky above ground in its square, level with no attitude source turned.
        const irr::core::rect<int> attitude = rects["attitude"], compass = rects["compass"];
        const irr::core::rect<int> upper(attitude.UpperLeftCorner.X, attitude.UpperLeftCorner.Y,
                                         attitude.LowerRightCorner.X, attitude.getCenter().Y);
        const irr::core::rect<int> lower(attitude.UpperLeftCorner.X, attitude.getCenter().Y,
                                         attitude.LowerRightCorner.X, attitude.LowerRightCorner.Y);
        EXPECT_GT(shot.count(upper, skyLike), upper.getArea() / 5) << "no sky in the attitude square";
        EXPECT_GT(shot.count(lower, groundLike), lower.getArea() / 5) << "no ground in the attitude square";
        EXPECT_GT(shot.count(compass, drawn), compass.getArea() / 5) << "no compass in its square";
        // Beside and below the squares the dialog's own ground.
        const irr::core::rect<int> below(compass.UpperLeftCorner.X, attitude.LowerRightCorner.Y + 4,
                                         attitude.LowerRightCorner.X, attitude.LowerRightCorner.Y + 8);
        EXPECT_EQ(shot.count(below, skyLike) + shot.count(below, groundLike), 0) << "an overlay drawn outside its square";

        // Cancel in the red cancellation style, Next in the blue confirmation style (left of their captions).
        const Rgb cancel = shot.at(buttons["bcancel"].first - width / 12, buttons["bcancel"].second);
        const Rgb next = shot.at(buttons["bnext"].first - width / 12, buttons["bnext"].second);
        EXPECT_TRUE(cancel.r > 150 && cancel.g < 120 && cancel.b < 120)
            << "Cancel " << cancel.r << "," << cancel.g << "," << cancel.b;
        EXPECT_TRUE(next.b > next.r + 60) << "Next " << next.r << "," << next.g << "," << next.b;

        // Cancel closes the dialog.
        const size_t before = lines().size();
        ASSERT_EQ(clickWindow(window, buttons["bcancel"].first, buttons["bcancel"].second, kQuickTap), 0);
        EXPECT_TRUE(awaitCondition(
            [&] {
                const std::vector<std::string> all = lines();
                for (size_t i = before; i < all.size(); ++i)
                    if (all[i] == "procedures done") return true;
                return false;
            },
            20))
            << TempDir::read(run.outFile);
    }

    TempDir dir;
    ProgramRun run;
    Display* display = nullptr;
    Window window = 0;
    std::map<std::string, irr::core::rect<int>> rects;
    std::map<std::string, std::pair<int, int>> buttons;
    std::unique_ptr<FlightFeed> feed;
};

// The last said place of a part ("procedures button bnext" ...): the last two
// numbers of its newest line (an offer's text stands between); -1 when unsaid.
std::pair<int, int> lastPlace(const std::vector<std::string>& lines, const std::string& part) {
    std::pair<int, int> at(-1, -1);
    for (const std::string& l : lines) {
        if (l.rfind(part + " ", 0) != 0) continue;
        const size_t y = l.rfind(' '), x = l.rfind(' ', y - 1);
        if (part == "procedures top") {
            at.first = std::atoi(l.c_str() + y + 1);
            continue;
        }
        at = {std::atoi(l.c_str() + x + 1), std::atoi(l.c_str() + y + 1)};
    }
    return at;
}

// The dialog is as high as the screen with its search box at the top: with
// the keyboard up, Next and Cancel lay under its keys. Now it goes up, and a
// real tap on Next after typing takes the chosen offer to its set-up.
TEST_F(ProceduresDialogScreensTest, ATapOnNextAfterTypingLandsAboveTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    const std::vector<std::string> opened = lines();
    const std::pair<int, int> offer = lastPlace(opened, "procedures offer 0");
    ASSERT_GE(offer.first, 0) << "no offer for LOWI:\n" << TempDir::read(run.outFile);
    ASSERT_EQ(clickWindow(window, offer.first, offer.second, kQuickTap), 0);
    const std::pair<int, int> box = lastPlace(opened, "procedures edest");
    ASSERT_GE(box.first, 0);
    ASSERT_EQ(clickWindow(window, box.first, box.second, kQuickTap), 0);
    ASSERT_TRUE(awaitCondition([&] { return lastPlace(lines(), "procedures top").first < -1; }, 20))
        << "the dialog did not go up:\n" << TempDir::read(run.outFile);
    const std::string w = std::to_string(window);
    // A letter typed and taken back: the search and its offers stay as they were.
    ASSERT_EQ(driverCommand("xdotool type --window " + w + " --delay 100 X"), 0);
    const size_t typed = lines().size();
    ASSERT_EQ(driverCommand("xdotool key --window " + w + " BackSpace"), 0);
    // Next is read where the dialog stands once the key has been handled.
    ASSERT_FALSE(awaitNewDriverLine(run, "handled key " + std::to_string(irr::KEY_BACK), typed).empty())
        << TempDir::read(run.outFile);
    const std::pair<int, int> next = lastPlace(lines(), "procedures button bnext");
    ASSERT_LT(next.second, 720 / 2) << "Next still low";
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) {
        const Capture shot(display, window, 1280, 720);
        if (shot.valid()) shot.save(std::string(folder) + "/procedures-keyboard.ppm");
    }
    const size_t before = lines().size();
    ASSERT_EQ(clickWindow(window, next.first, next.second, kQuickTap), 0);
    EXPECT_TRUE(awaitCondition(
        [&] {
            const std::vector<std::string> all = lines();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i] == "procedures closed" || all[i] == "approach open" || all[i].rfind("plan ", 0) == 0)
                    return true;
            return false;
        },
        20))
        << "the tap did not reach Next:\n" << TempDir::read(run.outFile);
}

TEST_F(ProceduresDialogScreensTest, LandscapeShowsTheSketchTheOverlaysAndTheStyledButtons) {
    checkScreen(1280, 720, "procedures-landscape");
}

TEST_F(ProceduresDialogScreensTest, PortraitShowsTheSketchTheOverlaysAndTheStyledButtons) {
    if (!screenHolds(720, 1280)) GTEST_SKIP() << "the X screen is lower than 1280 pixels";
    checkScreen(720, 1280, "procedures-portrait");
}

} // namespace
