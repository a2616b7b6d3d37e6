// The installation calibration screen on a real window with real clicks
// (xdotool), run by the driver's "InstallationCalibration" scene over the
// replayed device sensors: the gyro-calibration prompt is declined, two taps
// on roll + show 2 in the roll box, and OK leaves roll 2 in the fusion and in
// data/calibration.ini; and a crooked mount taken from gravity at rest is
// stored and levels the attitude after a restart, at rest and in level flight.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedFolder.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"
#include "util/IniFile.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// The screen being open: waits until gravity has settled, taps take, yaw +
// and OK, and reads the angles the service holds once the screen closed.
struct TakenMount {
    double pitch = 99, yaw = 99, roll = 99;
};
TakenMount takeYawPlusAndOk(const ProgramRun& run, Window window) {
    TakenMount m;
    const auto take = awaitDriverPlace(run, "takeBut ", 20);
    const auto yawPlus = awaitDriverPlace(run, "yawPlus ", 10);
    const auto ok = awaitDriverPlace(run, "okBut ", 10);
    EXPECT_GE(ok.first, 0) << TempDir::read(run.outFile);
    if (ok.first < 0) return m;
    // Gravity is smoothed over seconds: let it settle before the tap.
    driverCommand("sleep 4");
    // Each tap once the one before it has been handled.
    for (const auto& at : {take, yawPlus}) {
        const size_t from = driverLines(run).size();
        EXPECT_EQ(clickWindow(window, at.first, at.second, kQuickTap), 0);
        EXPECT_TRUE(awaitReleaseHandled(run, from, at.first, at.second)) << TempDir::read(run.outFile);
    }
    EXPECT_EQ(clickWindow(window, ok.first, ok.second, kQuickTap), 0);
    const std::string closed = awaitDriverLine(run, "closed ", 20);
    EXPECT_EQ(std::sscanf(closed.c_str(), "closed pitch %lf yaw %lf roll %lf", &m.pitch, &m.yaw, &m.roll), 3)
        << TempDir::read(run.outFile);
    return m;
}

// The "attitude <pitch> <roll> <fix time>" lines of a watch, in order.
struct SeenAttitude {
    double pitch, roll, fixTime;
};
std::vector<SeenAttitude> attitudeLines(const std::string& out) {
    std::vector<SeenAttitude> seen;
    for (size_t at = out.find("\nattitude "); at != std::string::npos; at = out.find("\nattitude ", at + 1)) {
        SeenAttitude a{0, 0, -1};
        if (std::sscanf(out.c_str() + at, "\nattitude %lf %lf %lf", &a.pitch, &a.roll, &a.fixTime) >= 2)
            seen.push_back(a);
    }
    return seen;
}

} // namespace

