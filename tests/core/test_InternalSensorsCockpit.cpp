// The cockpit flying on the device's own sensors, started the way a pilot
// starts it (QUARVEN_DEMO_SENSORS=internal bash scripts/run.sh): the demo page
// on the internal-sensors sensor in its automatic mode, while the replay plays
// the inertial simulator's demo circuit into the device's sensors. The window's
// pixels show the horizon banked into the circuit's right turn and level again
// after it, and the compass card turned from north to east with it; a replay
// without satellite fixes marks the gauges fed by them and no other. Set
// QUARVEN_TEST_FRAMES to a folder to keep the screenshots (PPM).
#include "CockpitProbes.h"
#include "ScriptBuildFolder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace cockpit_probes;

namespace {

const std::string kCircuit = std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples";

// What one capture shows: the horizon's bank, the compass card's heading and
// the gauges without the no-data marking.
struct Shown {
    double bank, heading;
    std::vector<std::string> unmarked;
};

std::string describe(const Shown& s) {
    std::ostringstream out;
    out << "bank " << s.bank << ", heading " << s.heading << ", unmarked:";
    for (const std::string& name : s.unmarked) out << ' ' << name;
    return out.str();
}

class InternalSensorsCockpitTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (display) XCloseDisplay(display);
        // The script ends the cockpit it started when it is asked to stop; killed, it would leave it running.
        if (run.pid > 0 && waitpid(run.pid, nullptr, WNOHANG) == 0) {
            kill(run.pid, SIGTERM);
            if (waitFor(run, 30) == -1) ADD_FAILURE() << "the run script did not stop";
        }
    }

    // The run script with its internal-sensors option, playing the file (the
    // script's own circuit when empty), until the cockpit's window shows.
    bool startCockpit(const std::string& samples) {
        prepareScriptBuildFolder(build);
        run = start("/bin/bash", {std::string(QUARVEN_SOURCE_DIR) + "/scripts/run.sh", std::to_string(kWidth),
                                  std::to_string(kHeight), "0"},
                    {{"QUARVEN_SKIP_INSTALL", "1"},
                     {"QUARVEN_SKIP_BUILD", "1"},
                     {"QUARVEN_BUILD_DIR", build.path()},
                     {"TMPDIR", build.path("tmp")},
                     {"QUARVEN_DEMO_SENSORS", "internal"},
                     {"QUARVEN_INTERNAL_SENSORS", samples},
                     {"LP_NUM_THREADS", "0"}},
                    build);
        display = XOpenDisplay(nullptr);
        if (!display) return false;
        window = awaitProgramWindow(display, kWidth, kHeight, 90);
        return window != 0;
    }

    // The sensor first offers a gyro rate calibration, which a replayed device
    // in flight must not run. The prompt is found by its two wide buttons on one
    // row, the red "Cancel" left of the blue "Calibrate now" (the loading screen
    // and the no-data bands have red of their own). False when it never showed
    // or did not go.
    bool cancelCalibration() {
        auto cancelAt = [&](int* x, int* y) {
            const WindowCapture screen(display, window);
            if (!screen.valid()) return false;
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                screen.save(std::string(folder) + "/internal-sensors-prompt.ppm");
            auto red = [](Rgb c) { return c.r > 170 && c.g < 80 && c.b < 60; };
            auto blue = [](Rgb c) { return c.b > 170 && c.r < 90 && c.g > 80 && c.g < 150; };
            for (int row = 0; row < static_cast<int>(kHeight); row += 2) {
                int redStart = -1, redLength = 0, length = 0, blueLength = 0;
                for (int column = 0; column < static_cast<int>(kWidth); ++column) {
                    const Rgb c = screen.at(column, row);
                    length = red(c) ? length + 1 : 0;
                    if (length > redLength) redLength = length, redStart = column - length + 1;
                    if (redLength > 300) blueLength = blue(c) ? blueLength + 1 : (blueLength > 300 ? blueLength : 0);
                }
                if (redLength > 300 && blueLength > 300) {
                    *x = redStart + redLength / 2;
                    *y = row;
                    return true;
                }
            }
            return false;
        };
        int x = 0, y = 0;
        if (!awaitCondition([&] { return cancelAt(&x, &y); }, 120)) return false;
        // Some rows into the bar, away from its rounded edge.
        clickWindow(window, x, y + 8);
        return awaitCondition([&] { return !cancelAt(&x, &y); }, 30);
    }

    Shown capture(const char* name) {
        const WindowCapture screen(display, window);
        if (!screen.valid()) return Shown{std::nan(""), std::nan(""), {}};
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
            screen.save(std::string(folder) + "/internal-sensors-" + name + ".ppm");
        return Shown{shownBank(screen, gaugeInCell(1, 0)), shownHeading(screen, gaugeInCell(1, 1)),
                     unmarkedGauges(screen)};
    }

    // Polls for a capture that holds, within the seconds; the last capture seen.
    bool awaitShown(const char* name, const std::function<bool(const Shown&)>& holds, int seconds, Shown* last) {
        return awaitCondition(
            [&] {
                *last = capture(name);
                return holds(*last);
            },
            seconds);
    }

    std::string failure(const std::string& what) {
        return what + "\n" + TempDir::read(run.errFile);
    }

    TempDir build;
    ProgramRun run;
    Display* display = nullptr;
    Window window = 0;
};

}  // namespace

