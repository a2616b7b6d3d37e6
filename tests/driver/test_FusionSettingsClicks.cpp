// The internal-sensors settings page on a real window with real input
// (xdotool), run by the driver's "FusionScreens settings" scene: a value
// typed into the time-out box and Ok leave it in the sensor section of the
// saved configuration.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(FusionSettingsClicksTest, ATypedTimeoutAndOkLandInTheSection) {
    ASSERT_EQ(missingClickTools(), "");
    TempDir dir;
    ProgramRun run = start(QUARVEN_TEST_DRIVER,
                           {"--full", "--size", "1280", "720", "--timeout", "120", "FusionScreens", "settings"},
                           {{"LP_NUM_THREADS", "0"}}, dir);
    const auto edit = awaitDriverPlace(run, "edit timeout ", 90);
    const auto ok = awaitDriverPlace(run, "Ok ", 10);
    ASSERT_GE(edit.first, 0) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    ASSERT_GE(ok.first, 0);
    std::string id;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: FusionScreens' | head -1", &id), 0);
    const Window window = std::stoul(id.substr(0, id.find('\n')));

    ASSERT_EQ(clickWindow(window, edit.first, edit.second, kQuickTap), 0);
    // Typed once the tap's own selection of the box is done, which a key typed earlier would be part of.
    ASSERT_NE(awaitDriverLine(run, "ready timeout\n", 30), "") << TempDir::read(run.outFile);
    const std::string w = std::to_string(window);
    // Everything in the box selected, then replaced by the typed number; Return closes the keypad.
    ASSERT_EQ(driverCommand("xdotool key --window " + w + " ctrl+a BackSpace BackSpace BackSpace BackSpace"), 0);
    ASSERT_EQ(driverCommand("xdotool type --window " + w + " --delay 50 4321"), 0);
    ASSERT_NE(awaitDriverLine(run, "text timeout 4321\n", 30), "") << TempDir::read(run.outFile);
    ASSERT_EQ(driverCommand("xdotool key --window " + w + " Return"), 0);
    // The dialog is back where the keypad lifted it from once the keypad is gone: Ok is where it was said.
    ASSERT_NE(awaitDriverLine(run, "gone ready timeout\n", 30), "") << TempDir::read(run.outFile);
    ASSERT_NE(awaitDriverLine(run, "keyboard hidden\n", 30), "") << TempDir::read(run.outFile);
    ASSERT_EQ(lastDriverPlace(run, "Ok "), ok) << "the dialog stays lifted\n" << TempDir::read(run.outFile);
    ASSERT_EQ(clickWindow(window, ok.first, ok.second, kQuickTap), 0);

    EXPECT_FALSE(awaitDriverLine(run, "ok", 20).empty()) << TempDir::read(run.outFile);
    EXPECT_EQ(awaitDriverLine(run, "timeout ", 10), "timeout 4321") << TempDir::read(run.outFile);
    EXPECT_EQ(waitFor(run, 30), 0) << "the scene ends by itself";
}
