// Real clicks and a real drag with xdotool on the panel setup window of the
// test driver after the full start-up: "Ok" stores the dragged panel's moved
// viewport and rebuilds the page; "Cancel" leaves the file as it was. Needs an
// X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class PanelSetupClicksTest : public ::testing::Test {
protected:
    static constexpr int kAttempts = 10;
    // The drag, in window pixels, in three moves (the window takes at most one move per 33 ms).
    static constexpr int kDragX = -39;
    static constexpr int kDragY = 30;

    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 5);
    }

    void startScene() {
        run = start(QUARVEN_TEST_DRIVER, {"--full", "--timeout", "120", "PanelSetup"},
                    {{"LP_NUM_THREADS", "0"}}, dir);
        ASSERT_FALSE(awaitLine("cancel ", 90).empty()) << TempDir::read(run.errFile);
        std::string id;
        for (int i = 0; i < 100 && id.empty(); ++i) {
            driverCommand("xdotool search --name '^Quarven test driver: PanelSetup$' 2>/dev/null | head -1", &id);
            if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
    }

    std::string awaitLine(const std::string& prefix, int seconds = 60) { return awaitDriverLine(run, prefix, seconds); }
    void point(const std::string& part, int& x, int& y) {
        const std::string line = awaitLine(part + " ", 5);
        ASSERT_EQ(std::sscanf(line.c_str() + part.size(), "%d %d", &x, &y), 2) << line;
    }
    void xdo(const std::string& args) { ASSERT_EQ(driverCommand("xdotool " + args), 0) << args; }
    std::string at(int x, int y) { return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y); }
    // Other test programs share the display and its pointer: a lost click is repeated until the scene says `outcome`.
    void clickUntil(const std::string& part, const std::string& outcome) {
        int x = 0, y = 0;
        point(part, x, y);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            xdo("windowraise " + window + " " + at(x, y) + " sleep 0.1 click 1");
            if (!awaitLine(outcome, 2).empty()) return;
        }
        FAIL() << "no " << outcome << " after clicking " << part;
    }
    void drag() {
        int x = 0, y = 0;
        point("grab", x, y);
        std::string moves;
        // The window stamps a move when its frame pops it; a slow frame pops several
        // at once and must still apply the whole distance (the moves are spread out
        // as a pilot's are, not to spare the window).
        for (int step = 1; step <= 3; ++step) moves += " sleep 0.5 " + at(x + kDragX * step / 3, y + kDragY * step / 3);
        xdo("windowraise " + window + " " + at(x, y) + " sleep 0.5 mousedown 1" + moves + " sleep 0.5 mouseup 1");
    }
    std::vector<double> numbers(const std::string& prefix) {
        const std::string line = awaitLine(prefix + " ", 30);
        std::vector<double> out;
        std::istringstream in(line.substr(std::min(line.size(), prefix.size() + 1)));
        for (double v; in >> v;) out.push_back(v);
        return out;
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
};

}  // namespace

TEST_F(PanelSetupClicksTest, DraggingAPanelAndOkStoresItsNewPlaceAndRebuildsThePage) {
    startScene();
    const std::vector<double> before = numbers("rect");
    ASSERT_EQ(before.size(), 4u);
    clickUntil("item", "selected 1");
    EXPECT_FALSE(awaitLine("focus list", 5).empty()) << "the click in the list gave it the focus";
    drag();
    EXPECT_FALSE(awaitLine("focus none", 5).empty()) << "the press on the preview cleared the focus (the gate needs it)";
    clickUntil("ok", "result 1");
    ASSERT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
    run.pid = -1;

    const std::vector<double> band = numbers("band");  // t b W H
    ASSERT_EQ(band.size(), 4u);
    const double t = band[0], b = band[1], W = band[2];
    const std::vector<double> saved = numbers("saved");
    ASSERT_EQ(saved.size(), 4u) << TempDir::read(run.outFile);
    // Within one pixel of the dragged fractions.
    EXPECT_NEAR(saved[0], 0.5 + kDragX / W, 1.0 / W);
    EXPECT_NEAR(saved[2], 0.9 + kDragX / W, 1.0 / W);
    EXPECT_NEAR(saved[1], 0.1 + kDragY / (b - t), 1.0 / (b - t));
    EXPECT_NEAR(saved[3], 0.8 + kDragY / (b - t), 1.0 / (b - t));
    EXPECT_FALSE(awaitLine("others unchanged 1", 1).empty());
    // The second "rect" line: the running page after the reload.
    const std::string out = TempDir::read(run.outFile);
    const size_t last = out.rfind("\nrect ");
    ASSERT_NE(last, std::string::npos);
    std::istringstream in(out.substr(last + 6));
    std::vector<double> after;
    for (double v; after.size() < 4 && in >> v;) after.push_back(v);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NEAR(after[0], before[0] + kDragX, 1.5);
    EXPECT_NEAR(after[2], before[2] + kDragX, 1.5);
    EXPECT_NEAR(after[1], before[1] + kDragY, 1.5);
    EXPECT_NEAR(after[3], before[3] + kDragY, 1.5);
}

TEST_F(PanelSetupClicksTest, CancelAfterADragLeavesTheFileUnchanged) {
    startScene();
    clickUntil("item", "selected 1");
    drag();
    clickUntil("cancel", "result 0");
    ASSERT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
    run.pid = -1;
    EXPECT_FALSE(awaitLine("file unchanged 1", 1).empty()) << TempDir::read(run.outFile);
}
