#include "terrain/TerrainManager.h"

#include <irrlicht/IGUIEnvironment.h>
#include <irrlicht/IGUIFont.h>
#include <irrlicht/IGUISkin.h>
#include <irrlicht/ISceneManager.h>
#include <irrlicht/IVideoDriver.h>
#include <irrlicht/IrrlichtDevice.h>
#include <irrlicht/SMesh.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "terrain/MMTerrainNode.h"
#include "terrain/TerrainColor.h"
#include "terrain/TerrainMeshes.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

namespace {

constexpr int kHandOverMillis = 500;
constexpr std::chrono::milliseconds kPollWait(100);

// A position and altitude that the thread may sample around.
bool usablePosition(const ChartPosition& p, double altitude) {
    return std::isfinite(p.longitude) && std::isfinite(p.latitude) && std::isfinite(altitude) &&
           p.latitude >= -90.0 && p.latitude <= 90.0 && p.longitude >= -360.0 && p.longitude <= 360.0 &&
           std::fabs(altitude) < 100000.0;
}

bool readableFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

} // namespace

TerrainManager::TerrainManager(const std::string& path, TerrainTreeType type, int cacheSize, ChartLogSink log)
    // At least one tile: the data a lookup is handed must survive their own insertion.
    : treeType(type), minimumCacheCapacity(std::max(1, static_cast<int>(cacheSize * 0.45))),
      tileCache(std::max(1, cacheSize)), terrainPath(path), logSink(std::move(log)) {
    if (terrainPath.empty() || terrainPath.back() != '/') terrainPath += '/';
    buildTree();
}

TerrainManager::TerrainManager(ITerrainManagerHost* host, const std::string& path, bool checkDirtyFlagNow,
                               TerrainTreeType type, int cacheSize, Options givenOptions)
    : host(host), options(std::move(givenOptions)), dirtyCheckDone(!checkDirtyFlagNow), treeType(type),
      minimumCacheCapacity(std::max(1, static_cast<int>(cacheSize * 0.45))), tileCache(std::max(1, cacheSize)),
      logSink(options.log) {
    options.clock = orProgramClock(std::move(options.clock));
    irr::IrrlichtDevice* device = host ? host->getDevice() : nullptr;
    if (device && device->getSceneManager()) manipulator = device->getSceneManager()->getMeshManipulator();
    const int detail = host ? host->getTerrainDetailLevel() : 0;
    if (device && device->getVideoDriver()) {
        const irr::video::E_DRIVER_TYPE driver = device->getVideoDriver()->getDriverType();
        // This engine build has no OpenGL ES 2 driver: desktop OpenGL is the one shader driver.
        shaderSupported = driver == irr::video::EDT_OPENGL;
    }
    setTerrainShaderSupported(shaderSupported);
    log(std::string("shaderSupported: ") + (shaderSupported ? "1" : "0"));
    sampleAmount = terrainmesh::sampleAmountForDetail(detail);
    buildTree();
    if (device) device->run();
    terrainPath = path;
    if (terrainPath.empty() || terrainPath.back() != '/') terrainPath += '/';
    terrainReadable = readableFolder(terrainPath);
    if (!terrainReadable) log("Terrain folder not readable, no terrain heights: " + terrainPath);

    activeWide = terrainmesh::createWideTerrainMesh();
    bufferWide = terrainmesh::createWideTerrainMesh();
    loadingWide = terrainmesh::createWideTerrainMesh();
    active = new irr::scene::SMesh();
    buffer = new irr::scene::SMesh();
    loading = new irr::scene::SMesh();
    for (irr::scene::SMesh* mesh : {active, buffer, loading}) {
        terrainmesh::addNearTerrainBuffer(mesh, sampleAmount, mesh == active ? nullptr : active);
        if (device) device->run();
    }
    calculateSuitableGridSizeForUnit();
    terrThread = std::thread(&TerrainManager::terrMain, this);
    if (device) device->run();
    dirtyCheck(false);
}

