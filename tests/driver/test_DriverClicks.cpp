// Real clicks with xdotool on the test driver's window: "Ok" closes the manual
// and ends its loop, Cancel on the progress page ends a test job's loop.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

class DriverClicksTest : public ::testing::Test {
protected:
    // A small window in the screen's lower right corner (of the 1280 x 720
    // test screen), away from the windows other test programs open at the
    // top left and read back.
    static constexpr unsigned kWidth = 480;
    static constexpr unsigned kHeight = 270;
    static constexpr int kLeft = 800;
    static constexpr int kTop = 450;
    static constexpr int kClickAttempts = 10;

    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 1);
    }

    // diagnostics: the developer's diagnostics on standard output too (QUARVEN_DEBUG).
    void startScene(const std::string& scene, bool diagnostics = false) {
        caption = "Quarven test driver: " + scene;
        run = start(QUARVEN_TEST_DRIVER, {"--size", std::to_string(kWidth), std::to_string(kHeight), scene},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_DEBUG", diagnostics ? "1" : ""}},
                    dir);
    }

    std::string awaitLine(const std::string& prefix, int seconds = 60) {
        return awaitDriverLine(run, prefix, seconds);
    }

    // The window captioned for the scene (xdotool's id); empty while there is none.
    std::string findSceneWindow() {
        std::string id;
        if (FILE* search = popen(("xdotool search --name '^" + caption + "$' 2>/dev/null").c_str(), "r")) {
            char line[64] = {};
            if (std::fgets(line, sizeof line, search)) id = std::string(line, std::strcspn(line, "\n"));
            pclose(search);
        }
        return id;
    }

    // Clicks at window pixel (x, y) of the driver's window until the driver
    // says `outcome`. Test programs running beside this one share the display
    // and its pointer: their windows may come up over the driver's and their
    // own clicks may move the pointer away, so a click that got lost is
    // repeated (the driver's dialog is gone after the first that arrived).
    void clickUntil(int x, int y, const std::string& outcome) {
        std::string id;
        for (int i = 0; i < 300 && (id = findSceneWindow()).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_FALSE(id.empty()) << "the driver's window did not appear";
        ASSERT_EQ(std::system(("xdotool windowmove --sync " + id + " " + std::to_string(kLeft) + " " +
                               std::to_string(kTop))
                                  .c_str()),
                  0);
        const std::string click = "xdotool windowraise " + id + " mousemove --window " + id + " " +
                                  std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1";
        for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
            ASSERT_EQ(std::system(click.c_str()), 0);
            if (!awaitLine(outcome, 2).empty()) return;
        }
    }

    void clickWhereSaid(const std::string& prefix, const std::string& outcome) {
        const std::string line = awaitLine(prefix + " ");
        ASSERT_FALSE(line.empty()) << "the driver never said where to click; stderr:\n" << TempDir::read(run.errFile);
        int x = -1, y = -1;
        ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "%d %d", &x, &y), 2) << line;
        clickUntil(x, y, outcome);
    }

    TempDir dir;
    ProgramRun run;
    std::string caption;
};

}  // namespace

TEST_F(DriverClicksTest, OkClosesTheManualAndEndsItsLoop) {
    startScene("Manual");
    clickWhereSaid("ok", "manual closed");
    EXPECT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
    EXPECT_NE(TempDir::read(run.outFile).find("manual closed\n"), std::string::npos);
    run.pid = -1;
}

TEST_F(DriverClicksTest, CancelEndsTheProgressPagesJob) {
    startScene("Progress", true);
    clickWhereSaid("cancel", "cancelled");
    EXPECT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
    const std::string out = TempDir::read(run.outFile);
    EXPECT_NE(out.find("cancelled\n"), std::string::npos);
    EXPECT_NE(out.find("Cancel pressed\n"), std::string::npos);
    run.pid = -1;
}

TEST_F(DriverClicksTest, UnknownSceneAndUsage) {
    std::string out, err;
    EXPECT_EQ(runToEnd(QUARVEN_TEST_DRIVER, {"NoSuchScene"}, {}, dir, &out, &err, 30), 3);
    EXPECT_NE(err.find("no scene named \"NoSuchScene\""), std::string::npos);
    EXPECT_NE(err.find("Manual"), std::string::npos) << "the scenes are listed";
    EXPECT_EQ(runToEnd(QUARVEN_TEST_DRIVER, {}, {}, dir, &out, &err, 30), 2);
}
