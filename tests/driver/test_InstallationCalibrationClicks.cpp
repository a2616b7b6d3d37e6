// The installation calibration screen on a real window with real clicks
// (xdotool), run by the driver's "InstallationCalibration" scene over the
// replayed device sensors: the gyro-calibration prompt is declined, two taps
// on roll + show 2 in the roll box, and OK leaves roll 2 in the fusion and in
// data/calibration.ini.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(InstallationCalibrationClicksTest, TwoRollTapsAndOkStoreTwoDegreesOfRoll) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    TempDir dir;
    ProgramRun run = start(
        QUARVEN_TEST_DRIVER, {"--full", "--size", "1280", "720", "--timeout", "150", "InstallationCalibration"},
        {{"LP_NUM_THREADS", "0"},
         {"MESA_SHADER_CACHE_DISABLE", "true"},
         {"QUARVEN_INTERNAL_SENSORS", std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples"}},
        dir);
    std::string id;
    ASSERT_EQ(
        driverCommand("xdotool search --sync --name 'Quarven test driver: InstallationCalibration' | head -1", &id), 0);
    const Window window = std::stoul(id.substr(0, id.find('\n')));
    // The sensor offers the gyro rate calibration once: declined here.
    const auto cancelPrompt = awaitDriverPlace(run, "prompt Cancel ", 90);
    ASSERT_GE(cancelPrompt.first, 0) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    ASSERT_EQ(clickWindow(window, cancelPrompt.first, cancelPrompt.second, kQuickTap), 0);

    ASSERT_FALSE(awaitDriverLine(run, "ready", 60).empty()) << TempDir::read(run.outFile);
    const auto plus = awaitDriverPlace(run, "rollPlus ", 20);
    const auto ok = awaitDriverPlace(run, "okBut ", 10);
    ASSERT_GE(plus.first, 0) << TempDir::read(run.outFile);
    ASSERT_GE(ok.first, 0);
    ASSERT_EQ(clickWindow(window, plus.first, plus.second, kQuickTap), 0);
    ASSERT_FALSE(awaitDriverLine(run, "roll 1", 10).empty()) << TempDir::read(run.outFile);
    ASSERT_EQ(clickWindow(window, plus.first, plus.second, kQuickTap), 0);
    ASSERT_FALSE(awaitDriverLine(run, "roll 2", 10).empty()) << TempDir::read(run.outFile);
    ASSERT_EQ(clickWindow(window, ok.first, ok.second, kQuickTap), 0);

    EXPECT_EQ(awaitDriverLine(run, "closed ", 20), "closed pitch 0 yaw 0 roll 2") << TempDir::read(run.outFile);
    EXPECT_EQ(awaitDriverLine(run, "stored ", 10), "stored 2");
    EXPECT_EQ(waitFor(run, 30), 0) << "the scene ends by itself";
}
