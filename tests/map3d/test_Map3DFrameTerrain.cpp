// The 3D view's frame over a running terrain manager (its thread, a flat
// valley floor written as real tiles, stepped hand-overs) on the null device:
// the eye kept 2 m over the ground the manager reports when the altitude
// reading lies a little below it, in the cockpit and the chase view, and the
// terrain reference height the frame hands to the flight display, from the
// highest terrain of the mesh the manager exchanged.
#include "Map3DFixture.h"

#include "panels/instruments/SideViewTestSupport.h"
#include "terrain/TerrainThreadFixture.h"

#include "sensors/Position_Data.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>

namespace {

const irr::core::rect<irr::s32> kArea(0, 0, 1280, 720);

// The context's environment with the test's terrain manager in place of the context's (none).
class TerrainEnvironment : public RecordingEnvironment {
public:
    using RecordingEnvironment::RecordingEnvironment;
    TerrainManager* terrainManager() const override { return terrain; }
    TerrainManager* terrain = nullptr;
};

// Records the manager's notifications and passes the mesh pairs on to the panel, as the core's host does.
struct PanelTerrainHost : RecordingTerrainHost {
    void OnTerrainNodesDelete() override {
        RecordingTerrainHost::OnTerrainNodesDelete();
        if (panel) panel->OnTerrainNodesDelete();
    }
    void OnTerrainMeshExchanged() override {
        RecordingTerrainHost::OnTerrainMeshExchanged();
        if (panel) panel->OnTerrainMeshExchanged();
    }
    void OnWideTerrainNodesDelete() override {
        RecordingTerrainHost::OnWideTerrainNodesDelete();
        if (panel) panel->OnWideTerrainNodesDelete();
    }
    void OnWideTerrainMeshExchanged() override {
        RecordingTerrainHost::OnWideTerrainMeshExchanged();
        if (panel) panel->OnWideTerrainMeshExchanged();
    }
    Map3D* panel = nullptr;
};

} // namespace

class Map3DFrameTerrainTest : public Map3DTest {
protected:
    void SetUp() override {
        Map3DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(writeLevelTilesDownTo(*tiles.manager, kValley, static_cast<short>(kValleyFloor)));
        environment = std::make_unique<TerrainEnvironment>(context->panelEnvironment());
        terrainFactory = std::make_unique<Map3DFactory>(*environment, std::make_unique<FakeMap3DHost>());
        IniFile config;
        config.setFromString((std::string("[P3]\nuseSkyBox = 0\nterrain = 1\n") + kWithoutFlightDisplay).c_str());
        terrainFactory->loadSetupFromIni(&config, "P3");
        panel.reset(static_cast<Map3D*>(terrainFactory->Create()));
        panel->makeScene();
        host.device = context->panelEnvironment().getIrrlichtDevice();
        host.panel = panel.get();

        TerrainManager::Options options;
        options.clock = [this] { return now; };
        options.log = [](const std::string&) {};
        terrain = std::make_unique<TerrainManager>(&host, tiles.dir.path(), false, TerrainManager::WORLD_TREE, 22,
                                                   options);
        environment->terrain = terrain.get();
        fly(kValleyFloor + 500.0);
    }
    void TearDown() override {
        // The panel drops its nodes before the manager's meshes go, as the context orders it.
        host.panel = nullptr;
        panel.reset();
        if (environment) environment->terrain = nullptr;
        terrain.reset();
        terrainFactory.reset();
        environment.reset();
        Map3DTest::TearDown();
    }

    // The same own position and altitude for the sensor (the panel) and the manager's host.
    void fly(double altitude) {
        auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
        position.longitude = kValley.longitude, position.latitude = kValley.latitude, position.timeStamp = 1000;
        setValue(ISensorData::ALTITUDE, altitude);
        setValue(ISensorData::HEADING, 90.0);
        host.fly(kValley, altitude);
    }
    // Hand-overs until the manager knows the ground under the own position and the panel got both meshes.
    bool groundKnown() {
        return eventually([this] {
            now += 500;
            terrain->Update();
            return terrain->isCurrentElevationKnown() && panel->terrainNode && panel->wideTerrainNode;
        });
    }
    void frame() {
        driver->beginScene(true, true);
        panel->render(kArea);
        driver->endScene();
    }

    TerrainHome tiles;
    PanelTerrainHost host;
    uint32_t now = 0;
    std::unique_ptr<TerrainEnvironment> environment;
    std::unique_ptr<Map3DFactory> terrainFactory;
    std::unique_ptr<Map3D> panel;
    std::unique_ptr<TerrainManager> terrain;
};

TEST_F(Map3DFrameTerrainTest, TheEyeStaysTwoMetresOverTheGroundTheManagerReports) {
    ASSERT_TRUE(groundKnown());
    ASSERT_FLOAT_EQ(terrain->getCurrentElevation(), kValleyFloor);
    const double ground = kValleyFloor;
    struct Case {
        double altitude;
        double eye;
        const char* what;
    };
    const Case cases[] = {
        {ground + 500.0, ground + 500.0, "well above the ground: the altitude"},
        {ground + 2.0, ground + 2.0, "at the clearance"},
        {ground + 1.0, ground + 2.0, "under the clearance, over the ground"},
        {ground - 5.0, ground + 2.0, "a reading below the ground"},
        {ground - 17.5, ground + 2.0, "19.5 m under the clearance: still lifted"},
        {ground - 18.0, ground - 18.0, "20 m under the clearance: a wrong reading, shown as it is"},
        {ground - 300.0, ground - 300.0, "far under the ground"},
    };
    for (int chase = 0; chase < 2; ++chase) {
        // View mode 0 is the chase view; the fake sensor has an attitude, so 1 is the cockpit.
        panel->viewMode = chase ? 0 : 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (chase ? " (chase view)" : " (cockpit view)"));
            fly(c.altitude);
            frame();
            EXPECT_DOUBLE_EQ(panel->view.altitude, c.altitude) << "the own ship keeps the reading";
            if (chase) {
                EXPECT_NEAR(panel->planeNode->getPosition().Y, c.eye, 1e-3) << "the model at the eye height";
                EXPECT_EQ(panel->camera->getTarget(), panel->planeNode->getPosition());
            } else {
                EXPECT_NEAR(panel->camera->getPosition().Y, c.eye, 1e-3);
            }
        }
    }
}

TEST_F(Map3DFrameTerrainTest, TheOverlayGetsTheHighestNearTerrainPlus110Metres) {
    frame();
    EXPECT_DOUBLE_EQ(panel->frameFacts.terrainReferenceHeight, 110.0) << "no mesh yet: the ground counts as 0 m";
    EXPECT_NEAR(panel->camera->getPosition().Y, kValleyFloor + 500.0, 1e-3);

    ASSERT_TRUE(groundKnown());
    const double highest = terrain->getMaxTerrainElevationInVicinity();
    ASSERT_NEAR(highest, kValleyFloor, 1.0) << "the flat floor, to the metre";
    frame();
    EXPECT_DOUBLE_EQ(panel->frameFacts.terrainReferenceHeight, highest + 110.0);
    EXPECT_DOUBLE_EQ(panel->frameFacts.indicatedAltitude, kValleyFloor + 500.0);
}
