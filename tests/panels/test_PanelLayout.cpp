#include "PanelTestSupport.h"

#include "chart/store/ExtendedChart.h"

#include <algorithm>
#include <cstdio>
#include <map>

using irr::core::rect;

// 1280 x 720: recommended button height 47, so the landscape panel band runs from 0 to 673.
TEST_F(PanelShellTest, LandscapeRectanglesMapTheFractionsIntoThePanelBand) {
    ASSERT_EQ(context->getRecommendedButtonHeight(), 47);
    addKinds(2);
    load(layoutText({{0, 0, false, 0, 0, 0.5, 1},
                     {1, 0, false, 0.5, 0, 1, 0.5},
                     {1, 1, false, 0.25, 0.5, 0.75, 0.75},
                     {0, 0, true, 0, 0, 1, 1}}));  // portrait: not loaded here
    ASSERT_EQ(pm->getPanels().size(), 3u);
    EXPECT_EQ(pm->getPanelBandTop(), 0);
    EXPECT_EQ(pm->getPanelBandBottom(), 673);
    const std::vector<rect<irr::s32>> expected = {{0, 0, 640, 673}, {640, 0, 1280, 336}, {320, 336, 960, 504}};
    EXPECT_EQ(pm->getPanelRectangles(), expected);
    EXPECT_EQ(pm->getPageCount(), 2);
    EXPECT_EQ(panel(0)->getName(), "A@P0");
    EXPECT_EQ(panel(2)->getName(), "B@P2");
    EXPECT_EQ(pm->getPanelPage(panel(2)), 1);
    EXPECT_EQ(panel(1)->factory, pm->getPanelFactories()[1]);
}

TEST_F(PanelShellTest, PortraitLoadsOnlyPortraitSectionsInsideItsBand) {
    stop();
    start(720, 1280);
    ASSERT_TRUE(context->isPortrait());
    const int b = context->getRecommendedButtonHeight();  // 47 as well
    addKinds(1);
    // Page 5 of the other orientation still counts for the page count.
    load(layoutText({{0, 5, false, 0, 0, 1, 1}, {0, 0, true, 0, 0, 1, 0.5}, {0, 1, true, 0, 0.5, 1, 1}}));
    ASSERT_EQ(pm->getPanels().size(), 2u);
    EXPECT_EQ(pm->getPageCount(), 6);
    EXPECT_EQ(pm->getPanelBandTop(), b);
    EXPECT_EQ(pm->getPanelBandBottom(), 1280 - b);
    const double band = 1280 - 2 * b;
    EXPECT_EQ(pm->getPanelRectangles()[0], rect<irr::s32>(0, b, 720, static_cast<int>(0.5 * band + b)));
    EXPECT_EQ(pm->getPanelRectangles()[1], rect<irr::s32>(0, static_cast<int>(0.5 * band + b), 720, 1280 - b));
    // The position in the panel list and the layout section number differ.
    EXPECT_EQ(pm->getPanelSectionNumber(panel(0)), 1);
    EXPECT_EQ(pm->getPanelSectionNumber(panel(1)), 2);
}

TEST_F(PanelShellTest, EdgesAreTruncatedNotRounded) {
    stop();
    start(1001, 600);
    addKinds(1);
    load(layoutText({{0, 0, false, 0.5, 0, 0.9999, 1}}));
    EXPECT_EQ(pm->getPanelRectangles()[0].UpperLeftCorner.X, 500);
    EXPECT_EQ(pm->getPanelRectangles()[0].LowerRightCorner.X, 1000);
}

TEST_F(PanelShellTest, NoSectionsGiveNoPanelsAndOnePage) {
    addKinds(1);
    for (const char* text : {"PanelCount = 0\n", "drawFPS = 1\n", "PanelCount = -3\n"}) {
        load(text);
        EXPECT_TRUE(pm->getPanels().empty()) << text;
        EXPECT_EQ(pm->getPageCount(), 1) << text;
        pm->unload();
    }
}

TEST_F(PanelShellTest, ASectionWithoutLayoutKeysGivesTheFirstKindWithAnEmptyRectangle) {
    addKinds(2);
    load("PanelCount = 1\n[P0]\nFactoryName = B\n");
    ASSERT_EQ(pm->getPanels().size(), 1u);
    EXPECT_EQ(panel(0)->getName(), "A@P0");
    EXPECT_EQ(pm->getPanelRectangles()[0], rect<irr::s32>(0, 0, 0, 0));
}

