// Real clicks with xdotool from the panel setup window of the test driver
// after the full start-up into the 3D view's settings page: untick "Render
// SpeedBar", Ok on the page, Ok on the setup window. The section then holds the
// new value and "SensorCount" 0, and the running page's 3D view is rebuilt from
// it. Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

class Map3DSetupClicksTest : public ::testing::Test {
protected:
    static constexpr int kAttempts = 10;

    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 5);
    }

    void startScene() {
        run = start(QUARVEN_TEST_DRIVER, {"--full", "--timeout", "120", "Map3DSetup"},
                    {{"LP_NUM_THREADS", "0"}, {"MESA_SHADER_CACHE_DISABLE", "true"}}, dir);
        ASSERT_FALSE(awaitLine("ok ", 90).empty()) << TempDir::read(run.errFile);
        std::string id;
        for (int i = 0; i < 100 && id.empty(); ++i) {
            driverCommand("xdotool search --name '^Quarven test driver: Map3DSetup$' 2>/dev/null | head -1", &id);
            if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
    }

    std::string awaitLine(const std::string& prefix, int seconds = 60) { return awaitDriverLine(run, prefix, seconds); }
    // Other test programs share the display and its pointer: a lost click is
    // repeated until the scene says `outcome`.
    void clickUntil(const std::string& part, const std::string& outcome) {
        const std::string line = awaitLine(part + " ", 30);
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + part.size(), "%d %d", &x, &y), 2) << part << ": " << line;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            ASSERT_EQ(driverCommand("xdotool windowraise " + window + " mousemove --window " + window + " " +
                                    std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1"),
                      0);
            if (!awaitLine(outcome, 2).empty()) return;
        }
        FAIL() << "no " << outcome << " after clicking " << part;
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
};

} // namespace

TEST_F(Map3DSetupClicksTest, UntickingTheSpeedTapeIsStoredAndRebuildsTheView) {
    startScene();
    clickUntil("item", "selected 1");
    clickUntil("edit", "speedbar checked 1");
    clickUntil("speedbar", "speedbar checked 0");
    clickUntil("formok", "form closed");
    clickUntil("ok", "result 1");
    ASSERT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
    run.pid = -1;
    EXPECT_FALSE(awaitLine("saved renderSpeedBar=0 SensorCount=0", 1).empty()) << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitLine("live renderSpeedBar=0", 1).empty()) << TempDir::read(run.outFile);
}