TerrainManager::~TerrainManager() {
    if (terrThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutexMessageAndPos);
            exitRequest = true;
        }
        terrThread.join();
    }
    tileCache.clear();
    for (std::list<PointCall*>* list : {&pendingPointRequests, &deliveringPoints, &pCalls, &finishedpCalls}) {
        for (PointCall* request : *list) delete request;
        list->clear();
    }
    if (host) {
        host->OnTerrainNodesDelete();
        host->OnWideTerrainNodesDelete();
    }
    delete terrainTree;
    irr::IrrlichtDevice* device = host ? host->getDevice() : nullptr;
    irr::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    for (irr::scene::SMesh* mesh : {active, buffer, loading, activeWide, bufferWide, loadingWide}) {
        if (!mesh) continue;
        if (driver)
            for (irr::u32 b = 0; b < mesh->getMeshBufferCount(); ++b) driver->removeHardwareBuffer(mesh->getMeshBuffer(b));
        mesh->drop();
    }
    active = buffer = loading = activeWide = bufferWide = loadingWide = nullptr;
    manipulator = nullptr;
}

void TerrainManager::buildTree() {
    if (treeType != WORLD_TREE) return;
    int counter = 0;
    terrainTree = new MMTerrainNode(this, ChartPosition{0, 100}, ChartPosition{400, -100}, {5, 5, 2, 2, 2, 2},
                                    {5, 5, 2, 2, 2, 1}, &counter, nullptr);
}

irr::scene::IMesh* TerrainManager::getActiveMesh() const { return active; }
irr::scene::IMesh* TerrainManager::getActiveWideMesh() const { return activeWide; }
double TerrainManager::getActiveWideMeshRadius() const { return terrainmesh::kWideTerrainRange; }

void TerrainManager::Update() {
    if (!host) return;
    const uint32_t now = options.clock();
    if (TimeDiff(now, lastHandOver) < kHandOverMillis) return;
    lastHandOver = now;

    ChartPosition position;
    double altitude = 0.0;
    const bool hasAltitude = host->getOwnAltitude(altitude);
    const bool hasPosition = host->getOwnPosition(position);
    bool available = hasAltitude && hasPosition && usablePosition(position, altitude);
    if (!available) {
        position = ChartPosition{};
        altitude = 0.0;
    }

    bool nearTaken = false, wideTaken = false;
    {
        std::lock_guard<std::mutex> lock(mutexMessageAndPos);
        for (auto it = pendingImageRequests.begin(); it != pendingImageRequests.end();) {
            if (imageRequestsInWork[it->caller]) {
                ++it;
                continue;
            }
            hlp_deleteRequestByCaller(it->caller, calls);
            imageRequestsInWork[it->caller] = true;
            calls.splice(calls.end(), pendingImageRequests, it++);
        }
        for (const ImageCall& call : finishedCalls) imageRequestsInWork[call.caller] = false;
        // Delivered once the lock is released, so that a handler may withdraw requests.
        delivering.splice(delivering.end(), finishedCalls);
        pCalls.splice(pCalls.end(), pendingPointRequests);
        deliveringPoints.splice(deliveringPoints.end(), finishedpCalls);

        pos = position;
        alt = altitude;
        posAltSensorAvail = available;
        if (!available) currentElevationKnown = false;

        if (newMeshAvailable) {
            highestNear = maxHeightInMesh;
            averageNear = averageHeightInMesh;
            lowestNear = minHeightInMesh;
            wholeMeshUndefined = meshUndefined;
            activeMeshPosition = usedPos;
            activeMeshRadius = meshRadius;
            newMeshAvailable = false;
            terrContinue = true;
            std::swap(loading, buffer);
            nearTaken = true;
        }
        currentElevationField = currentElevation;
        currentElevationKnownField = currentElevationKnown;
        if (newWideMeshAvailable) {
            highestWide = maxHeightInWideMesh;
            lowestWide = minHeightInWideMesh;
            wholeWideMeshUndefined = wideMeshUndefined;
            activeWideMeshPosition = usedWidePos;
            newWideMeshAvailable = false;
            terrWideContinue = true;
            std::swap(loadingWide, bufferWide);
            wideTaken = true;
        }
    }
    if (nearTaken) {
        host->OnTerrainNodesDelete();
        std::swap(active, buffer);
        host->OnTerrainMeshExchanged();
    }
    if (wideTaken) {
        std::printf("new wide terrain mesh\n");
        std::fflush(stdout);
        host->OnWideTerrainNodesDelete();
        std::swap(activeWide, bufferWide);
        host->OnWideTerrainMeshExchanged();
    }
    while (!delivering.empty()) {
        const ImageCall call = delivering.front();
        delivering.pop_front();
        host->OnTerrainImageResult(call.caller, call.request);
    }
    while (!deliveringPoints.empty()) {
        PointCall* request = deliveringPoints.front();
        deliveringPoints.pop_front();
        request->callback->OnPointCallResult(request);
    }
}

