// The flight plan in the running program: its host over the context (chart
// store, sensors, units, device, reminder text, the current aircraft's
// "Vno"), the factories registered at start-up, and a direct-to to an
// airport of the chart store as the pilot sees it: the next-waypoint field,
// the airport and waypoint renderers' target marking and the overlay's
// altitude warning near the field.
#include "map2d/MapRendererTest.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/render/ChartLook.h"
#include "chart/render/WaypointRenderer.h"
#include "chart/store/ExtendedChart.h"
#include "core/StartUp.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/ProcedureManager.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "support/CurrentAircraft.h"
#include "panels/MessageOverlay.h"

#include <filesystem>
#include <fstream>

namespace {

class PlanInTheContextTest : public rendertest::MapRendererTest {
protected:
    void SetUp() override {
        MapRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pm = context->panelManager();
        // A package in the home's chart folder (0: the airport LOWI, 1: the
        // waypoint NOSE, not public), and an empty layout: the panel shell
        // opens the chart store, a forced sync takes the package in.
        const std::string charts = context->getPath("ChartData/");
        std::filesystem::create_directories(charts + "Home");
        std::ofstream(charts + "Home.sci") << "Location=Home\nVendor=Quarven\n";
        {
            AirportElement lowi;
            lowi.ident = "LOWI";
            lowi.name = "INNSBRUCK";
            lowi.position = {11.35, 47.26};
            lowi.elevation = 1906;
            WaypointElement nose;
            nose.ident = "NOSE";
            nose.position = {11.2, 47.1};
            nose.pub = false;
            std::ofstream records(charts + "Home/Elements.dat", std::ios::binary);
            lowi.write(records);
            nose.write(records);
        }
        std::ofstream(charts + "Home/dirty.ini") << "dirty=1\n";
        IniFile layout;
        layout.setFromString("PanelCount = 0\n");
        pm->loadPanelSettingsFromIni(&layout, nullptr, false, false);
        store = context->chartStore();
        ASSERT_NE(store, nullptr);
        store->dirtyCheckAndSync(true);
        ASSERT_NE(store->getChartElement(kAirport), nullptr);
        ASSERT_NE(store->getChartElement(kWaypoint), nullptr);
        plan = context->procedureManager();
        registerProcedureFactories(plan);
    }

    static constexpr int kAirport = 0, kWaypoint = 1;
    PanelManager* pm = nullptr;
    ExtendedChart* store = nullptr;
    ProcedureManager* plan = nullptr;
};

TEST_F(PlanInTheContextTest, TheHostAnswersFromTheContext) {
    IProcedureManagerHost* host = plan->getHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->getChart(), store);
    EXPECT_EQ(host->getSensorManager(), context->sensorManager());
    EXPECT_EQ(host->getUnitConverter(), context->unitConverter());
    EXPECT_EQ(host->getDevice(), device);
    EXPECT_EQ(host->getPath("data/fpl.ini"), context->getPath("data/fpl.ini"));
    context->setPreLandingReminder(L"Gear down");
    EXPECT_EQ(host->getPreLandingReminder(), L"Gear down");

    int vno = 7;
    FixedAircraftManager* aircraft = useFixedAircraftManager(context);
    EXPECT_FALSE(host->getCurrentAircraftVno(vno)) << "no aircraft chosen";
    aircraft->addDefaultProfile()->Vno = 97;
    aircraft->current = 0;
    ASSERT_TRUE(host->getCurrentAircraftVno(vno));
    EXPECT_EQ(vno, 97);
    // A direct-to factory made now takes that aircraft's speed; the registered one keeps the start-up's.
    DirectProcedureFactory late(host);
    EXPECT_EQ(late.groundSpeed, 97);
    EXPECT_EQ(late.host, host);
    EXPECT_EQ(late.screenRect, irr::core::rect<int>(0, 0, int(device->getVideoDriver()->getScreenSize().Width),
                                                    int(device->getVideoDriver()->getScreenSize().Height)));
    auto* registered = static_cast<DirectProcedureFactory*>(plan->findProcedureFactorybyType(IProcedure::DIRECT));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->groundSpeed, 120);

    // Messages reach the overlay under their owner's key.
    int owner = 0;
    host->setMessage(&owner, L"from the plan", 3, 1000);
    context->messageOverlay()->render();
    EXPECT_NE(context->messageOverlay()->getMessageBoxText().find(L"from the plan"), std::wstring::npos);
    host->removeMessage(&owner);
    int other = 0;
    host->setMessage(&other, L"another", 1, 1000);
    context->messageOverlay()->render();
    EXPECT_EQ(context->messageOverlay()->getMessageBoxText(), L"another") << "the removed one is gone";
}

