// Marks and airports driven by the 2D map's own passes on the null driver,
// from a chart store holding them as the pilot's own elements: what the
// pre-tests reject is neither labelled nor selectable, each element is
// labelled once per redraw, and a frame leaves the drawer's tint, material
// type and anti-aliasing value as it found them.
#include "chart/render/AirportFixtures.h"
#include "map2d/MapRendererTest.h"

#include "chart/elements/MarkElement.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "gui/draw/Drawer2D.h"
#include "chart/render/PlanTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class RenderersOnTheMapTest : public rendertest::MapRendererTest {
protected:
    void SetUp() override {
        MapRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(home.path("charts"));
        ChartStoreSetup setup;
        setup.home = home.path("charts");
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
        MarkElement mark;
        mark.name = "Picnic";
        mark.position = {11.03, 47.02};
        markId = store->saveCustomChartElement(mark, 0);
        auto open = rendertest::airport({rendertest::runway(Runway::SOLID, 90, 3000)}, "EDAA", "Open");
        open->position = {10.95, 46.98};
        openId = store->saveCustomChartElement(*open, 0);
        auto closed = rendertest::airport({rendertest::runway(Runway::SOLID, 90, 3000)}, "EDPP", "Private");
        closed->position = {11.05, 46.97};
        closed->isPrivate = true;
        privateId = store->saveCustomChartElement(*closed, 0);
        ASSERT_TRUE(markId < 0 && openId < 0 && privateId < 0);
        setPosition(11.0, 47.0);
        show(true);
    }
    void TearDown() override {
        map.reset();
        store.reset();
        MapRendererTest::TearDown();
    }
    void show(bool marks) {
        useMap({{"marks", marks ? "1" : "0"}, {"useRTT", "0"}}, 0.1);
        map->setChartSource(*store);
        frame();
    }
    int labelsWith(const std::wstring& part) {
        std::vector<std::wstring> texts = labelTexts();
        return int(std::count_if(texts.begin(), texts.end(),
                                 [&](const std::wstring& t) { return t.find(part) != std::wstring::npos; }));
    }
    bool selects(int id, const ChartPosition& at) {
        map->selectAt(screen(at));
        const std::vector<int>& list = map->getSelectionList();
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
    int markId = 0, openId = 0, privateId = 0;
};

TEST_F(RenderersOnTheMapTest, LabelledOnceAndOnlyWhatPassesThePreTest) {
    ASSERT_LT(map->currentDegAreaOverScreenArea, 0.21) << "names are shown at this zoom";
    EXPECT_EQ(labelsWith(L"Picnic"), 1);
    EXPECT_EQ(labelsWith(L"EDAA"), 1);
    EXPECT_EQ(labelsWith(L"EDPP"), 0) << "private fields are hidden with the option off";
    EXPECT_TRUE(selects(markId, store->getChartElement(markId)->getPosition()));
    EXPECT_TRUE(selects(openId, store->getChartElement(openId)->getPosition()));
    EXPECT_FALSE(selects(privateId, store->getChartElement(privateId)->getPosition()));

    show(false);
    EXPECT_EQ(labelsWith(L"Picnic"), 0);
    EXPECT_FALSE(selects(markId, store->getChartElement(markId)->getPosition()));
}

TEST_F(RenderersOnTheMapTest, AFrameLeavesTheDrawerAsItFoundIt) {
    Drawer2D* drawer = context->getDrawer();
    irr::video::E_MATERIAL_TYPE material = drawer->getMaterialType();
    float aa = drawer->getDefaultPolygonAAValue();
    // A target with centre lines and a light theme on top of the dark one.
    setPlanTarget(context->procedureManager(), openId, true);
    for (auto style : {IChartElementRenderer::STYLE_DARK, IChartElementRenderer::STYLE_LIGHT}) {
        context->setStyle2D(style);
        frame();
        for (irr::u32 corner = 0; corner < 4; ++corner) EXPECT_EQ(drawer->getColor(corner), irr::video::SColor(0xffffffff));
        EXPECT_EQ(drawer->getMaterialType(), material);
        EXPECT_EQ(drawer->getDefaultPolygonAAValue(), aa);
    }
    setPlanTarget(context->procedureManager(), openId, false);
}

} // namespace