TEST_F(PanelShellTest, ACountBeyondTheExistingSectionsReadsThoseThatExistWithALogLine) {
    addKinds(2);
    // The sections decide, not the number: loading costs what the file holds.
    const struct {
        const char* count;
        size_t panels;
        bool logged;
    } cases[] = {{"1", 0, false}, {"2", 1, false}, {"3", 1, true}, {"2147483647", 1, true}, {"nan", 1, true},
                 {"-1", 1, true}};
    for (const auto& c : cases) {
        load(std::string("PanelCount = ") + c.count + "\n[P1]\nFactoryIndex = 1\nViewPortTX = 1\nViewPortTY = 1\n");
        ASSERT_EQ(pm->getPanels().size(), c.panels) << c.count;
        if (c.panels) {
            EXPECT_EQ(panel(0)->getName(), "B@P1") << c.count;
        }
        const std::string line = std::string("key \"PanelCount\": the value \"") + c.count + "\"";
        EXPECT_EQ(logText().find(line) != std::string::npos, c.logged) << c.count;
        pm->unload();
    }
}

TEST_F(PanelShellTest, AFactoryIndexOutsideTheRegistryIsLeftOutWithALogLine) {
    addKinds(2);
    load(layoutText({{0, 0, false, 0, 0, 1, 1},
                     {2, 3, false, 0, 0, 1, 1},
                     {-1, 0, false, 0, 0, 1, 1},
                     {1, 0, false, 0, 0, 1, 1}}));
    ASSERT_EQ(pm->getPanels().size(), 2u);
    EXPECT_EQ(panel(0)->getName(), "A@P0");
    EXPECT_EQ(panel(1)->getName(), "B@P3");
    EXPECT_EQ(pm->getPanelSectionNumber(panel(1)), 3);
    // The skipped section's page still counts.
    EXPECT_EQ(pm->getPageCount(), 4);
    const std::string log = logText();
    EXPECT_NE(log.find("P1: FactoryIndex 2 is no registered panel kind"), std::string::npos) << log;
    EXPECT_NE(log.find("P2: FactoryIndex -1 is no registered panel kind"), std::string::npos) << log;
    // The layout still draws and routes.
    take();
    pm->Render();
    EXPECT_EQ(take(), (CallLog{"A@P0 render 0,0,1280,673", "B@P3 render 0,0,1280,673", "A@P0 top 1", "B@P3 top 1"}));
}

TEST_F(PanelShellTest, OverlapListsHoldLaterPanelsOfThePageSortedByLeftEdge) {
    addKinds(1);
    load(layoutText({
        {0, 0, false, 0, 0, 1, 1},          // 0: the base
        {0, 0, false, 0.5, 0.1, 0.75, 0.2},  // 1: on the base
        {0, 0, false, 0.25, 0.1, 0.5, 0.2},  // 2: on the base, touches 1 only at an edge
        {0, 1, false, 0, 0, 1, 1},          // 3: another page
        {0, 0, false, 0.9, 0.9, 1, 1},      // 4: on the base
    }));
    const auto& base = pm->getOverlapList(panel(0));
    const std::vector<rect<irr::s32>> expected = {pm->getPanelRectangles()[2], pm->getPanelRectangles()[1],
                                                  pm->getPanelRectangles()[4]};
    EXPECT_EQ(base, expected);
    EXPECT_TRUE(pm->getOverlapList(panel(1)).empty());  // 2 only touches it; 0 came before it
    EXPECT_TRUE(pm->getOverlapList(panel(2)).empty());
    EXPECT_TRUE(pm->getOverlapList(panel(3)).empty());
}

