// Real pointer input with xdotool on the 2D map of the test driver: a drag
// moves the symbols by the dragged distance, a tap lists the element under it.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class Map2DClicksTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 700, kTop = 360, kWidth = 560, kHeight = 340;

    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        if (driverCommand("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
        run = start(QUARVEN_TEST_DRIVER, {"--size", std::to_string(kWidth), std::to_string(kHeight), "Map2D"},
                    {{"LP_NUM_THREADS", "0"}, {"MESA_SHADER_CACHE_DISABLE", "true"}}, dir);
        std::string line = awaitDriverLine(run, "element ");
        ASSERT_EQ(std::sscanf(line.c_str(), "element %d %d", &x, &y), 2) << TempDir::read(run.errFile);
        std::string found;
        ASSERT_EQ(driverCommand("xdotool search --sync --name '^Quarven test driver: Map2D$' | head -n 1", &found), 0);
        window = found.substr(0, found.find('\n'));
        ASSERT_EQ(driverCommand("xdotool windowmove --sync " + window + " " + std::to_string(kLeft) + " " +
                                std::to_string(kTop) + " windowraise " + window),
                  0);
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 10);
        }
    }
    // xdotool steps on the driver's window, pointer positions in its pixels.
    int pointer(const std::string& steps) { return driverCommand("xdotool " + steps); }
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

} // namespace
