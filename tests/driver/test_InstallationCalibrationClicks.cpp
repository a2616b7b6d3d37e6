// The installation calibration screen on a real window with real clicks
// (xdotool), run by the driver's "InstallationCalibration" scene over the
// replayed device sensors: the gyro-calibration prompt is declined, two taps
// on roll + show 2 in the roll box, and OK leaves roll 2 in the fusion and in
// data/calibration.ini; and a crooked mount taken from gravity at rest is
// stored and levels the attitude after a restart.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedFolder.h"
#include "util/IniFile.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The driver's window.
Window sceneWindow() {
    std::string id;
    driverCommand("xdotool search --sync --name 'Quarven test driver: InstallationCalibration' | head -1", &id);
    return static_cast<Window>(std::stoul(id.substr(0, id.find('\n'))));
}

// Declines the gyro rate calibration, which the sensor offers once, and waits
// until the fusion delivers attitude; false when either does not come.
bool declinePromptAndAwaitReady(const ProgramRun& run, Window window) {
    const auto cancel = awaitDriverPlace(run, "prompt Cancel ", 90);
    if (cancel.first < 0 || clickWindow(window, cancel.first, cancel.second, kQuickTap) != 0) return false;
    return !awaitDriverLine(run, "ready", 60).empty();
}

} // namespace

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
    const Window window = sceneWindow();
    ASSERT_TRUE(declinePromptAndAwaitReady(run, window)) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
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

// The device of the rest-takeoff flight is mounted crooked: in the fusion's
// angles pitch -3, yaw 1, roll 2 (the simulator's own convention, nose up and
// right wing down positive, has 3, 1, -2). Taken from gravity while the
// aircraft stands still, with yaw set by its + button, the mount is stored;
// after a restart the fusion starts with it, and the attitude it publishes
// while the aircraft still stands differs from that of a run without the
// calibration by the mount: 3 degrees less nose-up, 2 degrees less left wing
// down. (Without a gyro rate calibration the fusion's own attitude at rest is
// not yet level in these seconds, so the two runs are compared.)
TEST(InstallationCalibrationClicksTest, TheMountTakenAtRestIsStoredAndTheRestartedFusionTakesItOut) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    TempDir home;
    prepareStartedFolder(home, "");
    const std::map<std::string, std::string> environment = {
        {"LP_NUM_THREADS", "0"},
        {"MESA_SHADER_CACHE_DISABLE", "true"},
        {"QUARVEN_INTERNAL_SENSORS",
         std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/rest-takeoff.samples"}};
    auto startDriver = [&](const TempDir& dir, std::vector<std::string> extra) {
        std::vector<std::string> args = {
            "--full", "--home", home.path(""), "--size", "1280", "720", "--timeout", "150", "InstallationCalibration"};
        args.insert(args.end(), extra.begin(), extra.end());
        return start(QUARVEN_TEST_DRIVER, args, environment, dir);
    };
    // The attitude the fusion publishes while the aircraft stands (the flight's
    // first 25 s): the mean of the last two seconds of an eight-second watch.
    auto standingAttitude = [&](double& meanPitch, double& meanRoll, std::string& installation) {
        TempDir dir;
        ProgramRun run = startDriver(dir, {"attitude", "8"});
        EXPECT_TRUE(declinePromptAndAwaitReady(run, sceneWindow())) << TempDir::read(run.outFile);
        installation = awaitDriverLine(run, "installation ", 60);
        EXPECT_EQ(waitFor(run, 40), 0) << TempDir::read(run.outFile);
        const std::string out = TempDir::read(run.outFile);
        std::vector<std::pair<double, double>> seen;
        for (size_t at = out.find("\nattitude "); at != std::string::npos; at = out.find("\nattitude ", at + 1)) {
            double pitch = 0, roll = 0;
            if (std::sscanf(out.c_str() + at, "\nattitude %lf %lf", &pitch, &roll) == 2) seen.emplace_back(pitch, roll);
        }
        ASSERT_GE(seen.size(), 10u) << out;
        meanPitch = meanRoll = 0.0;
        for (size_t i = seen.size() - 4; i < seen.size(); ++i) {
            meanPitch += seen[i].first / 4;
            meanRoll += seen[i].second / 4;
        }
    };

    double uncalibratedPitch = 0, uncalibratedRoll = 0;
    std::string installation;
    standingAttitude(uncalibratedPitch, uncalibratedRoll, installation);
    EXPECT_EQ(installation, "installation 0 0 0");

    {
        TempDir dir;
        ProgramRun run = startDriver(dir, {});
        const Window window = sceneWindow();
        ASSERT_TRUE(declinePromptAndAwaitReady(run, window)) << TempDir::read(run.outFile);
        const auto take = awaitDriverPlace(run, "takeBut ", 20);
        const auto yawPlus = awaitDriverPlace(run, "yawPlus ", 10);
        const auto ok = awaitDriverPlace(run, "okBut ", 10);
        ASSERT_GE(ok.first, 0) << TempDir::read(run.outFile);
        // Gravity is smoothed over seconds: let it settle before the tap.
        driverCommand("sleep 4");
        ASSERT_EQ(clickWindow(window, take.first, take.second, kQuickTap), 0);
        driverCommand("sleep 0.5");
        ASSERT_EQ(clickWindow(window, yawPlus.first, yawPlus.second, kQuickTap), 0);
        driverCommand("sleep 0.5");
        ASSERT_EQ(clickWindow(window, ok.first, ok.second, kQuickTap), 0);
        const std::string closed = awaitDriverLine(run, "closed ", 20);
        double pitch = 99, yaw = 99, roll = 99;
        ASSERT_EQ(std::sscanf(closed.c_str(), "closed pitch %lf yaw %lf roll %lf", &pitch, &yaw, &roll), 3)
            << TempDir::read(run.outFile);
        EXPECT_NEAR(pitch, -3.0, 0.5);
        EXPECT_EQ(yaw, 1.0);
        EXPECT_NEAR(roll, 2.0, 0.5);
        EXPECT_EQ(waitFor(run, 30), 0);
        const IniFile stored(home.path("data/calibration.ini"));
        EXPECT_NEAR(std::atof(stored.get("", "Pitch").c_str()), pitch, 1e-3);
        EXPECT_NEAR(std::atof(stored.get("", "Roll").c_str()), roll, 1e-3);
        EXPECT_EQ(stored.get("", "Yaw"), "1");
    }

    double calibratedPitch = 0, calibratedRoll = 0;
    standingAttitude(calibratedPitch, calibratedRoll, installation);
    double p = 0, y = 0, r = 0;
    ASSERT_EQ(std::sscanf(installation.c_str(), "installation %lf %lf %lf", &p, &y, &r), 3) << installation;
    EXPECT_NEAR(p, -3.0, 0.5);
    EXPECT_EQ(y, 1.0);
    EXPECT_NEAR(r, 2.0, 0.5);
    EXPECT_NEAR(calibratedPitch - uncalibratedPitch, -3.0, 0.7)
        << "pitch " << uncalibratedPitch << " without, " << calibratedPitch << " with the calibration";
    EXPECT_NEAR(calibratedRoll - uncalibratedRoll, 2.0, 0.7)
        << "roll " << uncalibratedRoll << " without, " << calibratedRoll << " with the calibration";
    // The roll, which the fusion already finds at rest, comes out level.
    EXPECT_LT(std::fabs(calibratedRoll), 0.8);
}