TEST_F(PlanInTheContextTest, ADirectToAnAirportShowsAsTheNextWaypointAndTheRenderersTarget) {
    EXPECT_EQ(OneSegmentPanel::texts(context->panelEnvironment(), OneSegmentPanel::NEXTWPT).value, L"-");
    setPosition(11.0, 47.0);
    setValue(ISensorData::ALTITUDE, 1500.0);
    ASSERT_TRUE(plan->addDirectTo(kAirport, false));
    IProcedure* direct = plan->getCurrentProcedure();
    EXPECT_EQ(direct->getName(), "Direct: LOWI");
    EXPECT_GE(direct->getCourseList().size(), 2u);
    EXPECT_EQ(OneSegmentPanel::texts(context->panelEnvironment(), OneSegmentPanel::NEXTWPT).value, L"LOWI");
    EXPECT_EQ(plan->getCurrentProcedureTargetName(), "LOWI");

    // The airport renderer lets a private field through as the target only.
    // Both are made with the context's chart look, as the context makes its own.
    AirportRenderer airports(*context->chartKinds().look());
    Map2D::Options options = map->getOptions();
    options.privateAirports = false;
    map->setOptions(options);
    map->currentDegAreaOverScreenArea = 1.0;
    char privateField[3] = {7, 4, 0}; // byte 1: private
    EXPECT_TRUE(airports.isPotentiallyRenderable(kAirport, map->panelPass(), privateField));
    EXPECT_FALSE(airports.isPotentiallyRenderable(kWaypoint, map->panelPass(), privateField));
    // The waypoint renderer draws a non-public waypoint zoomed out only as the target.
    WaypointRenderer waypoints(*context->chartKinds().look());
    auto drawsWaypoint = [&](int id) {
        map->currentDegAreaOverScreenArea = 5.0;
        return waypoints.shallDrawWaypoint(id, map->panelPass(), id, false, false, false, false, false);
    };
    EXPECT_FALSE(drawsWaypoint(kWaypoint));
    ASSERT_TRUE(plan->addDirectTo(kWaypoint, false));
    EXPECT_TRUE(drawsWaypoint(kWaypoint));
    EXPECT_FALSE(airports.isPotentiallyRenderable(kAirport, map->panelPass(), privateField)) << "no longer the target";
    EXPECT_EQ(OneSegmentPanel::texts(context->panelEnvironment(), OneSegmentPanel::NEXTWPT).value, L"NOSE");
    plan->previousProcedure();
    EXPECT_FALSE(drawsWaypoint(kWaypoint)) << "the target follows the current procedure";
    map->currentDegAreaOverScreenArea = 1.0;
    EXPECT_TRUE(airports.isPotentiallyRenderable(kAirport, map->panelPass(), privateField));
    plan->deleteAllProcedures();
    EXPECT_FALSE(drawsWaypoint(kWaypoint));
    EXPECT_EQ(OneSegmentPanel::texts(context->panelEnvironment(), OneSegmentPanel::NEXTWPT).value, L"-");
}

TEST_F(PlanInTheContextTest, NearTheDestinationTheOverlayWarnsOfTheHeightAboveIt) {
    setPosition(11.0, 47.0);
    setValue(ISensorData::ALTITUDE, 2000.0);
    ASSERT_TRUE(plan->addDirectTo(kAirport, false));
    // 300 ft above the field at 90 kt, 1 NM out.
    setPosition(11.35, 47.26 - 1.0 / 60.0);
    setValue(ISensorData::ALTITUDE, (1906 + 300) * 0.3048);
    setValue(ISensorData::GROUND_SPEED, 90.0);
    plan->Update(false);
    context->messageOverlay()->render();
    EXPECT_NE(context->messageOverlay()->getMessageBoxText().find(L"Altitude Warning:\n300 ft above dest."), std::wstring::npos)
        << std::string(context->messageOverlay()->getMessageBoxText().begin(), context->messageOverlay()->getMessageBoxText().end());
}

} // namespace