TEST_F(PanelShellTest, OverlapFreeRangeKeepsTheLargerPartBesideTheCover) {
    addKinds(1);
    // Base 0..673; a cover at the top (rows 0..67) on the left half, one at the bottom on the right half.
    load(layoutText({{0, 0, false, 0, 0, 1, 1}, {0, 0, false, 0, 0, 0.5, 0.1}, {0, 0, false, 0.5, 0.9, 1, 1}}));
    const struct {
        int x, top, bottom;
    } cases[] = {{100, 67, 673}, {1000, 0, 605}, {640, 673, 673}};  // at 640 both covers count
    for (const auto& c : cases) {
        int top = -1, bottom = -1;
        pm->getYOverlapFreeBoundaries(top, bottom, panel(0), c.x);
        EXPECT_EQ(top, c.top) << c.x;
        EXPECT_EQ(bottom, c.bottom) << c.x;
    }
    int top = -1, bottom = -1;
    pm->getYOverlapFreeBoundaries(top, bottom, panel(1), 100);  // nothing later covers it
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 67);
}

TEST_F(PanelShellTest, GeneralKeysOfTheLayout) {
    addKinds(1);
    const struct {
        const char* general;
        int detail;
        bool fps, disabled;
    } cases[] = {
        {"terrainDetailLevel = HIGH\ndrawFPS = 1", 2, true, false},
        {"terrainDetailLevel = MEDIUM\nmessagesDisabled = 7", 1, false, true},
        {"terrainDetailLevel = high\ndrawFPS = x", 0, false, false},
    };
    for (const auto& c : cases) {
        messages->setSuppressed(true);
        load(layoutText({}, c.general));
        EXPECT_EQ(pm->getViewState().terrainDetailLevel, c.detail) << c.general;
        EXPECT_EQ(pm->drawFPS, c.fps) << c.general;
        EXPECT_EQ(messages->isDisabled(), c.disabled) << c.general;
        EXPECT_FALSE(messages->isSuppressed());
        pm->unload();
    }
}

TEST_F(PanelShellTest, BlacklistItemsAreIrrelevantAirspacesMatchedExactly) {
    addKinds(1);
    load(layoutText({}, "blacklist = AMA,\\ PROTECT,\\ FIR, E"));
    EXPECT_TRUE(pm->getViewState().blacklist.contains("FIR"));
    EXPECT_TRUE(pm->getViewState().blacklist.contains("PROTECT"));
    EXPECT_TRUE(pm->getViewState().blacklist.contains("E"));
    EXPECT_FALSE(pm->getViewState().blacklist.contains("fir"));
    EXPECT_FALSE(pm->getViewState().blacklist.contains(" FIR"));
    pm->unload();
    load(layoutText({}));
    EXPECT_FALSE(pm->getViewState().blacklist.contains("FIR"));
}

TEST_F(PanelShellTest, ALoadCreatesTheChartStoreOnceAndUnsetsTheInterestingPoint) {
    addKinds(1);
    EXPECT_EQ(context->chartStore(), nullptr);
    ChartPosition point{8.5, 47.4};
    pm->getViewState().interestingPoint = point;
    ASSERT_TRUE(pm->getViewState().interestingPoint);
    EXPECT_EQ(pm->getViewState().interestingPoint->latitude, 47.4);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
    EXPECT_TRUE(pm->isLayoutLoaded());
    EXPECT_FALSE(pm->getViewState().interestingPoint);
    ExtendedChart* chart = context->chartStore();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->getChartElement(1), nullptr);
    // The terrain manager starts with the store, which answers it.
    TerrainManager* terrain = context->terrainManager();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(chart->getTerrainManager(), terrain);

    // The store belongs to the context: every unload of the layout keeps it, and the terrain manager.
    pm->unload();
    load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
    EXPECT_EQ(context->chartStore(), chart);
    pm->unload();
    EXPECT_EQ(context->chartStore(), chart);
    EXPECT_EQ(context->terrainManager(), terrain);
}

TEST_F(PanelShellTest, UnloadDeletesThePanelsAndKeepsRegistryPagesAndMessages) {
    addKinds(2);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}, {1, 2, false, 0, 0, 1, 1}}));
    pm->nextPage();
    messages->setMessage(this, L"kept", 1, -1);
    take();
    pm->unload();
    EXPECT_EQ(take(), (CallLog{"A@P0 deleted", "B@P1 deleted"}));
    EXPECT_TRUE(pm->getPanels().empty());
    EXPECT_TRUE(pm->getPanelRectangles().empty());
    EXPECT_EQ(pm->getPanelPage(nullptr), -1);
    EXPECT_EQ(pm->getCurrentPage(), 0);
    EXPECT_EQ(pm->getPageCount(), 3);
    EXPECT_EQ(pm->getPanelFactories().size(), 2u);
    messages->render();
    EXPECT_EQ(messages->getMessageBoxText(), L"kept");
}

