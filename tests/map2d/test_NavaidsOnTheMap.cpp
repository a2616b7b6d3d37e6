// Waypoints, VORs and NDBs driven by the 2D map's own passes on the null
// driver, from a chart store holding them as the pilot's own elements (so
// negative ids: waypoints always pass, radio stations keep their zoom rule):
// each labelled once, the selection rows and long-tap entries as the pilot
// reads them, and the beacons leaving before the VORs as the map zooms out.
#include "chart/render/NavaidTestSupport.h"
#include "map2d/MapRendererTest.h"
#include "chart/render/OwnElementStore.h"

#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "core/Context.h"
#include "chart/render/PlanTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class NavaidsOnTheMapTest : public rendertest::MapRendererTest {
protected:
    void SetUp() override {
        MapRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kinds.reset();  // the context's own renderers for waypoints and VORs
        own = std::make_unique<rendertest::OwnElementStore>(home.path("charts"));
        store = own->get();
        VORElement vor;
        vor.ident = "ABC", vor.name = "Alpha", vor.mhz = 113, vor.khz = 50, vor.tacan = "79X";
        vor.vorType = VORElement::KIND_VORTAC;
        vor.position = {11.03, 47.02};
        vorId = store->saveCustomChartElement(vor, 0);
        NDBElement ndb;
        ndb.ident = "XY", ndb.name = "Yankee", ndb.freq = 350;
        ndb.position = {10.96, 46.99};
        ndbId = store->saveCustomChartElement(ndb, 0);
        WaypointElement waypoint;
        waypoint.ident = "ROKIL";
        waypoint.rp = true;  // labelled at every zoom it shows at, not only below 0.075
        waypoint.position = {11.01, 46.97};
        waypointId = store->saveCustomChartElement(waypoint, 0);
        ASSERT_TRUE(vorId < 0 && ndbId < 0 && waypointId < 0);
        setPosition(11.0, 47.0);
        show(0.1);
    }
    void TearDown() override {
        map.reset();
        own.reset();
        MapRendererTest::TearDown();
    }
    void show(double latitudeSpan) {
        useMap({{"useRTT", "0"}}, latitudeSpan);
        map->setChartSource(*store);
        frame();
    }
    // A view whose zoom measure lies in (low, high]: the measure grows with the span squared.
    void zoomInto(double low, double high) {
        show(0.1);
        double span = 0.1 * std::sqrt((low + high) / 2 / map->currentDegAreaOverScreenArea);
        show(span);
        ASSERT_GT(map->currentDegAreaOverScreenArea, low);
        ASSERT_LE(map->currentDegAreaOverScreenArea, high);
    }
    std::vector<int> tapped(int id) { return tappedOn(*store, id); }
    bool selects(int id) { return selectsOn(*store, id); }

    std::unique_ptr<rendertest::OwnElementStore> own;
    ExtendedChart* store = nullptr;
    int vorId = 0, ndbId = 0, waypointId = 0;
};

TEST_F(NavaidsOnTheMapTest, EachLabelledOnceAndListedAsThePilotReadsIt) {
    std::vector<std::wstring> texts = labelTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"ABC", L"ROKIL", L"XY"}));

    ASSERT_EQ(tapped(vorId), std::vector<int>{vorId});
    EXPECT_EQ(map->getSelectionRows(), (std::vector<std::wstring>{L"VORTAC: ABC", L"113.050 / 79X"}));
    ASSERT_EQ(tapped(ndbId), std::vector<int>{ndbId});
    EXPECT_EQ(map->getSelectionRows(), (std::vector<std::wstring>{L"NDB: XY", L"350 kHz"}));
    ASSERT_EQ(tapped(waypointId), std::vector<int>{waypointId});
    EXPECT_EQ(map->getSelectionRows(), std::vector<std::wstring>{L"WPT: ROKIL"});
    EXPECT_EQ(map->getSelectedId(), waypointId);

    auto entries = map->getLongTapEntries(screen(store->getChartElement(vorId)->getPosition()));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, L"ABC Alpha\nVORTAC: 113.050 / 79X");
    entries = map->getLongTapEntries(screen(store->getChartElement(waypointId)->getPosition()));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, L"ROKIL\nWaypoint");
}

TEST_F(NavaidsOnTheMapTest, BeaconsLeaveBeforeVorsAndTheTargetStays) {
    zoomInto(2.5, 6.0);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(selects(ndbId));
    EXPECT_TRUE(selects(vorId));
    EXPECT_TRUE(selects(waypointId)) << "the pilot's own waypoint always shows";
    std::vector<std::wstring> texts = labelTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"ABC", L"ROKIL"}));

    zoomInto(13.5, 30.0);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(selects(vorId));
    setPlanTarget(context->procedureManager(), vorId, true);
    EXPECT_TRUE(selects(vorId));
}

} // namespace
