// Places and obstacles driven by the 2D map's own passes on the null driver,
// from a chart store holding them as the pilot's own elements: the context's
// table holds their renderers, a place is labelled once and a tap lists it
// last, an obstacle far below the aircraft is neither queued nor selectable,
// and a climb out of the clearance limit takes the near one off the map.
#include "chart/render/OwnElementStore.h"
#include "map2d/MapRendererTest.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/render/POIRenderer.h"
#include "core/Context.h"

#include <gtest/gtest.h>

#include <algorithm>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PlacesAndObstaclesOnTheMap {

namespace {

constexpr double kFoot = 0.3048;

class PlacesAndObstaclesOnTheMapTest : public rendertest::MapRendererTest {
protected:
    void SetUp() override {
        MapRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        own = std::make_unique<rendertest::OwnElementStore>(home.path("charts"));
        store = own->get();
        POIElement town;
        town.poiType = POIElement::TOWN;
        town.name = "Hall in Tirol";
        town.position = {11.03, 47.02};
        townId = store->saveCustomChartElement(town, 0);
        ObstructionElement near, far;
        near.position = {10.97, 46.99};
        near.msl = 3000, near.agl = 400;
        nearId = store->saveCustomChartElement(near, 0);
        far.position = {11.02, 46.98};
        far.msl = 500, far.agl = 400;
        farId = store->saveCustomChartElement(far, 0);
        ASSERT_TRUE(townId < 0 && nearId < 0 && farId < 0);
        setPosition(11.0, 47.0);
        setValue(ISensorData::ALTITUDE, 3500 * kFoot);
        show();
    }
    void TearDown() override {
        map.reset();
        own.reset();
        MapRendererTest::TearDown();
    }
    void show() {
        useMap({{"useRTT", "0"}}, 0.1);
        map->setChartSource(*store);
        frame();
    }
    // A pixel above the position, on the symbol that stands on it.
    std::vector<int> tapped(int id) { return tappedOn(*store, id, {0, -1}); }
    bool selects(int id) { return selectsOn(*store, id, {0, -1}); }

    std::unique_ptr<rendertest::OwnElementStore> own;
    ExtendedChart* store = nullptr;
    int townId = 0, nearId = 0, farId = 0;
};

TEST_F(PlacesAndObstaclesOnTheMapTest, TheContextsTableHoldsBothRenderers) {
    EXPECT_NE(dynamic_cast<ObstructionRenderer*>(context->getChartElementRenderer()[2]), nullptr);
    EXPECT_NE(dynamic_cast<POIRenderer*>(context->getChartElementRenderer()[9]), nullptr);
}

TEST_F(PlacesAndObstaclesOnTheMapTest, PlaceLabelledOnceObstaclesByClearance) {
    ASSERT_LE(map->currentDegAreaOverScreenArea, 0.225) << "towns are drawn at this zoom";
    std::vector<std::wstring> texts = labelTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::wstring(L"Hall in Tirol")), 1);
    EXPECT_TRUE(selects(townId));
    EXPECT_TRUE(selects(nearId));
    EXPECT_FALSE(selects(farId)) << "3000 ft below the aircraft";

    // Climbing to 1101 ft above the near obstacle's top takes it off the map too.
    setValue(ISensorData::ALTITUDE, 4101 * kFoot);
    show();
    EXPECT_FALSE(selects(nearId));
    EXPECT_TRUE(selects(townId));
}

TEST_F(PlacesAndObstaclesOnTheMapTest, ObstacleListedBeforeThePlaceUnderTheSameTap) {
    // Move the town onto the near obstacle: the obstacle's select priority 399 lists it first.
    POIElement moved = *static_cast<POIElement*>(store->getChartElement(townId));
    moved.position = store->getChartElement(nearId)->getPosition();
    int movedId = store->saveCustomChartElement(moved, 0);
    show();
    std::vector<int> list = tapped(nearId);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], nearId);
    EXPECT_EQ(list.back(), movedId);
}

} // namespace

}  // namespace test_PlacesAndObstaclesOnTheMap
