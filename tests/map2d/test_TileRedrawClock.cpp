// The tile redraw times its slices with a clock of its own that finishes the
// driver's queued drawing (run under Xvfb): once a redraw frame is over, the
// passes read the map's clock again, and the redraw still spreads over
// frames and completes.
#include "ContractFixtures.h"
#include "PlaceholderKinds.h"

#include "MapPixelTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TileRedrawClockTest : public MapPixelTest {
protected:
    void SetUp() override {
        MapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kinds = std::make_unique<PlaceholderKinds>(context);
        for (int id = 1; id <= 20; ++id) source.addElement(id, 10.8 + 0.02 * id, 47.0);
        std::vector<std::pair<int, int>> leaf;
        for (int id = 1; id <= 20; ++id) leaf.push_back({id, 3});
        source.addLeaf(leaf);
    }
    void TearDown() override {
        map.reset();
        kinds.reset();
        MapPixelTest::TearDown();
    }
    void frame() { renderFrame([&] { map->render({0, 0, int(frameWidth), int(frameHeight)}); }, map->getPageColour()); }

    map2dtest::FakeSource source;
    std::unique_ptr<PlaceholderKinds> kinds;
};

TEST_F(TileRedrawClockTest, PassesAfterARedrawFrameReadTheMapsClock) {
    createMap(&source, true, 0.5);
    // Every reading takes 10 ms: a redraw frame of 30 ms holds a few elements.
    int reads = 0;
    double now = 0.0;
    map->setClock([&] {
        ++reads;
        return now += 0.01;
    });
    frame();
    ASSERT_TRUE(map->isDrawingIntoTiles());
    ASSERT_TRUE(map->isRedrawingTiles()) << "the redraw is spread over frames";
    // Direct drawing runs its pass on the contract's clock: it must be the map's again.
    Map2D::Options direct = map->getOptions();
    direct.useRTT = false;
    map->setOptions(direct);
    reads = 0;
    frame();
    EXPECT_FALSE(map->isDrawingIntoTiles());
    EXPECT_GT(reads, 0) << "the direct pass read the map's clock";
    // And back to tiles: the redraw starts again and completes over frames.
    direct.useRTT = true;
    map->setOptions(direct);
    int frames = 0;
    do {
        frame();
        ++frames;
    } while (map->isRedrawingTiles() && frames < 100);
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(map->isRedrawingTiles());
}

} // namespace
