// Real taps with xdotool on the checklist panel of the test driver's
// "CheckList" scene: tapping the next item of the list highlights it, which a
// pixel read on that line shows, and the line tapped before goes back to the
// list's ground.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>

namespace {

class CheckListClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        if (driverCommand("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
        prepareStartedFolder(dir, "");
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
        if (display) XCloseDisplay(display);
    }
    // The pixel a little right of the line's left edge, where no text lies.
    unsigned long lineGround(std::pair<int, int> item) {
        return windowPixel(display, std::stoul(window), item.first - 200, item.second - 8);
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
    Display* display = nullptr;
};

}  // namespace

TEST_F(CheckListClicksTest, TappingTheNextItemHighlightsIt) {
    run = start(QUARVEN_TEST_DRIVER, {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "100", "CheckList"},
                {{"LP_NUM_THREADS", "0"}, {"MESA_SHADER_CACHE_DISABLE", "true"}}, dir);
    ASSERT_NE(awaitDriverLine(run, "checklist shown", 60), "") << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    const auto first = awaitDriverPlace(run, "item 0 ", 5);
    const auto second = awaitDriverPlace(run, "item 1 ", 5);
    ASSERT_GT(second.second, first.second);
    std::string id;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: CheckList' | head -1", &id), 0);
    window = id.substr(0, id.find('\n'));
    ASSERT_FALSE(window.empty());
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The first item is chosen when the list is filled.
    const unsigned long highlight = lineGround(first);
    const unsigned long ground = lineGround(second);
    ASSERT_NE(highlight, ground) << std::hex << highlight;
    ASSERT_EQ(clickWindow(std::stoul(window), second.first, second.second), 0);
    EXPECT_TRUE(awaitCondition([&] { return lineGround(second) == highlight; }, 10))
        << std::hex << lineGround(second) << " instead of " << highlight;
    EXPECT_EQ(lineGround(first), ground) << std::hex << lineGround(first);
}