// A modal loop that replaces the layout (the panel setup window's Ok) still
// draws the overlays after its GUI in the same frame: nothing of the last
// frame's panels may be read then (a use after free under the sanitizers).
TEST_F(PanelShellTest, AfterAnUnloadTheOverlaysDrawWithoutTheDeletedPanels) {
    addKinds(2);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}, {1, 0, false, 0, 0, 1, 1}}));
    pm->Render();
    pm->unload();
    take();
    pm->RenderAfterGUI();
    EXPECT_EQ(take(), CallLog{});
}

TEST_F(PanelShellTest, AScreenChangeReloadsTheLayoutAndKeepsAPageThatStillExists) {
    addKinds(1);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}, {0, 1, false, 0, 0, 1, 1}, {0, 2, false, 0, 0, 1, 1}}));
    pm->nextPage();
    pm->nextPage();
    ASSERT_EQ(pm->getCurrentPage(), 2);
    take();
    pm->OnScreenChanged(&config);
    EXPECT_EQ(pm->getCurrentPage(), 2);
    EXPECT_EQ(pm->getPanels().size(), 3u);
    const CallLog calls = take();
    EXPECT_EQ(calls.front(), "A@P0 deleted");
    // A layout with fewer pages shows page 0.
    config.set("", "PanelCount", "2");
    pm->OnScreenChanged(&config);
    EXPECT_EQ(pm->getCurrentPage(), 0);
    EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(PanelShellTest, PanelsBeyondWhatAScreenHoldsAreLeftOutInSectionOrderAndSaid) {
    addKinds(2);
    const int perPage = PanelManager::kMaxPanelsPerPage, inAll = PanelManager::kMaxPanels;
    // `count` panels of the current orientation, `perPage` to a page, and as many of the other between them.
    auto layout = [](int count, int onAPage) {
        std::vector<Section> sections;
        for (int i = 0; i < count; ++i) {
            sections.push_back({0, i / onAPage, false, 0, 0, 0.1, 0.1});
            sections.push_back({1, 0, true, 0, 0, 0.1, 0.1});
        }
        return layoutText(sections);
    };
    const struct {
        const char* name;
        int count, onAPage;
        size_t loaded;
        int leftOut;
    } cases[] = {
        {"the standard's size", 94, 20, 94, 0},
        {"a full page", perPage, perPage, size_t(perPage), 0},
        {"one more on a page", perPage + 1, perPage + 1, size_t(perPage), 1},
        {"1,000 on one page", 1000, 1000, size_t(perPage), 1000 - perPage},
        {"full pages up to the most", inAll, perPage, size_t(inAll), 0},
        {"10,000 on many pages", 10000, 10, size_t(inAll), 10000 - inAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t logBefore = logText().size();
        load(layout(c.count, c.onAPage));
        ASSERT_EQ(pm->getPanels().size(), c.loaded);
        // The first sections are shown: every second one is of the other orientation.
        EXPECT_EQ(panel(c.loaded - 1)->getName(), "A@P" + std::to_string(2 * (c.loaded - 1)));
        int mostOnAPage = 0;
        std::map<int, int> onPage;
        for (IPanel* p : pm->getPanels()) mostOnAPage = std::max(mostOnAPage, ++onPage[pm->getPanelPage(p)]);
        EXPECT_LE(mostOnAPage, perPage);
        const std::string told = "has " + std::to_string(c.leftOut) + " panels more than Quarven shows (" +
                                 std::to_string(perPage) + " on a page and " + std::to_string(inAll) +
                                 " in all): they are left out.";
        EXPECT_EQ(logText().find(told, logBefore) != std::string::npos, c.leftOut > 0) << logText().substr(logBefore);
        messages->render();
        std::wstring shown = messages->isMessageBoxShown() ? messages->getMessageBoxText() : L"";
        for (wchar_t& ch : shown)
            if (ch == L'\n') ch = L' ';
        EXPECT_EQ(shown.find(std::wstring(told.begin(), told.end())) != std::wstring::npos, c.leftOut > 0);
        pm->unload();
    }
}
