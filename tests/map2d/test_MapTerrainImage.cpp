// The map's terrain image over a running terrain manager: asked for when the
// view or "terrainEnable" changes, one request outstanding at a time, the
// newest answer kept as a texture, and withdrawn before the images go.
#include "map2d/MapTerrainImage.h"

#include <gtest/gtest.h>

#include "terrain/TerrainImage.h"
#include "terrain/TerrainThreadFixture.h"

namespace {

class MapTerrainImageTest : public TerrainThreadTest {
protected:
    void SetUp() override {
        TerrainThreadTest::SetUp();
        if (HasFatalFailure()) return;
        image = std::make_unique<MapTerrainImage>(&panel, host.device->getVideoDriver());
        // The core's host hands answers to the panel that asked.
        host.onImage = [this](const void* who) {
            ASSERT_EQ(who, &panel);
            const TerrainImageResult& r = host.images.back().second;
            lastSize = r.image->getDimension();
            // The null driver's textures have no size of their own: the words are checked here.
            lastCentreWord = r.image->getPixel(lastSize.Width / 2, lastSize.Height / 2).color;
            image->onResult(r.northWest, r.southEast, r.image, r.wholeImageUndefined, r.lowest, r.average, r.highest);
        };
        start();
    }
    void TearDown() override {
        if (image) image->release(manager.get());
        image.reset();
        TerrainThreadTest::TearDown();
    }
    // One frame of the map: the update, then the manager's hand-over.
    void mapFrame(const MapTerrainImage::Area& area, bool enabled = true) {
        image->update(manager.get(), area, enabled, now);
        handOver();
    }
    bool answered(size_t count, const MapTerrainImage::Area& area, bool enabled = true) {
        return eventually([&] {
            mapFrame(area, enabled);
            return host.images.size() >= count;
        });
    }

    int panel = 0;
    irr::core::dimension2du lastSize;
    uint32_t lastCentreWord = 0;
    std::unique_ptr<MapTerrainImage> image;
    const MapTerrainImage::Area valley{10.4, 47.6, 10.6, 47.4, 640, 360};
};

TEST_F(MapTerrainImageTest, AsksWhenTheViewChangesAndKeepsTheNewestAnswer) {
    ASSERT_TRUE(answered(1, valley));
    EXPECT_EQ(host.images[0].second.northWest.longitude, 10.4);
    EXPECT_EQ(host.images[0].second.southEast.latitude, 47.4);
    ASSERT_NE(image->getTexture(), nullptr);
    EXPECT_EQ(lastSize, irr::core::dimension2du(320, 180));
    EXPECT_EQ(lastCentreWord, terrainimage::packPixel(128, 128, terrainimage::encodeHeight(kValleyFloor)));
    EXPECT_FALSE(image->getTexture()->hasMipMaps());
    EXPECT_FALSE(image->isWholeImageUndefined());
    EXPECT_FLOAT_EQ(image->getHighest(), kValleyFloor);
    // The same view again asks nothing.
    for (int i = 0; i < 5; ++i) mapFrame(valley);
    EXPECT_EQ(host.images.size(), 1u);
    EXPECT_EQ(manager->requestsInWork(&panel), 0);

    // Views changing every frame: one request outstanding at a time, the last view asked for in the end.
    irr::video::ITexture* first = image->getTexture();
    MapTerrainImage::Area moving = valley;
    for (int i = 0; i < 20; ++i) {
        moving.west += 0.001, moving.east += 0.001;
        image->update(manager.get(), moving, true, now);
        EXPECT_LE(manager->requestsInWork(&panel), 1);
        if (i % 4 == 0) handOver();
    }
    ASSERT_TRUE(eventually([&] {
        mapFrame(moving);
        return !host.images.empty() && host.images.back().second.northWest.longitude == moving.west &&
               !image->isOutstanding();
    }));
    EXPECT_NE(image->getTexture(), first);
    // The big panel's image is capped.
    ASSERT_TRUE(answered(host.images.size() + 1, {10.4, 47.6, 10.6, 47.4, 4000, 3000}));
    EXPECT_EQ(lastSize, irr::core::dimension2du(512, 512));
}

TEST_F(MapTerrainImageTest, TerrainDisabledDropsTheTextureAndAsksNothing) {
    ASSERT_TRUE(answered(1, valley));
    mapFrame(valley, false);
    EXPECT_EQ(image->getTexture(), nullptr);
    for (int i = 0; i < 4; ++i) mapFrame({10.0, 48.0, 11.0, 47.0, 640, 360}, false);
    EXPECT_EQ(host.images.size(), 1u);
    // Enabled again, the same view is asked for again.
    ASSERT_TRUE(answered(2, valley));
    EXPECT_NE(image->getTexture(), nullptr);
}

TEST_F(MapTerrainImageTest, ReleaseWithdrawsOutstandingRequests) {
    image->update(manager.get(), valley, true, now);
    handOver();
    ASSERT_TRUE(image->isOutstanding());
    image->release(manager.get());
    EXPECT_EQ(manager->requestsInWork(&panel), 0);
    EXPECT_EQ(image->getTexture(), nullptr);
    for (int i = 0; i < 4; ++i) handOver();
    EXPECT_TRUE(host.images.empty());
    // A manager that is gone is not called; its images are dropped.
    image->update(manager.get(), valley, true, now);
    image->release(nullptr);
    EXPECT_FALSE(image->isOutstanding());
}

TEST(MapTerrainImageSamplingTest, PackedWordsAreSampledNearest) {
    irr::video::SMaterialLayer layer;
    layer.BilinearFilter = layer.TrilinearFilter = true;
    layer.AnisotropicFilter = 8;
    MapTerrainImage::applySampling(layer);
    EXPECT_FALSE(layer.BilinearFilter);
    EXPECT_FALSE(layer.TrilinearFilter);
    EXPECT_EQ(layer.AnisotropicFilter, 0);
    struct Row {
        int panel, side;
    } const rows[] = {{0, 2}, {3, 2}, {640, 320}, {1024, 512}, {5000, 512}};
    for (const Row& r : rows) EXPECT_EQ(MapTerrainImage::imageSide(r.panel), r.side) << r.panel;
}

} // namespace
