// The 3D view panel over a running terrain manager (its thread, a flat valley
// floor written as real tiles, hand-overs stepped by the test): on the null
// device (Map3DTest) or a real OpenGL one (Map3DPixelTest). The panel has a
// fake host of its own (`terrainHost`), so a test may lend it a chart store or
// the program's terrain shader before the first meshes arrive.
#pragma once

#include "Map3DFixture.h"

#include "panels/instruments/SideViewTestSupport.h"
#include "sensors/Position_Data.h"
#include "terrain/TerrainThreadFixture.h"

#include <memory>
#include <string>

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

template <class Base>
class Map3DOverTerrain : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        ASSERT_TRUE(writeLevelTilesDownTo(*tiles.manager, kValley, static_cast<short>(kValleyFloor)));
        environment = std::make_unique<TerrainEnvironment>(this->context->panelEnvironment());
        auto owned = std::make_unique<FakeMap3DHost>();
        terrainHost = owned.get();
        terrainFactory = std::make_unique<Map3DFactory>(*environment, std::move(owned));
        IniFile config;
        config.setFromString((std::string("[P3]\nuseSkyBox = 0\nterrain = 1\n") + Base::kWithoutFlightDisplay).c_str());
        terrainFactory->loadSetupFromIni(&config, "P3");
        panel.reset(static_cast<Map3D*>(terrainFactory->Create()));
        panel->makeScene();
        host.device = this->context->panelEnvironment().getIrrlichtDevice();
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
        Base::TearDown();
    }

    // The same own position and altitude for the sensor (the panel) and the manager's host.
    void fly(double altitude, double heading = 90.0) {
        auto& position = this->sensor->template record<Position_Data>(ISensorData::POSITION);
        position.longitude = kValley.longitude, position.latitude = kValley.latitude, position.timeStamp = 1000;
        this->setValue(ISensorData::ALTITUDE, altitude);
        this->setValue(ISensorData::HEADING, heading);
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

    TerrainHome tiles;
    PanelTerrainHost host;
    uint32_t now = 0;
    std::unique_ptr<TerrainEnvironment> environment;
    FakeMap3DHost* terrainHost = nullptr; // owned by the factory
    std::unique_ptr<Map3DFactory> terrainFactory;
    std::unique_ptr<Map3D> panel;
    std::unique_ptr<TerrainManager> terrain;
};