TEST_F(InternalSensorsCockpitTest, TheHorizonBanksIntoTheCircuitsRightTurnAndTheCompassCardFollowsTheHeading) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    ASSERT_TRUE(startCockpit("")) << failure("the program's window did not appear");
    ASSERT_TRUE(cancelCalibration()) << failure("the gyro-calibration prompt did not show or did not go");

    // The circuit's first turn: from north to east at 3 degrees per second, some 14 degrees of bank at its
    // 90 knots. The device sits 2 degrees rolled to the left in the simulated aircraft and the set-up knows
    // no installation, so level flight shows a little left bank; the bounds leave room for that and for the
    // fusion's own error, never for a bank to the wrong side.
    Shown last{};
    // First the fusion settles on the level leg north: while it converges after the start, the horizon and
    // the card can pass through a bank and a heading that look like the turn. The replay loops every 270 s
    // and its level leg north spans the loop's end and its first 40 s, so it comes within one loop whenever
    // the window appeared.
    auto levelNorth = [](const Shown& s) { return std::fabs(s.bank) < 6.0 && headingDifference(s.heading, 357.0) < 10.0; };
    ASSERT_TRUE(awaitShown("level-north", levelNorth, 300, &last))
        << failure("never level heading north: " + describe(last));
    auto turning = [](const Shown& s) {
        return s.bank > 5.0 && s.bank < 25.0 && s.heading > 20.0 && s.heading < 70.0;
    };
    ASSERT_TRUE(awaitShown("turn", turning, 120, &last)) << failure("no right bank in the turn: " + describe(last));
    EXPECT_EQ(last.unmarked.size(), kMarkableGauges) << describe(last);
    // The card keeps turning clockwise with the turn.
    const double inTurn = last.heading;
    ASSERT_TRUE(awaitShown("later-in-turn", [&](const Shown& s) { return s.heading > inTurn + 6.0 && s.heading < 90.0; },
                           10, &last))
        << failure("the compass card stood still in the turn: " + describe(last));
    EXPECT_GT(last.bank, 5.0) << describe(last);

    // Out of the turn: wings level again, heading east.
    auto levelEast = [](const Shown& s) { return std::fabs(s.bank) < 6.0 && headingDifference(s.heading, 90.0) < 10.0; };
    ASSERT_TRUE(awaitShown("after-turn", levelEast, 40, &last)) << failure("never level heading east: " + describe(last));
    EXPECT_EQ(last.unmarked.size(), kMarkableGauges) << describe(last);

    closeAndExpectCleanExit(display, window, run);
    display = nullptr;
}

TEST_F(InternalSensorsCockpitTest, AReplayWithoutFixesMarksTheGaugesTheSatellitesFeedAndNoOther) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    // The same circuit with every fix left out.
    std::ifstream in(kCircuit);
    std::string line, samples;
    while (std::getline(in, line))
        if (line.rfind("fix ", 0) != 0) samples += line + "\n";
    ASSERT_GT(samples.size(), 100000u);
    const std::string file = build.write("no-fixes.samples", samples);
    ASSERT_TRUE(startCockpit(file)) << failure("the program's window did not appear");
    ASSERT_TRUE(cancelCalibration()) << failure("the gyro-calibration prompt did not show or did not go");

    // Ground speed on the airspeed dial, the satellite altitude and its vertical speed have no source; the
    // attitude, the magnetic heading, the rates and the load factor come from the device's own sensors.
    const std::vector<std::string> live = {"attitude", "turn coordinator", "compass", "g-meter", "slip strip"};
    Shown last{};
    ASSERT_TRUE(awaitShown("no-fixes", [&](const Shown& s) { return s.unmarked == live; }, 60, &last))
        << failure("the marking: " + describe(last));
    EXPECT_FALSE(std::isnan(last.bank)) << "the horizon shows without fixes";
    EXPECT_FALSE(std::isnan(last.heading)) << "the compass card shows without fixes";
    // It stays so: nothing comes back or goes out while the flight goes on.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(capture("no-fixes-later").unmarked, live);

    closeAndExpectCleanExit(display, window, run);
    display = nullptr;
}
