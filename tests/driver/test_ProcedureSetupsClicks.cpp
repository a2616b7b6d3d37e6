// The holding and intercept set-up dialogs on a real window with real clicks
// (xdotool), run by the driver's "ProcedureSetups" scene for the chart
// fixture's VOR SEA: "Left Turns" and "Add Directly" make a holding whose
// racetrack lies left of its inbound course; "Radial" and "Add Directly" make
// an intercept of the radial in its box (0) whose course ends on that line,
// flown outbound.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

class ProcedureSetupsClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 30);
        }
    }
    void open(const char* kind) {
        run = start(QUARVEN_TEST_DRIVER,
                    {"--full", "--size", "1280", "720", "--timeout", "100", "ProcedureSetups", kind},
                    {{"LP_NUM_THREADS", "0"}}, dir);
        ASSERT_FALSE(awaitDriverLine(run, "open", 90).empty())
            << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: ProcedureSetups' | head -1", &id),
                  0);
        window = std::stoul(id.substr(0, id.find('\n')));
    }
    void tap(const std::string& element) {
        int x = -1, y = -1;
        const std::string line = awaitDriverLine(run, "element " + element + " ", 10);
        std::sscanf(line.c_str() + 9 + element.size(), "%d %d", &x, &y);
        ASSERT_GE(x, 0) << element << "\n" << TempDir::read(run.outFile);
        const size_t from = driverLines(run).size();
        ASSERT_EQ(clickWindow(window, x, y, kQuickTap), 0) << element;
        ASSERT_TRUE(awaitReleaseHandled(run, from, x, y)) << element << " was not handled\n" << TempDir::read(run.outFile);
    }
    double number(const std::string& prefix) {
        const std::string line = awaitDriverLine(run, prefix, 20);
        return line.empty() ? -999.0 : std::stod(line.substr(prefix.size()));
    }

    TempDir dir;
    ProgramRun run;
    Window window = 0;
};

TEST_F(ProcedureSetupsClicksTest, LeftTurnsAndAddDirectlyLayTheRacetrackLeftOfTheInboundCourse) {
    ASSERT_NO_FATAL_FAILURE(open("holding"));
    ASSERT_NO_FATAL_FAILURE(tap("Left_Turns"));
    ASSERT_NO_FATAL_FAILURE(tap("Add_Directly"));
    EXPECT_EQ(awaitDriverLine(run, "result ", 20), "result 1") << TempDir::read(run.outFile);
    EXPECT_EQ(awaitDriverLine(run, "created ", 20), "created Holding: SEA");
    EXPECT_EQ(awaitDriverLine(run, "side ", 20), "side left") << TempDir::read(run.outFile);
}

TEST_F(ProcedureSetupsClicksTest, TheRadialModeGivesACourseEndingOnTheRadialFlownOutbound) {
    ASSERT_NO_FATAL_FAILURE(open("intercept"));
    ASSERT_NO_FATAL_FAILURE(tap("cradial"));
    ASSERT_NO_FATAL_FAILURE(tap("next"));
    EXPECT_EQ(awaitDriverLine(run, "result ", 20), "result 1") << TempDir::read(run.outFile);
    EXPECT_EQ(awaitDriverLine(run, "created ", 20), "created Intercept: SEA 0 (to)") << TempDir::read(run.outFile);
    const double final = number("final "), bearing = number("end bearing ");
    EXPECT_NEAR(std::remainder(final, 360.0), 0.0, 1.0) << "outbound on the radial 0";
    // On the line through the VOR: on the radial itself or on its extension behind the VOR.
    EXPECT_NEAR(std::remainder(bearing, 180.0), 0.0, 1.0) << bearing;
}

} // namespace