TEST(InstallationCalibrationClicksTest, TwoRollTapsAndOkStoreTwoDegreesOfRoll) {
    ASSERT_EQ(missingClickTools(), "");
    TempDir dir;
    ProgramRun run = start(
        QUARVEN_TEST_DRIVER, {"--full", "--size", "1280", "720", "--timeout", "150", "InstallationCalibration"},
        {{"LP_NUM_THREADS", "0"},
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
    ASSERT_EQ(missingClickTools(), "");
    TempDir home;
    prepareStartedFolder(home, "");
    const std::map<std::string, std::string> environment = {
        {"LP_NUM_THREADS", "0"},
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
        const std::vector<SeenAttitude> seen = attitudeLines(out);
        ASSERT_GE(seen.size(), 10u) << out;
        meanPitch = meanRoll = 0.0;
        for (size_t i = seen.size() - 4; i < seen.size(); ++i) {
            meanPitch += seen[i].pitch / 4;
            meanRoll += seen[i].roll / 4;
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
        const TakenMount taken = takeYawPlusAndOk(run, window);
        const double pitch = taken.pitch, yaw = taken.yaw, roll = taken.roll;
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

// The rest-level flight, flown by the simulator into the test's folder: the
// device mounted crooked as in the test above, standing still for 25 s, then
// taxi, take-off, climb and from 54 s a level leg of 40 s. The mount is taken
// at rest and stored; after a restart the attitude the indicator reads in the
// level leg (from 62 s, once the leg's blend out of the climb has settled) is
// the aircraft's: roll and pitch within 2 degrees rms of the truth and 5 at
// worst. No gyro rate calibration is run in either start. The flight time of
// each reading comes from the published fix (the simulator's fixes are
// stamped 10:00:00 plus the flight time).
// The thread's passes need not be regular: pinned to one busy core it reads in
// bursts after stalls, and the rest window must still complete in the stand,
// or the simulated gyro bias stays and the level leg reads about 2 degrees of
// bank.
TEST(InstallationCalibrationClicksTest, TheMountTakenAtRestIsStoredAndLevelFlightAfterTheRestartIsPublishedLevel) {
    ASSERT_EQ(missingClickTools(), "");
    const ImuFlight flight = imuFlightByName("rest-level");
    ImuRates rates;
    rates.imuHz = 50.0; // as the committed flights: light enough for the replay in real time
    rates.magHz = 25.0;
    ImuSimulator simulator(ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM), ImuErrors(),
                           rates, flight.latitude, flight.longitude);
    const SampleFile file = simulator.fly();
    TempDir samples;
    {
        std::ofstream out(samples.path("rest-level.samples"));
        file.write(out);
        ASSERT_TRUE(out.good());
    }
    TempDir home;
    prepareStartedFolder(home, "");
    const std::map<std::string, std::string> environment = {{"LP_NUM_THREADS", "0"},
                                                            {"QUARVEN_INTERNAL_SENSORS", samples.path("rest-level.samples")}};
    auto startDriver = [&](const TempDir& dir, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--full", "--home", home.path(""), "--size", "1280", "720", "--timeout", "200",
                                         "InstallationCalibration"};
        args.insert(args.end(), extra.begin(), extra.end());
        return start(QUARVEN_TEST_DRIVER, args, environment, dir);
    };
    {
        TempDir dir;
        ProgramRun run = startDriver(dir, {});
        const Window window = sceneWindow();
        ASSERT_TRUE(declinePromptAndAwaitReady(run, window)) << TempDir::read(run.outFile);
        const TakenMount taken = takeYawPlusAndOk(run, window);
        EXPECT_NEAR(taken.pitch, -3.0, 0.5);
        EXPECT_EQ(taken.yaw, 1.0);
        EXPECT_NEAR(taken.roll, 2.0, 0.5);
        EXPECT_EQ(waitFor(run, 30), 0);
        const IniFile stored(home.path("data/calibration.ini"));
        EXPECT_NEAR(std::atof(stored.get("", "Pitch").c_str()), taken.pitch, 1e-3);
        EXPECT_NEAR(std::atof(stored.get("", "Roll").c_str()), taken.roll, 1e-3);
        EXPECT_EQ(stored.get("", "Yaw"), "1");
    }

    TempDir dir;
    // The watch runs past the end of the level leg however long the start took.
    ProgramRun run = startDriver(dir, {"attitude", "100"});
    ASSERT_TRUE(declinePromptAndAwaitReady(run, sceneWindow())) << TempDir::read(run.outFile);
    const std::string installation = awaitDriverLine(run, "installation ", 60);
    double p = 0, y = 0, r = 0;
    ASSERT_EQ(std::sscanf(installation.c_str(), "installation %lf %lf %lf", &p, &y, &r), 3) << installation;
    EXPECT_NEAR(p, -3.0, 0.5);
    EXPECT_EQ(y, 1.0);
    EXPECT_NEAR(r, 2.0, 0.5);
    EXPECT_EQ(waitFor(run, 150), 0) << TempDir::read(run.outFile);
    const std::string out = TempDir::read(run.outFile);

    constexpr double kFixClock = 36000.0, kJudgeFrom = 62.0, kLevelEnd = 94.0;
    double rollSquares = 0, pitchSquares = 0, rollWorst = 0, pitchWorst = 0;
    int count = 0;
    size_t nextRef = 0;
    for (const SeenAttitude& a : attitudeLines(out)) {
        const double t = a.fixTime - kFixClock;
        if (a.fixTime < 0 || t < kJudgeFrom || t > kLevelEnd) continue;
        // The truth at that flight time (references come every 0.1 s, in order).
        while (nextRef + 1 < file.references.size() && file.references[nextRef + 1].t <= t) ++nextRef;
        while (nextRef > 0 && file.references[nextRef].t > t) --nextRef;
        const ReferenceSample& truth = file.references[nextRef];
        const double roll = a.roll - truth.rollDeg, pitch = a.pitch - truth.pitchDeg;
        rollSquares += roll * roll;
        pitchSquares += pitch * pitch;
        rollWorst = std::max(rollWorst, std::fabs(roll));
        pitchWorst = std::max(pitchWorst, std::fabs(pitch));
        ++count;
    }
    ASSERT_GE(count, 40) << "readings in the level leg\n" << out;
    const double rollRms = std::sqrt(rollSquares / count), pitchRms = std::sqrt(pitchSquares / count);
    std::printf("level leg, %d readings: roll rms %.2f worst %.2f, pitch rms %.2f worst %.2f\n", count, rollRms,
                rollWorst, pitchRms, pitchWorst);
    EXPECT_LE(rollRms, 2.0) << out;
    EXPECT_LE(pitchRms, 2.0) << out;
    EXPECT_LT(rollWorst, 5.0) << out;
    EXPECT_LT(pitchWorst, 5.0) << out;
}
