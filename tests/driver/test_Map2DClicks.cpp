// Real pointer input with xdotool on the 2D map of the test driver: a drag
// moves the symbols by the dragged distance, a tap lists the element under it,
// a long press offers it in a menu whose entry opens its details; over the
// real-data chart package, a tap on an airport inside its control zone lists
// the airport before the zone and a long press shows their titles, and its
// direct-to entries draw the course from the own ship to the airport (with the
// airport marked as the target) or to the pressed point, and the course's
// line dragged onto another airport ends there.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/CockpitProbes.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class Map2DClicksTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 700, kTop = 360, kWidth = 560, kHeight = 340;

    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        // Drawn directly, with the panel manager's details view that a long-tap menu entry opens.
        run = start(QUARVEN_TEST_DRIVER,
                    {"--size", std::to_string(kWidth), std::to_string(kHeight), "Map2D", "direct", "0", sceneMode()},
                    {{"LP_NUM_THREADS", "0"}}, dir);
        std::string line = awaitDriverLine(run, "element ");
        ASSERT_EQ(std::sscanf(line.c_str(), "element %d %d", &x, &y), 2) << TempDir::read(run.errFile);
        std::string found;
        ASSERT_EQ(driverCommand("xdotool search --sync --name '^Quarven test driver: Map2D$' | head -n 1", &found), 0);
        window = found.substr(0, found.find('\n'));
        ASSERT_EQ(driverCommand("xdotool windowmove --sync " + window + " " + std::to_string(kLeft) + " " +
                                std::to_string(kTop) + " windowraise " + window),
                  0);
    }
    // The scene's chart: the fake source with a details view (menu) or the real-data package (airspaces).
    virtual const char* sceneMode() const { return "menu"; }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 10);
        }
    }
    // xdotool steps on the driver's window, pointer positions in its pixels.
    int pointer(const std::string& steps) { return driverCommand("xdotool " + steps); }
    // A long press: the finger is lifted once the map says it has held the press long enough (it times a
    // press by the frames that handle it, which a busy machine spaces out).
    void longPress(int px, int py) {
        const size_t from = driverLines(run).size();
        ASSERT_EQ(pointer(at(px, py) + "mousedown 1"), 0);
        const std::string held = awaitNewDriverLine(run, "press long", from, 30);
        ASSERT_EQ(pointer("mouseup 1"), 0);
        ASSERT_NE(held, "") << "the map never held the press long\n" << TempDir::read(run.outFile);
    }
    std::string at(int px, int py) {
        return "mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.2 ";
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
    int x = 0, y = 0;
};

TEST_F(Map2DClicksTest, DragMovesTheSymbolsByTheDraggedDistance) {
    ASSERT_EQ(pointer(at(x, y) + "mousedown 1 sleep 0.2 " + at(x + 20, y + 10) + at(x + 60, y + 30) +
                      at(x + 80, y + 40) + "mouseup 1"),
              0);
    std::string line = awaitDriverLine(run, "moved ", 20);
    int mx = 0, my = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "moved %d %d", &mx, &my), 2) << TempDir::read(run.outFile);
    EXPECT_NEAR(mx, x + 80, 2);
    EXPECT_NEAR(my, y + 40, 2);
}

TEST_F(Map2DClicksTest, TapListsTheElementUnderIt) {
    ASSERT_EQ(pointer(at(x + 2, y + 1) + "click 1"), 0);
    std::string line = awaitDriverLine(run, "selected", 20);
    EXPECT_EQ(line, "selected 0") << TempDir::read(run.outFile);
}

TEST_F(Map2DClicksTest, LongPressOffersTheElementAndItsEntryOpensTheDetails) {
    ASSERT_NO_FATAL_FAILURE(longPress(x + 2, y + 1));
    std::string line = awaitDriverLine(run, "entry ", 20);
    int ex = 0, ey = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "entry %d %d", &ex, &ey), 2) << TempDir::read(run.outFile);
    ASSERT_EQ(pointer(at(ex, ey) + "click 1"), 0);
    EXPECT_EQ(awaitDriverLine(run, "details", 20), "details 0") << TempDir::read(run.outFile);
}

// The real-data chart fixture as a package, the view centred on Crystal (KMIC)
// inside its drawn control zone, the own ship south-west of it.
class Map2DClicksAirspaceTest : public Map2DClicksTest {
protected:
    const char* sceneMode() const override { return "airspaces"; }

    void SetUp() override {
        Map2DClicksTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string line = awaitDriverLine(run, "ownship ");
        ASSERT_EQ(std::sscanf(line.c_str(), "ownship %d %d", &shipX, &shipY), 2) << TempDir::read(run.outFile);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        Map2DClicksTest::TearDown();
    }

