// Map tiles on an OpenGL window: solid-colour PNG tiles written through the
// engine into a temporary images folder, drawn through the texture cache and
// the background loader, probed at tile borders, at strip edges of a high
// latitude, where a parent stands in, and with no background.
#include "map2d/MapTileLayer.h"

#include "chart/store/TextureCache.h"
#include "gui/draw/ConcurrentImageLoader.h"
#include "map2d/MapTiles.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace irr;
using namespace maptiles;

namespace {

const video::SColor kClear(255, 0, 0, 0);
const video::SColor kRed(255, 255, 0, 0), kGreen(255, 0, 255, 0), kBlue(255, 0, 0, 255),
    kYellow(255, 255, 255, 0), kWhite(255, 255, 255, 255);

class MapTilePixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (!device) return;
        loader = std::make_unique<ConcurrentImageLoader>(device);
    }
    void TearDown() override {
        cache.reset(); // removes its textures while the driver lives
        loader.reset();
        GLDeviceTest::TearDown();
    }

    // Writes the tile as a PNG whose texel (x, y) is texel(x, y).
    void writeTile(int z, int x, int y, const std::function<video::SColor(u32, u32)>& texel) {
        const std::string folder = dir.path("Images/tiles/" + std::to_string(z) + "/" + std::to_string(x));
        std::filesystem::create_directories(folder);
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(256, 256));
        for (u32 ty = 0; ty < 256; ++ty)
            for (u32 tx = 0; tx < 256; ++tx) image->setPixel(tx, ty, texel(tx, ty));
        ASSERT_TRUE(driver->writeImageToFile(image, (folder + "/" + std::to_string(y) + ".png").c_str()));
        image->drop();
    }
    void writeSolid(int z, int x, int y, video::SColor c) {
        writeTile(z, x, y, [c](u32, u32) { return c; });
    }

    // Scans the folder, then draws frames until no tile is loading any more; the last one is read back.
    // viewportOnPanel: the caller narrowed the viewport to the panel, as the map does.
    void drawSettled(const MapTileView& view, bool viewportOnPanel = false) {
        std::shared_ptr<const MapTileIndex> index;
        std::atomic<bool> cancel{false};
        ASSERT_EQ(MapTileIndex::scan(dir.path("Images/tiles"), cancel, nullptr, nullptr, index),
                  MapTileIndex::ScanResult::OK);
        LayerSources s;
        s.driver = driver;
        s.loader = loader.get();
        s.cache = cache.get();
        s.index = index;
        s.tilesFolder = dir.path("Images/tiles/");
        s.log = [this](const std::string& line) { logLines.push_back(line); };
        for (int frame = 0; frame < 400; ++frame) {
            renderFrame(
                [&] {
                    if (viewportOnPanel) driver->setViewPort(view.panel);
                    drawTileLayer(s, view);
                    if (viewportOnPanel) {
                        EXPECT_EQ(driver->getViewPort(), view.panel) << "given back";
                    }
                },
                kClear);
            if (frame > 0 && cache->loadingCount() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loader->update();
        }
        FAIL() << "tiles still loading";
    }

    // The vertical edge at column x on row y: left of it `left`, right of it `right`, within one pixel.
    void expectColumnEdge(int x, int y, video::SColor left, video::SColor right) {
        EXPECT_TRUE(colorNear(pixel(x - 2, y), left)) << "left of x " << x << " on row " << y;
        EXPECT_TRUE(colorNear(pixel(x + 1, y), right)) << "right of x " << x << " on row " << y;
    }
    void expectRowEdge(int x, int y, video::SColor above, video::SColor below) {
        EXPECT_TRUE(colorNear(pixel(x, y - 2), above)) << "above y " << y << " in column " << x;
        EXPECT_TRUE(colorNear(pixel(x, y + 1), below)) << "below y " << y << " in column " << x;
    }

    TempDir dir;
    std::unique_ptr<ConcurrentImageLoader> loader;
    std::unique_ptr<TextureCache> cache = std::make_unique<TextureCache>(80);
    std::vector<std::string> logLines;
};

int rowOf(double lat, double north, double south, int height) {
    return static_cast<int>(std::lround((north - lat) / (north - south) * height));
}

} // namespace

