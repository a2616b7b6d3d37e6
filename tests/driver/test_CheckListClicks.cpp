// Real taps with xdotool on the checklist panel of the test driver's
// "CheckList" scene: tapping the next item of the list highlights it, which a
// pixel read on that line shows, and the line tapped before goes back to the
// list's ground; the same on the demo set-up's own checklist page, reached
// with the menu bar's next-page button.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CheckListClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedFolder(dir, "");
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
        if (display) XCloseDisplay(display);
    }
    // The scene's lines, for the cockpit's checklist.
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream out(TempDir::read(run.outFile));
        for (std::string line; std::getline(out, line);) all.push_back(line);
        return all;
    }
    std::string lastLine(const std::string& prefix) const {
        std::string last;
        for (const std::string& line : lines())
            if (line.rfind(prefix, 0) == 0) last = line;
        return last;
    }
    // "checklist shown" or "checklist hidden", whichever the scene said last.
    std::string checklistState() const {
        std::string last;
        for (const std::string& line : lines())
            if (line == "checklist shown" || line == "checklist hidden") last = line;
        return last;
    }
    std::pair<int, int> placeOf(const std::string& prefix) const {
        std::pair<int, int> p{0, 0};
        std::sscanf(lastLine(prefix + " ").c_str() + prefix.size(), "%d %d", &p.first, &p.second);
        return p;
    }
    std::string transcript() const { return TempDir::read(run.outFile); }
    // The pixel a little right of the line's left edge, where no text lies.
    unsigned long lineGround(std::pair<int, int> item) const {
        return windowPixel(display, std::stoul(window), item.first - 200, item.second - 8);
    }
    // The first item is chosen when the list is filled; a tap on the second moves the highlight there and
    // gives the first line the list's ground.
    void tapMovesTheHighlight(std::pair<int, int> first, std::pair<int, int> second) {
        ASSERT_TRUE(awaitCondition([&] { return lineGround(first) != lineGround(second); }, 10)) << "no line highlighted";
        const unsigned long highlight = lineGround(first);
        const unsigned long ground = lineGround(second);
        ASSERT_NE(highlight, ground) << std::hex << highlight;
        ASSERT_EQ(clickWindow(std::stoul(window), second.first, second.second), 0);
        EXPECT_TRUE(awaitCondition([&] { return lineGround(second) == highlight; }, 10))
            << std::hex << lineGround(second) << " instead of " << highlight;
        EXPECT_EQ(lineGround(first), ground) << std::hex << lineGround(first);
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
    Display* display = nullptr;
};

}  // namespace

TEST_F(CheckListClicksTest, TappingTheNextItemHighlightsIt) {
    run = start(QUARVEN_TEST_DRIVER, {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "100", "CheckList"},
                {{"LP_NUM_THREADS", "0"}}, dir);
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
    tapMovesTheHighlight(first, second);
}

// The same list where the pilot finds it: the demo set-up's checklist page
// (the driver's "Cockpit" scene over the demo layout), reached with real taps
// on the menu bar's next-page button, its profile carrying one checklist in
// "data/aircrafts.ini".
TEST_F(CheckListClicksTest, TheNextPageButtonLeadsToTheChecklistWhoseNextItemATapHighlights) {
    ASSERT_TRUE(writeDemoPage(dir, freeUdpPort()));
    dir.write("data/aircrafts.ini",
              TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/first-start.ini") +
                  "ListCount = 1\nL0.Name = Before start\nL0 = Fuel valve ON|Mixture RICH|Master ON|Brakes SET\n");
    run = start(QUARVEN_TEST_DRIVER,
                {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "110", "Cockpit"},
                {{"LP_NUM_THREADS", "0"}}, dir);
    ASSERT_NE(awaitDriverLine(run, "bar shown", 90), "") << TempDir::read(run.errFile);
    window = lastLine("window ").substr(7);
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(checklistState(), "checklist hidden") << "not on the gauges' page\n" << transcript();
    // The next-page button, tapped until the checklist's page shows (the demo has it a few pages on).
    for (int page = 0; page < 8 && checklistState() != "checklist shown"; ++page) {
        const size_t before = lines().size();
        const std::pair<int, int> next = placeOf("bar next");
        ASSERT_EQ(clickWindow(std::stoul(window), next.first, next.second), 0);
        ASSERT_TRUE(awaitCondition(
            [&] {
                const std::vector<std::string> all = lines();
                for (size_t i = before; i < all.size(); ++i)
                    if (all[i].rfind("page ", 0) == 0) return true;
                return false;
            },
            20))
            << transcript();
        awaitCondition([&] { return checklistState() == "checklist shown"; }, 2);
    }
    ASSERT_EQ(checklistState(), "checklist shown") << transcript();
    const std::pair<int, int> first = placeOf("checklist item 0"), second = placeOf("checklist item 1");
    ASSERT_GT(second.second, first.second) << transcript();

    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    tapMovesTheHighlight(first, second);
}