    // The screen now; the scene's window lies at (kLeft, kTop).
    cockpit_probes::WindowCapture capture() const {
        return cockpit_probes::WindowCapture(display, DefaultRootWindow(display));
    }
    // A long press at the window's point, then a tap on the menu's entry of the text.
    void chooseFromLongPress(int px, int py, const std::string& entry) {
        ASSERT_NO_FATAL_FAILURE(longPress(px, py));
        const std::string line = awaitDriverLine(run, "at " + entry + " @ ", 30);
        ASSERT_NE(line, "") << "no menu entry " << entry << "\n" << TempDir::read(run.outFile);
        int ex = 0, ey = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + entry.size() + 6, "%d %d", &ex, &ey), 2) << TempDir::read(run.outFile);
        ASSERT_EQ(pointer(at(ex, ey) + "click 1"), 0);
    }
    // The screen once it shows what the test awaits (20 s at most): the last capture taken either way.
    cockpit_probes::WindowCapture awaitScreen(const std::function<bool(const cockpit_probes::WindowCapture&)>& shows) const {
        std::optional<cockpit_probes::WindowCapture> screen;
        awaitCondition(
            [&] {
                screen.emplace(capture());
                return screen->valid() && shows(*screen);
            },
            20);
        return *screen;
    }
    // The course's magenta along the window's line from (x0, y0) to (x1, y1), at the fractions.
    int magentaAlong(const cockpit_probes::WindowCapture& screen, int x0, int y0, int x1, int y1,
                     const std::vector<double>& fractions = cockpit_probes::kAlongTheCourse) const {
        return cockpit_probes::courseAlong(screen, kLeft + x0, kTop + y0, kLeft + x1, kTop + y1, fractions);
    }
    // The target's centre lines: pure green within 60 pixels of the window's point.
    static int greenAround(const cockpit_probes::WindowCapture& screen, int px, int py) {
        return screen.count(kLeft + px, kTop + py, 60,
                            [](cockpit_probes::Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; });
    }

    Display* display = nullptr;
    int shipX = 0, shipY = 0;

    // The driver's lines from the first starting with `from`, up to the next one starting with `until`.
    std::vector<std::string> linesBetween(const std::string& from, const std::string& until) {
        std::istringstream out(TempDir::read(run.outFile));
        std::vector<std::string> lines;
        bool in = false;
        for (std::string line; std::getline(out, line);) {
            if (!in && line.rfind(from, 0) == 0) in = true;
            else if (in && line.rfind(until, 0) == 0) break;
            else if (in) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(Map2DClicksAirspaceTest, TapListsTheAirportFirstThenItsControlZoneAndLongPressShowsTheirTitles) {
    ASSERT_EQ(pointer(at(x, y) + "click 1"), 0);
    ASSERT_NE(awaitDriverLine(run, "rows ", 30), "") << TempDir::read(run.outFile);
    const std::vector<std::string> rows = linesBetween("selected", "rows ");
    // First the airport the tap hit, the current one: identifier, name, and the
    // frequency that tells whom to call, under its name.
    const std::vector<std::string> airport{"row KMIC", "row CRYSTAL", "row TWR", "row 120.700"};
    ASSERT_GE(rows.size(), airport.size()) << TempDir::read(run.outFile);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + long(airport.size())), airport)
        << TempDir::read(run.outFile);
    // Later, after the airports, the control zone around it: class, then its vertical limits.
    const std::vector<std::string> zone{"row Class CTR", "row SFC - 3400 MSL"};
    auto found = std::search(rows.begin(), rows.end(), zone.begin(), zone.end());
    ASSERT_NE(found, rows.end()) << TempDir::read(run.outFile);
    const auto firstAirspace = std::find_if(rows.begin(), rows.end(),
                                            [](const std::string& row) { return row.rfind("row Class ", 0) == 0; });
    EXPECT_TRUE(std::all_of(firstAirspace, rows.end(),
                            [](const std::string& row) { return row.rfind("row KMIC", 0) != 0; }))
        << "an airport listed after an airspace:\n" << TempDir::read(run.outFile);

    // The long press's menu: title and subtitle of each, the airport's entry first.
    ASSERT_NO_FATAL_FAILURE(longPress(x, y));
    const std::string zoneTitles = "menu Airspace CTR [SFC - 3400 MSL] | KMIC CTR";
    ASSERT_NE(awaitDriverLine(run, zoneTitles, 30), "") << TempDir::read(run.outFile);
    const std::vector<std::string> menu = linesBetween("entry ", "details");
    ASSERT_FALSE(menu.empty());
    // The subtitle's closing line break leaves no empty last line.
    EXPECT_EQ(menu.front(), "menu KMIC CRYSTAL | 120.700 TWR") << TempDir::read(run.outFile);
    EXPECT_NE(std::find(menu.begin(), menu.end(), zoneTitles), menu.end()) << TempDir::read(run.outFile);
}