void TerrainManager::requestHeightPoints(PointCall* request) {
    if (!request) return;
    hlp_deletePRequestByCaller(request->callback, pendingPointRequests);
    pendingPointRequests.push_back(request);
}

void TerrainManager::deletePointRequestsFromCallback(ITerrainPointCallback* callback) {
    hlp_deletePRequestByCaller(callback, pendingPointRequests);
    hlp_deletePRequestByCaller(callback, deliveringPoints);
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    hlp_deletePRequestByCaller(callback, pCalls);
    hlp_deletePRequestByCaller(callback, finishedpCalls);
    // The thread reads only the request itself, never its callback: the
    // pointer compared here belongs to the main thread's side.
    for (PointCall* request : pCallsInWork)
        if (request->callback == callback) withdrawnInWork.insert(request);
}

int TerrainManager::pointRequestsInWork(ITerrainPointCallback* callback) {
    const auto mine = [callback](const PointCall* request) { return request->callback == callback; };
    int count = static_cast<int>(std::count_if(pendingPointRequests.begin(), pendingPointRequests.end(), mine) +
                                 std::count_if(deliveringPoints.begin(), deliveringPoints.end(), mine));
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    count += static_cast<int>(std::count_if(pCalls.begin(), pCalls.end(), mine) +
                              std::count_if(finishedpCalls.begin(), finishedpCalls.end(), mine));
    for (const PointCall* request : pCallsInWork)
        if (mine(request) && !withdrawnInWork.count(const_cast<PointCall*>(request))) ++count;
    return count;
}

void hlp_deletePRequestByCaller(ITerrainPointCallback* callback, std::list<PointCall*>& requests) {
    for (auto it = requests.begin(); it != requests.end();) {
        if ((*it)->callback == callback) {
            delete *it;
            it = requests.erase(it);
        } else {
            ++it;
        }
    }
}

void TerrainManager::requestTerrainImage(const void* caller, const ChartPosition& northWest,
                                         const ChartPosition& southEast, irr::video::IImage* image) {
    hlp_deleteRequestByCaller(caller, pendingImageRequests);
    ImageCall call;
    call.caller = caller;
    call.request.northWest = northWest;
    call.request.southEast = southEast;
    call.request.image = image;
    pendingImageRequests.push_back(call);
}

void TerrainManager::deleteTerrainImageRequestsFromCaller(const void* caller) {
    hlp_deleteRequestByCaller(caller, pendingImageRequests);
    hlp_deleteRequestByCaller(caller, delivering);
    {
        std::unique_lock<std::mutex> lock(mutexMessageAndPos);
        // Only a request the running thread holds may still be written into.
        while (!callsFinished && callersInWork.count(caller) && !isPaused && !threadEnded)
            callsDone.wait_for(lock, kPollWait);
        hlp_deleteRequestByCaller(caller, calls);
        hlp_deleteRequestByCaller(caller, finishedCalls);
    }
    imageRequestsInWork.erase(caller);
}

void TerrainManager::hlp_deleteRequestByCaller(const void* caller, std::list<ImageCall>& list) {
    list.remove_if([caller](const ImageCall& call) { return call.caller == caller; });
}

