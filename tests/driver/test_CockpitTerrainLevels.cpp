// The terrain level update at a real cockpit start: with the demo's five
// Alpine tiles just imported ("dirty" = 1), the test driver's "Cockpit" scene
// shows the update's progress window before the cockpit; a real click on its
// Cancel (xdotool) lets the cockpit start with the flag still set, and the
// next start runs the update to its end and clears it.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24"), xdotool and ImageMagick.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

class CockpitTerrainLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedFolder(dir, "");
        ASSERT_TRUE(writeDemoPage(dir, freeUdpPort()));
        std::filesystem::create_directories(terrain());
        std::string tiles;
        for (const char* t : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"})
            tiles += " " + std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/" + t + ".hgt.gz";
        ASSERT_EQ(driverCommand(std::string(QUARVEN_TERRAIN_TOOL) + " import" + tiles + " " + terrain() + " > /dev/null"), 0);
        ASSERT_EQ(dirty(), "1");
    }
    void TearDown() override { stop(); }

    std::string terrain() const { return dir.path(".Quarven/Terrain"); }
    std::string dirty() const { return IniFile(terrain() + "/dirty.ini").get("", "dirty"); }
    void launch() {
        run = start(QUARVEN_TEST_DRIVER,
                    {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "110", "Cockpit"},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}},
                    dir);
    }
    void stop() {
        if (run.pid <= 0) return;
        kill(run.pid, SIGTERM);
        waitFor(run, 20);
        run.pid = 0;
    }

    TempDir dir;
    ProgramRun run;
};

TEST_F(CockpitTerrainLevelsTest, CancelLetsTheCockpitStartWithTheFlagSetAndTheNextStartFinishes) {
    launch();
    ASSERT_NE(awaitDriverLine(run, "Terrain dirty flag found...", 90), "") << TempDir::read(run.errFile);
    ASSERT_NE(awaitDriverLine(run, "nodeCounter: ", 30), "");
    // The window as the pilot sees it, once it is drawn: its Cancel button, grey on black, at the middle of
    // the lower quarter.
    const std::string picture = dir.path("progress.png");
    double brightness = 0.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (brightness <= 0.15 && std::chrono::steady_clock::now() < deadline) {
        std::string mean;
        ASSERT_EQ(driverCommand("import -window root 'png:" + picture + "' && convert '" + picture +
                                    "' -crop 300x30+490+545 -colorspace Gray -format '%[fx:mean]' info:",
                                &mean),
                  0);
        brightness = std::stod(mean);
    }
    ASSERT_GT(brightness, 0.15) << "no Cancel button in " << picture;
    ASSERT_EQ(driverCommand("xdotool mousemove 640 560 click 1"), 0);
    EXPECT_NE(awaitDriverLine(run, "Terrain level update stopped", 30), "") << "the click came after the update's end";
    ASSERT_NE(awaitDriverLine(run, "map buttons hidden", 90), "") << "the cockpit starts after the cancel";
    EXPECT_EQ(dirty(), "1");
    stop();

    launch();
    EXPECT_NE(awaitDriverLine(run, "Terrain level update finished", 120), "") << TempDir::read(run.errFile);
    ASSERT_NE(awaitDriverLine(run, "map buttons hidden", 90), "");
    EXPECT_EQ(dirty(), "0");
}

} // namespace