TEST_F(Map2DClicksAirspaceTest, DirectToTheAirportDrawsTheCourseFromTheOwnShipAndMarksTheTarget) {
    const cockpit_probes::WindowCapture before = capture();
    ASSERT_TRUE(before.valid());
    chooseFromLongPress(x, y, "Direct to KMIC CRYSTAL");
    if (HasFatalFailure()) return;
    const size_t samples = cockpit_probes::kAlongTheCourse.size();
    const cockpit_probes::WindowCapture after = awaitScreen([&](const cockpit_probes::WindowCapture& s) {
        return magentaAlong(s, shipX, shipY, x, y) >= int(samples) - 1 && greenAround(s, x, y) > 100;
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) after.save(std::string(folder) + "/direct-to-kmic.ppm");
    EXPECT_LE(magentaAlong(before, shipX, shipY, x, y), 2) << "a course before any direct-to";
    EXPECT_GE(magentaAlong(after, shipX, shipY, x, y), int(samples) - 1)
        << "no course from the own ship to the airport\n" << TempDir::read(run.outFile);
    EXPECT_EQ(greenAround(before, x, y), 0);
    EXPECT_GT(greenAround(after, x, y), 100) << "the target's centre lines";
}

TEST_F(Map2DClicksAirspaceTest, DirectToThisPositionEndsTheCourseAtThePressedPoint) {
    // Up and to the right of the airport, away from the own ship.
    const int px = x + 110, py = y - 70;
    chooseFromLongPress(px, py, "Direct to this position");
    if (HasFatalFailure()) return;
    const cockpit_probes::WindowCapture after = awaitScreen([&](const cockpit_probes::WindowCapture& s) {
        return magentaAlong(s, shipX, shipY, px, py) >= int(cockpit_probes::kAlongTheCourse.size()) - 1;
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) after.save(std::string(folder) + "/direct-to-position.ppm");
    EXPECT_GE(magentaAlong(after, shipX, shipY, px, py), int(cockpit_probes::kAlongTheCourse.size()) - 1)
        << "no course from the own ship to the pressed point\n" << TempDir::read(run.outFile);
    // The line goes on no further than the pressed point, and no airport became the target.
    EXPECT_LE(magentaAlong(after, shipX, shipY, px, py, {1.1, 1.15, 1.2, 1.25, 1.3}), 1);
    EXPECT_EQ(greenAround(after, x, y), 0);
}

TEST_F(Map2DClicksAirspaceTest, DraggingTheCourseOntoAnotherAirportEndsItThere) {
    const std::string line = awaitDriverLine(run, "kmsp ");
    int kx = 0, ky = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "kmsp %d %d", &kx, &ky), 2) << TempDir::read(run.outFile);
    chooseFromLongPress(x, y, "Direct to KMIC CRYSTAL");
    if (HasFatalFailure()) return;
    const size_t samples = cockpit_probes::kAlongTheCourse.size();
    ASSERT_GE(magentaAlong(awaitScreen([&](const cockpit_probes::WindowCapture& s) {
                               return magentaAlong(s, shipX, shipY, x, y) >= int(samples) - 1;
                           }),
                           shipX, shipY, x, y),
              int(samples) - 1)
        << TempDir::read(run.outFile);

    // Grab the line two thirds of the way to Crystal and drop it on Minneapolis-Saint Paul.
    const int gx = shipX + (x - shipX) * 2 / 3, gy = shipY + (y - shipY) * 2 / 3;
    std::string steps = at(gx, gy) + "mousedown 1 sleep 0.2 ";
    for (int i = 1; i <= 5; ++i) steps += at(gx + (kx - gx) * i / 5, gy + (ky - gy) * i / 5);
    ASSERT_EQ(pointer(steps + "sleep 0.3 mouseup 1"), 0);
    ASSERT_NE(awaitDriverLine(run, "moved ", 20), "") << TempDir::read(run.outFile);
    const cockpit_probes::WindowCapture after = awaitScreen([&](const cockpit_probes::WindowCapture& s) {
        return magentaAlong(s, shipX, shipY, kx, ky) >= int(samples) - 1 && magentaAlong(s, shipX, shipY, x, y) <= 2 &&
               greenAround(s, kx, ky) > 100;
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) after.save(std::string(folder) + "/dragged-to-kmsp.ppm");
    EXPECT_GE(magentaAlong(after, shipX, shipY, kx, ky), int(samples) - 1)
        << "no course from the own ship to Minneapolis\n" << TempDir::read(run.outFile);
    EXPECT_LE(magentaAlong(after, shipX, shipY, x, y), 2) << "the course to Crystal is still there";
    EXPECT_GT(greenAround(after, kx, ky), 100) << "Minneapolis is the target now";
    EXPECT_EQ(magentaAlong(after, shipX, shipY, x, y, {0.3, 0.5, 0.7}), 0);
}

} // namespace