int TerrainManager::requestsInWork(const void* caller) {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    const auto mine = [caller](const ImageCall& call) { return call.caller == caller; };
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), mine) +
                            std::count_if(finishedCalls.begin(), finishedCalls.end(), mine) +
                            callersInWork.count(caller));
}

int TerrainManager::getThreadPasses() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return threadPasses;
}

bool TerrainManager::isMeshWaiting() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return newMeshAvailable;
}

bool TerrainManager::isWideMeshWaiting() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return newWideMeshAvailable;
}

ITerrainData* TerrainManager::requestCachedTerrainData(ITerrainNode* node) {
    const int id = node->getId();
    if (ITerrainData** cached = tileCache.lookup(id)) {
        if (*cached) return *cached;
    }
    ITerrainData* data = node->loadCorrespondingData(terrainPath.c_str());
    if (!data) return nullptr;
    tileCache.addElement(id, data);
    return data;
}

void TerrainManager::OnMustFreeMemory() {
    tileCache.clear();
    tileCache.setCapacity(std::max(static_cast<int>(tileCache.getCapacity() * 0.9), minimumCacheCapacity));
}

void TerrainManager::dirtyCheck(bool force) {
    if (dirtyCheckDone && !force) return;
    dirtyCheckDone = true;
    const std::string file = terrainPath + "dirty.ini";
    IniFile ini(file);
    // A missing key, or one that holds no number, is not dirty.
    if (std::strtol(ini.get("", "dirty").c_str(), nullptr, 10) == 0) return;
    std::printf("Terrain dirty flag found...\n");
    std::fflush(stdout);
    if (!host) return;
    pauseThread(true);
    tileCache.clear();
    host->showLevelUpdateProgress();
    const bool ok = options.levelUpdate
                        ? options.levelUpdate()
                        : terrainTree && terrainTree->OnUpdate(terrainPath.c_str(), host,
                                                               static_cast<unsigned long>(host->getSystemMemory()),
                                                               host->getCPUCoreCount());
    host->hideLevelUpdateProgress();
    setPauseThreadRequest(false);
    if (!ok) return; // a cancelled update runs again at the next check
    ini.set("", "dirty", "0");
    if (!ini.save(file)) log("Error writing file: " + file);
}

void TerrainManager::calculateSuitableGridSizeForUnit() {
    const units::LengthUnit unit = host ? host->getDistanceUnit() : units::METRE;
    setTerrain3DGridSize(unit == units::NAUTICAL_MILE || unit == units::FOOT ? 926.0
                         : unit == units::STATUTE_MILE                        ? 804.672
                                                                              : 1000.0);
}

void TerrainManager::setTerrain3DGridSize(double metres) {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    gridSize = metres;
}

double TerrainManager::getGridSize() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return gridSize;
}

void TerrainManager::setPauseThreadRequest(bool pause) {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    pauseRequest = pause;
}

bool TerrainManager::isThreadPaused() {
    std::lock_guard<std::mutex> lock(mutexMessageAndPos);
    return isPaused;
}

void TerrainManager::pauseThread(bool pause) {
    setPauseThreadRequest(pause);
    if (!pause || !terrThread.joinable()) return;
    while (!isThreadPaused()) std::this_thread::sleep_for(kPollWait);
}

void TerrainManager::showState(const wchar_t* text) {
    irr::IrrlichtDevice* device = host ? host->getDevice() : nullptr;
    if (!device) return;
    device->run();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    if (font) {
        const irr::core::dimension2du screen = driver->getScreenSize();
        font->draw(text, irr::core::recti(0, 0, static_cast<irr::s32>(screen.Width), static_cast<irr::s32>(screen.Height)),
                   irr::video::SColor(255, 255, 255, 255), true, true);
    }
    driver->endScene();
}

void TerrainManager::log(const std::string& line) {
    if (logSink) {
        logSink(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void freeTerrainMemory(TerrainManager& manager, const std::function<void()>& otherCaches) {
    manager.setPauseThreadRequest(true);
    if (otherCaches) otherCaches();
    manager.pauseThread(true);
    manager.OnMustFreeMemory();
    manager.setPauseThreadRequest(false);
}
