// A running terrain manager over a recording host, a null engine device, a
// stepped clock and a terrain folder with a flat valley floor around the
// test position.
#pragma once

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TerrainFixture.h"
#include "TerrainHostFake.h"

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
        // A flat valley floor from the root down to the leaf under the valley:
        // every density the meshes ask for finds it.
        ASSERT_TRUE(writeLevelTilesDownTo(*tiles.manager, kValley, static_cast<short>(kValleyFloor)));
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
