// A recording terrain host over a null engine device, a stepped clock and a
// scripted own position and altitude, and a terrain folder with flat tiles
// around the test position.
#pragma once

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TerrainFixture.h"
#include "terrain/ITerrainManagerHost.h"

struct RecordingTerrainHost : ITerrainManagerHost {
    irr::IrrlichtDevice* device = nullptr;
    std::vector<std::string> events;
    std::vector<std::pair<const void*, TerrainImageResult>> images;
    std::function<void(const void*)> onImage;
    bool hasPosition = false, hasAltitude = false;
    ChartPosition position;
    double altitude = 0.0;
    int positionReads = 0;
    units::LengthUnit unit = units::METRE;
    int detail = 1;

    irr::IrrlichtDevice* getDevice() override { return device; }
    void OnTerrainNodesDelete() override { events.push_back("OnTerrainNodesDelete"); }
    void OnTerrainMeshExchanged() override { events.push_back("OnTerrainMeshExchanged"); }
    void OnWideTerrainNodesDelete() override { events.push_back("OnWideTerrainNodesDelete"); }
    void OnWideTerrainMeshExchanged() override { events.push_back("OnWideTerrainMeshExchanged"); }
    void OnTerrainImageResult(const void* requester, const TerrainImageResult& result) override {
        images.emplace_back(requester, result);
        if (onImage) onImage(requester);
    }
    bool getOwnPosition(ChartPosition& p) override {
        ++positionReads;
        p = position;
        return hasPosition;
    }
    bool getOwnAltitude(double& metres) override {
        metres = altitude;
        return hasAltitude;
    }
    units::LengthUnit getDistanceUnit() override { return unit; }
    int getTerrainDetailLevel() override { return detail; }
    bool isIrrelevantAirspace(const std::string&) override { return false; }
    uint64_t getSystemMemory() override { return 1ull << 32; }
    unsigned getCPUCoreCount() override { return 2; }
    void showLevelUpdateProgress() override { events.push_back("showLevelUpdateProgress"); }
    void hideLevelUpdateProgress() override { events.push_back("hideLevelUpdateProgress"); }

    void fly(const ChartPosition& p, double metres) {
        hasPosition = hasAltitude = true;
        position = p;
        altitude = metres;
    }
};

// Waits for a condition the terrain thread brings about; a generous bound so
// that a loaded machine never fails, a hung thread still ends the test.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

constexpr float kValleyFloor = 612.0f;
// In the middle of the leaf 27863 (10..11 E, 47..48 N).
const ChartPosition kValley{10.5, 47.5};

class TerrainThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.LoggingLevel = irr::ELL_ERROR;
        host.device = irr::createDeviceEx(p);
        ASSERT_NE(host.device, nullptr);
        // A flat valley floor on the leaf under the valley and on every node
        // above it, so that every density the meshes ask for finds it.
        const Grid flat = patterned([](int, int) { return static_cast<int>(kValleyFloor); });
        for (ITerrainNode* node = tiles.manager->getTerrainTree(); node;) {
            ASSERT_TRUE(tiles.writeTile(node->getId(), flat));
            ITerrainNode* below = nullptr;
            for (int k = 0; k < node->getChildrenCount(); ++k) {
                ITerrainNode* child = node->getChild(k);
                if (child->getNWEdge().longitude <= kValley.longitude && kValley.longitude < child->getSEEdge().longitude &&
                    child->getSEEdge().latitude <= kValley.latitude && kValley.latitude < child->getNWEdge().latitude)
                    below = child;
            }
            node = below;
        }
    }
    void TearDown() override {
        manager.reset();
        if (host.device) host.device->drop();
    }

    void start(bool checkDirtyNow = false, std::function<bool()> levelUpdate = {}) {
        TerrainManager::Options options;
        options.clock = [this] { return now; };
        options.levelUpdate = std::move(levelUpdate);
        options.log = [this](const std::string& line) { logLines.push_back(line); };
        manager = std::make_unique<TerrainManager>(&host, tiles.dir.path(), checkDirtyNow, TerrainManager::WORLD_TREE,
                                                   22, options);
    }
    // Steps the clock to the next hand-over and runs it.
    void handOver() {
        now += 500;
        manager->Update();
    }
    // Hands over until the thread's near and wide meshes are taken over.
    bool takeFirstMeshes() {
        handOver();
        if (!eventually([this] { return manager->isMeshWaiting() && manager->isWideMeshWaiting(); })) return false;
        handOver();
        return true;
    }

    TerrainHome tiles;
    RecordingTerrainHost host;
    uint32_t now = 0;
    std::vector<std::string> logLines;
    std::unique_ptr<TerrainManager> manager;
};
