// The terrain thread: every pass fills the requests handed to it, looks the
// terrain height under the own position up and, when the aircraft moved far
// enough, samples a new near and wide mesh into the loading meshes. It takes
// mutexMessageAndPos only to copy its inputs and to publish its results.
#include "terrain/TerrainManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "terrain/TerrainImage.h"
#include "terrain/TerrainMeshes.h"
#include "util/mathUtils.h"

namespace {

constexpr std::chrono::milliseconds kPassPause(10);
constexpr std::chrono::milliseconds kPauseWait(100);
// How far ahead of the aircraft a later mesh is centred, metres.
constexpr double kNearAhead = 150.0;
constexpr double kWideAhead = 2500.0;
constexpr double kElevationDensity = 200.0;

} // namespace

void TerrainManager::terrMain() {
    ThreadState state;
    for (;;) {
        std::this_thread::sleep_for(kPassPause);
        if (!terrainPass(state)) return;
    }
}

float TerrainManager::lookupHeight(const ChartPosition& position, double density, bool missingAsZero) {
    if (!terrainReadable || !terrainTree) return missingAsZero ? 0.0f : std::numeric_limits<float>::infinity();
    return terrainTree->getHeight(position, density, true, missingAsZero);
}

void TerrainManager::fillHeightRequests(std::list<PointCall*>& requests) {
    for (PointCall* request : requests)
        sampleHeightPoints(*request, [this](const ChartPosition& at, double density) {
            return lookupHeight(at, density, true);
        });
}

void TerrainManager::fillTerrainImage(ImageCall& call) {
    const terrainimage::Statistics s = terrainimage::fill(
        call.request.image, call.request.northWest, call.request.southEast,
        [this](const ChartPosition& at, double density) { return lookupHeight(at, density, false); });
    call.request.wholeImageUndefined = s.wholeImageUndefined;
    call.request.lowest = s.lowest;
    call.request.average = s.average;
    call.request.highest = s.highest;
}

bool TerrainManager::terrainPass(ThreadState& state) {
    bool nearDue, wideDue, available;
    double grid;
    ChartPosition position;
    double altitude;
    irr::scene::SMesh* nearMesh;
    irr::scene::SMesh* wideMesh;
    std::list<ImageCall> taken;
    std::list<PointCall*> takenPoints;
    {
        std::unique_lock<std::mutex> lock(mutexMessageAndPos);
        while (pauseRequest) {
            if (exitRequest) break;
            lock.unlock();
            std::this_thread::sleep_for(kPauseWait);
            lock.lock();
            isPaused = pauseRequest;
        }
        if (exitRequest) {
            isPaused = false;
            threadEnded = true;
            callsDone.notify_all();
            return false;
        }
        ++threadPasses;
        nearDue = terrContinue;
        grid = gridSize;
        wideDue = terrWideContinue;
        available = posAltSensorAvail;
        position = pos;
        altitude = alt;
        nearMesh = loading;
        wideMesh = loadingWide;
        taken.splice(taken.end(), calls);
        callsFinished = false;
        for (const ImageCall& call : taken) callersInWork.insert(call.caller);
        takenPoints.splice(takenPoints.end(), pCalls);
        pCallsInWork.insert(takenPoints.begin(), takenPoints.end());
    }

    fillHeightRequests(takenPoints);
    for (ImageCall& call : taken) fillTerrainImage(call);
    {
        std::lock_guard<std::mutex> lock(mutexMessageAndPos);
        finishedCalls.splice(finishedCalls.end(), taken);
        callsFinished = true;
        callersInWork.clear();
        for (PointCall* request : takenPoints) {
            if (withdrawnInWork.count(request))
                delete request;
            else
                finishedpCalls.push_back(request);
        }
        pCallsInWork.clear();
        withdrawnInWork.clear();
    }
    callsDone.notify_all();

    const float raw = lookupHeight(position, kElevationDensity, false);
    const bool elevationKnown = std::isfinite(raw);
    const float elevation = elevationKnown ? raw : 0.0f;
    const terrainmesh::HeightLookup height = [this](const ChartPosition& at, double density) {
        return lookupHeight(at, density, false);
    };

    if (!available) {
        {
            std::lock_guard<std::mutex> lock(mutexMessageAndPos);
            meshUndefined = true;
            maxHeightInMesh = -32768.0;
            wideMeshUndefined = true;
        }
        state.nearSampled = false;
        state.wideSampled = false;
        return true;
    }

    if (nearDue) {
        if (terrainmesh::nearMeshDue(state.nearSampled, state.lastNearPosition, state.lastNearAltitude, position,
                                     altitude)) {
            std::printf("Calculate Terrain Mesh...\n");
            std::fflush(stdout);
            const ChartPosition centre =
                state.nearSampled ? terrainmesh::centreAhead(position, state.lastNearPosition, kNearAhead) : position;
            terrainmesh::relocateGridOriginIfRequired(state.gridOrigin, centre, grid);
            state.lastNearPosition = position;
            const terrainmesh::MeshStatistics s =
                terrainmesh::sampleNearMesh(nearMesh, sampleAmount, centre, state.gridOrigin, grid, height);
            {
                std::lock_guard<std::mutex> lock(mutexMessageAndPos);
                maxHeightInMesh = s.highest;
                averageHeightInMesh = s.average;
                minHeightInMesh = s.lowest;
                meshUndefined = s.undefined;
                usedPos = centre;
                meshRadius = terrainmesh::kNearHalfSide;
                currentElevation = elevation;
                currentElevationKnown = elevationKnown;
                terrContinue = false;
                newMeshAvailable = true;
            }
            state.nearSampled = true;
            state.lastNearAltitude = altitude;
        } else {
            std::lock_guard<std::mutex> lock(mutexMessageAndPos);
            currentElevation = elevation;
            currentElevationKnown = elevationKnown;
        }
    }

    if (wideDue && terrainmesh::wideMeshDue(state.wideSampled, state.lastWidePosition, position)) {
        const ChartPosition centre =
            state.wideSampled ? terrainmesh::centreAhead(position, state.lastWidePosition, kWideAhead) : position;
        terrainmesh::relocateGridOriginIfRequired(state.gridOrigin, centre, grid);
        state.lastWidePosition = position;
        const terrainmesh::MeshStatistics s =
            terrainmesh::sampleWideMesh(wideMesh, centre, state.gridOrigin, grid, height, manipulator);
        {
            std::lock_guard<std::mutex> lock(mutexMessageAndPos);
            maxHeightInWideMesh = s.highest;
            currentElevation = elevation;
            currentElevationKnown = elevationKnown;
            wideMeshUndefined = s.undefined;
            terrWideContinue = false;
            newWideMeshAvailable = true;
            minHeightInWideMesh = s.lowest;
            usedWidePos = centre;
        }
        state.wideSampled = true;
    }
    return true;
}
