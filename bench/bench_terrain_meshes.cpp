// The terrain thread's mesh work and the main thread's hand-over, over the
// demo's imported leaf tiles around Innsbruck with a warm tile cache:
// one near mesh, sampling and normals (target 150 ms on one core); one wide
// mesh (target 150 ms); Update without results (target 0.05 ms) and with a
// near mesh exchange (target 2 ms).
#include <benchmark/benchmark.h>

#include <irrlicht.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/TempDir.h"
#include "terrain/HgtImport.h"
#include "terrain/TerrainHostFake.h"
#include "terrain/TerrainManager.h"
#include "terrain/TerrainMeshes.h"
#include "util/mathUtils.h"
#include "SmokeRun.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_terrain_meshes {

namespace {

const ChartPosition kInnsbruck{11.35, 47.26};

// The demo's five leaves in a terrain folder of their own.
struct DemoTerrain {
    DemoTerrain() {
        TerrainManager store(folder.path(), TerrainManager::WORLD_TREE, 22, [](const std::string&) {});
        std::vector<std::string> files;
        for (const char* tile : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"})
            files.push_back(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/" + tile + ".hgt.gz");
        ok = importHgtFiles(files, store).written.size() == files.size();
    }
    TempDir folder;
    bool ok = false;
};

DemoTerrain& demoTerrain() {
    static DemoTerrain terrain;
    return terrain;
}

irr::IrrlichtDevice* nullDevice() {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.LoggingLevel = irr::ELL_NONE;
    return irr::createDeviceEx(p);
}

// The lookups through a bare store's tree and cache, as the thread makes them.
struct Lookup {
    Lookup() : store(demoTerrain().folder.path(), TerrainManager::WORLD_TREE, 22, [](const std::string&) {}) {}
    terrainmesh::HeightLookup height() {
        return [this](const ChartPosition& p, double density) {
            return store.getTerrainTree()->getHeight(p, density, true, false);
        };
    }
    TerrainManager store;
};

void BM_TerrainNearMesh(benchmark::State& state) {
    if (!demoTerrain().ok) return state.SkipWithError("the demo terrain tiles could not be imported");
    const int n = static_cast<int>(state.range(0));
    Lookup lookup;
    auto* mesh = new irr::scene::SMesh();
    terrainmesh::addNearTerrainBuffer(mesh, n);
    const terrainmesh::HeightLookup height = lookup.height();
    terrainmesh::sampleNearMesh(mesh, n, kInnsbruck, kInnsbruck, 1000.0, height); // warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(terrainmesh::sampleNearMesh(mesh, n, kInnsbruck, kInnsbruck, 1000.0, height));
    mesh->drop();
}

void BM_TerrainWideMesh(benchmark::State& state) {
    if (!demoTerrain().ok) return state.SkipWithError("the demo terrain tiles could not be imported");
    irr::IrrlichtDevice* device = nullDevice();
    irr::scene::IMeshManipulator* manipulator = device->getSceneManager()->getMeshManipulator();
    Lookup lookup;
    irr::scene::SMesh* mesh = terrainmesh::createWideTerrainMesh();
    const terrainmesh::HeightLookup height = lookup.height();
    terrainmesh::sampleWideMesh(mesh, kInnsbruck, kInnsbruck, 1000.0, height, manipulator);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            terrainmesh::sampleWideMesh(mesh, kInnsbruck, kInnsbruck, 1000.0, height, manipulator));
    mesh->drop();
    device->drop();
}

struct RunningManager {
    RunningManager() {
        host.device = nullDevice();
        TerrainManager::Options options;
        options.clock = [this] { return now; };
        options.log = [](const std::string&) {};
        manager = std::make_unique<TerrainManager>(&host, demoTerrain().folder.path(), false,
                                                   TerrainManager::WORLD_TREE, 22, options);
        host.fly(kInnsbruck, 1500.0);
    }
    ~RunningManager() {
        manager.reset();
        host.device->drop();
    }
    void waitForNearMesh() {
        while (!manager->isMeshWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RecordingTerrainHost host;
    uint32_t now = 1000;
    std::unique_ptr<TerrainManager> manager;
};

void BM_TerrainUpdateWithoutResults(benchmark::State& state) {
    if (!demoTerrain().ok) return state.SkipWithError("the demo terrain tiles could not be imported");
    RunningManager run;
    // The first meshes taken over; standing still, the thread has nothing new.
    run.manager->Update();
    run.waitForNearMesh();
    run.now += 500;
    run.manager->Update();
    for (auto _ : state) {
        run.now += 500;
        run.manager->Update();
    }
}

void BM_TerrainUpdateWithMeshExchange(benchmark::State& state) {
    if (!demoTerrain().ok) return state.SkipWithError("the demo terrain tiles could not be imported");
    RunningManager run;
    run.manager->Update();
    for (auto _ : state) {
        state.PauseTiming();
        run.waitForNearMesh();
        run.now += 500;
        // The next position for the thread: 400 m on, so that a new near mesh is due.
        run.host.position = Vector3df642ChartPosition(run.host.position, {0, 0, 400});
        state.ResumeTiming();
        run.manager->Update();
    }
}

BENCHMARK(BM_TerrainNearMesh)->Arg(128)->Arg(181)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainWideMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainUpdateWithoutResults)->Unit(benchmark::kMicrosecond);
// Each round waits for the worker's next near mesh: three in the smoke run.
BENCHMARK(BM_TerrainUpdateWithMeshExchange)->Iterations(countOutsideSmokeRun(60, 3))->Unit(benchmark::kMicrosecond);

} // namespace

}  // namespace bench_terrain_meshes
