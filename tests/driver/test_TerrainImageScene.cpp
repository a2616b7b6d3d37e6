// The terrain image scene over the imported demo tile, read back from its
// window: valley and ridge differ, and the warning colours appear where the
// terrain reaches within the band below the reference altitude and nowhere
// far below it. Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24").
#include "DriverTestSupport.h"
#include "support/WindowClicks.h"
#include "support/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>
#include <irrlicht/SColor.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class TerrainImageSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 10);
        }
        if (display) XCloseDisplay(display);
    }
    Display* display = nullptr;
    TempDir dir;
    ProgramRun run;
};

// Warning colours: the band's red addition over a quarter of the base, never the blue of grey or water.
bool warningColoured(const irr::video::SColor& c) { return c.getRed() >= 130 && c.getBlue() <= 60; }

TEST_F(TerrainImageSceneTest, ValleyRidgeAndWarningBandShow) {
    const std::string folder = dir.path("Terrain");
    std::filesystem::create_directories(folder);
    const std::string tile = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/N47E011.hgt.gz";
    ASSERT_EQ(driverCommand(std::string(QUARVEN_TERRAIN_TOOL) + " import " + tile + " " + folder + " > /dev/null"), 0);
    // The Inn valley at Innsbruck and the ridges north and south of it; reference 2200 m. The
    // image's pixels per km² reach the imported leaf's grid without the coarser levels.
    run = start(QUARVEN_TEST_DRIVER,
                {"--size", "400", "300", "TerrainImage", folder, "11.25", "47.35", "11.55", "47.2", "2200"},
                {{"LP_NUM_THREADS", "0"}}, dir);
    unsigned w = 0, h = 0;
    float lowest = 0, average = 0, highest = 0, reference = 0;
    const std::string line = awaitDriverLine(run, "image ");
    ASSERT_EQ(std::sscanf(line.c_str(), "image %u %u %f %f %f %f", &w, &h, &lowest, &average, &highest, &reference), 6)
        << TempDir::read(run.errFile);
    EXPECT_LT(lowest, 700.0f) << "the valley floor";
    EXPECT_GT(highest, 2300.0f) << "the ridges";
    const std::string heightFile = awaitDriverLine(run, "heights ").substr(8);
    std::string found;
    ASSERT_EQ(driverCommand("xdotool search --sync --name '^Quarven test driver: TerrainImage$' | head -n 1", &found), 0);
    const Window window = std::stoul(found);
    XRaiseWindow(display, window);

    std::vector<int16_t> heights(size_t(w) * h);
    std::ifstream(heightFile, std::ios::binary).read(reinterpret_cast<char*>(heights.data()), heights.size() * 2);
    // The window read back from the X server once the scene shows its picture.
    std::vector<irr::video::SColor> pixels;
    ASSERT_TRUE(awaitCondition(
        [&] {
            const std::vector<uint32_t> shown = windowPixels(display, window, 0, 0, int(w), int(h));
            if (shown.empty()) return false;
            pixels.clear();
            bool drawn = false;
            for (const uint32_t p : shown) {
                pixels.emplace_back(255, (p >> 16) & 255, (p >> 8) & 255, p & 255);
                drawn = drawn || p != 0;
            }
            return drawn;
        },
        30))
        << "the scene drew nothing";
    const auto pixel = [&](size_t i) { return pixels[i]; };

    size_t lowAt = 0, highAt = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] < heights[lowAt]) lowAt = i;
        if (heights[i] > heights[highAt]) highAt = i;
    }
    const irr::video::SColor valley = pixel(lowAt);
    const irr::video::SColor ridge = pixel(highAt);
    EXPECT_GT(std::abs(int(valley.getRed()) - int(ridge.getRed())) + std::abs(int(valley.getGreen()) - int(ridge.getGreen())) +
                  std::abs(int(valley.getBlue()) - int(ridge.getBlue())),
              120)
        << "valley and ridge look alike";
    EXPECT_FALSE(warningColoured(valley));
    EXPECT_TRUE(warningColoured(ridge)) << "terrain above the reference altitude is red";

    int inBand = 0, inBandWarning = 0, farBelow = 0, farBelowWarning = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        const float clearance = reference - heights[i];
        const bool warning = warningColoured(pixel(i));
        if (clearance <= 175.0f) {
            ++inBand;
            inBandWarning += warning;
        } else if (clearance > 400.0f) {
            ++farBelow;
            farBelowWarning += warning;
        }
    }
    ASSERT_GT(inBand, 100);
    ASSERT_GT(farBelow, 1000);
    EXPECT_GE(inBandWarning, inBand * 95 / 100) << "band pixels without warning colours";
    EXPECT_LE(farBelowWarning, farBelow / 100) << "warning colours far below the reference altitude";
}

} // namespace
