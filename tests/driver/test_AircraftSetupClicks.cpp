// Real clicks with xdotool on the aircraft setup window of the test driver
// over a started home: New, the profile's name and Vso typed into the data
// form, its OK, then the window's OK. The file then holds the new profile,
// chosen as the one in use.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "util/IniFile.h"

namespace {

class AircraftSetupClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        if (driverCommand("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
        prepareStartedFolder(dir, "");
        dir.write("data/aircrafts.ini",
                  TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/first-start.ini"));
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
    }
    std::pair<int, int> place(const std::string& prefix) { return awaitDriverPlace(run, prefix + " ", 60); }
    void clickAt(std::pair<int, int> p) {
        ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
                                std::to_string(p.first) + " " + std::to_string(p.second) + " click 1 sleep 0.3"),
                  0);
    }
    void typeText(const std::string& text) {
        ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 60 '" + text + "'"), 0);
        // Enter ends the typing and closes the on-screen keyboard over the form.
        ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return sleep 0.3"), 0);
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
};

}  // namespace

TEST_F(AircraftSetupClicksTest, ANewProfileTypedIntoTheFormIsSavedAndChosen) {
    run = start(QUARVEN_TEST_DRIVER,
                {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "100", "AircraftSetup"},
                {{"LP_NUM_THREADS", "0"}, {"MESA_SHADER_CACHE_DISABLE", "true"}}, dir);
    const auto create = place("button new");
    ASSERT_GT(create.first, 0) << TempDir::read(run.errFile);
    const auto ok = place("button ok");
    std::string id;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: AircraftSetup' | head -1", &id), 0);
    window = id.substr(0, id.find('\n'));
    ASSERT_FALSE(window.empty());
    clickAt(create);
    const auto name = place("form name");
    ASSERT_GT(name.first, 0) << TempDir::read(run.outFile);
    const auto vso = place("form vso");
    const auto formOk = place("form ok");
    // Each box is emptied with the backspace key before the typing.
    clickAt(name);
    std::string erase;
    for (int i = 0; i < 14; ++i) erase += " BackSpace";
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " --delay 30 End" + erase), 0);
    typeText("D-EKLM");
    clickAt(vso);
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " --delay 30 End" + erase), 0);
    typeText("49");
    clickAt(formOk);
    clickAt(ok);
    ASSERT_NE(awaitDriverLine(run, "closed ok", 60), "") << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    EXPECT_NE(awaitDriverLine(run, "profiles 2 current 1", 10), "") << TempDir::read(run.outFile);
    IniFile saved(dir.path("data/aircrafts.ini"));
    EXPECT_EQ(saved.get("A1", "Name"), "D-EKLM");
    EXPECT_EQ(saved.get("A1", "Vso"), "49");
    EXPECT_EQ(saved.get("A0", "Name"), "Default");
    EXPECT_EQ(saved.get("", "currentAircraft"), "1");
}