TEST_F(MapTilePixelTest, TileBordersAtTwoZoomLevelsAndNothingOutsideThePanel) {
    writeSolid(1, 0, 0, kRed);
    writeSolid(1, 1, 0, kGreen);
    writeSolid(1, 0, 1, kBlue);
    writeSolid(1, 1, 1, kYellow);
    writeSolid(3, 4, 1, kRed);
    writeSolid(3, 5, 1, kGreen);
    writeSolid(3, 4, 2, kBlue);
    writeSolid(3, 5, 2, kYellow);

    // The world, 1.125 degrees a pixel: level 1 (0.70 a tile pixel) beats level 3 (0.18).
    drawSettled(MapTileView{-180, 180, 80, -80, core::recti(0, 0, 320, 240), 0});
    expectColumnEdge(160, 60, kRed, kGreen);
    expectColumnEdge(160, 180, kBlue, kYellow);
    expectRowEdge(80, 120, kRed, kBlue);
    expectRowEdge(240, 120, kGreen, kYellow);

    // 22.5..67.5 E: level 3; its column border is 45 E, its row border 66.51 N.
    const int border = rowOf(tileLatitude(2, 3), 75, 55, 240);
    drawSettled(MapTileView{22.5, 67.5, 75, 55, core::recti(0, 0, 320, 240), 1});
    expectColumnEdge(160, border / 2, kRed, kGreen);
    expectColumnEdge(160, (border + 240) / 2, kBlue, kYellow);
    expectRowEdge(80, border, kRed, kBlue);
    expectRowEdge(240, border, kGreen, kYellow);

    // Drawn into a panel whose viewport the caller set: in screen coordinates, nothing outside it.
    drawSettled(MapTileView{-180, 180, 80, -80, core::recti(40, 30, 280, 210), 0}, true);
    EXPECT_TRUE(colorNear(pixel(20, 20), kClear));
    EXPECT_TRUE(colorNear(pixel(300, 220), kClear));
    EXPECT_TRUE(colorNear(pixel(100, 60), kRed));
    expectColumnEdge(160, 60, kRed, kGreen);
    expectRowEdge(200, 120, kGreen, kYellow);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(MapTilePixelTest, StripEdgesFollowTheMercatorBoundsAtAHighLatitude) {
    // Eight bands of 32 texels, one per strip, in two tiles of a column: 85.05..79.17..66.51 N.
    const video::SColor bands[] = {kRed,   kGreen, kBlue, kYellow, kWhite, video::SColor(255, 255, 0, 255),
                                   video::SColor(255, 0, 255, 255), video::SColor(255, 128, 128, 128)};
    for (int y = 0; y < 2; ++y) writeTile(3, 4, y, [&](u32, u32 ty) { return bands[ty / 32]; });
    const double north = 85.0, south = 68.0;
    drawSettled(MapTileView{0, 45, north, south, core::recti(0, 0, 320, 240), 0});
    int checked = 0;
    for (int y = 0; y < 2; ++y) {
        for (int i = 1; i < 8; ++i) {
            const int edge = rowOf(tileLatitude(y + i / 8.0, 3), north, south, 240);
            if (edge < 3 || edge > 237) continue;
            SCOPED_TRACE(testing::Message() << "row " << y << " strip " << i);
            expectRowEdge(100, edge, bands[i - 1], bands[i]);
            ++checked;
        }
        // The tile border itself: the last band above the first.
        const int border = rowOf(tileLatitude(1, 3), north, south, 240);
        if (y == 0) expectRowEdge(200, border, bands[7], bands[0]);
    }
    EXPECT_GE(checked, 8);
}

TEST_F(MapTilePixelTest, MissingOrUndecodableTilesShowTheirParentsQuarter) {
    writeTile(0, 0, 0, [](u32 x, u32 y) { return y < 128 ? (x < 128 ? kRed : kGreen) : (x < 128 ? kBlue : kYellow); });
    writeSolid(1, 0, 0, kWhite);
    dir.write("Images/tiles/1/1/1.png", "not a picture");
    // 0.56 degrees a pixel: level 1 (0.70 a tile pixel) beats level 0 (1.41).
    drawSettled(MapTileView{-90, 90, 80, -80, core::recti(0, 0, 320, 240), 0});
    EXPECT_TRUE(colorNear(pixel(80, 60), kWhite)) << "the tile itself";
    EXPECT_TRUE(colorNear(pixel(240, 60), kGreen)) << "1/1/0 is missing: the parent's top right quarter";
    EXPECT_TRUE(colorNear(pixel(80, 180), kBlue)) << "1/0/1 is missing: bottom left";
    EXPECT_TRUE(colorNear(pixel(240, 180), kYellow)) << "1/1/1 does not decode: bottom right";
    expectColumnEdge(160, 60, kWhite, kGreen);
    expectRowEdge(240, 120, kGreen, kYellow);
    ASSERT_EQ(logLines.size(), 1u) << "one line for the file, not one a frame";
    EXPECT_NE(logLines[0].find("1/1/1.png"), std::string::npos);
}

TEST_F(MapTilePixelTest, BackgroundNoneDrawsNoTileAndLoadsNone) {
    writeSolid(1, 0, 0, kRed);
    writeSolid(1, 1, 0, kRed);
    drawSettled(MapTileView{-180, 180, 80, -80, core::recti(0, 0, 320, 240), kBgTypeNone});
    EXPECT_EQ(countPixels(0, 0, 320, 240, [](video::SColor c) { return !colorNear(c, kClear); }), 0);
    EXPECT_EQ(cache->size(), 0u);
}
