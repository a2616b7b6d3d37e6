// The owner of the terrain database and of the terrain thread: the world
// terrain tree, the cache of recently used tiles that the tree's height
// lookups read, the six terrain meshes of the 3D view and the exchange with
// the thread.
//
// Two ways to make one. Over a host, it is the program's running manager: the
// constructor starts the terrain thread, which follows the own position that
// Update hands it every 500 ms, samples the terrain height under it and keeps
// a near and a wide mesh ready; Update takes finished meshes over (three of
// each kind rotate between loading, buffer and active, so the thread never
// writes a mesh that is drawn) and tells the panels. Without a host it is the
// bare store (the terrain tool, the import): no thread, no meshes.
//
// Threads: everything the two threads share is read and written under
// mutexMessageAndPos only. The tile cache and the tree's node data belong to
// the terrain thread; the main thread touches them only while the thread is
// paused (OnMustFreeMemory, dirtyCheck) or joined (destructor). The frame
// never waits on the thread: Update copies values and exchanges pointers.
#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "chart/store/ChartStoreSupport.h"
#include "terrain/ITerrainManagerHost.h"
#include "terrain/ITerrainNode.h"
#include "terrain/ITerrainPointCallback.h"
#include "terrain/PointCall.h"
#include "util/LRUCache.h"
#include "util/MilliClock.h"

namespace irr::scene {
class IMesh;
class IMeshManipulator;
struct SMesh;
} // namespace irr::scene

class TerrainManager {
public:
    enum TerrainTreeType { WORLD_TREE = 0 };

    // What tests and tools replace; empty members take the program's own.
    struct Options {
        // The hand-over's millisecond clock.
        MilliClock clock;
        // The terrain level update of a dirty check (true: it ran to its end);
        // by default the tree root's OnUpdate.
        std::function<bool()> levelUpdate;
        // Lines for the pilot's log (standard output when none is given).
        ChartLogSink log;
    };

    // The bare store. `terrainPath` gets a trailing "/" when it lacks one. The
    // cache keeps at most `cacheSize` tiles, never fewer than 0.45 of it (and
    // never none) after memory pressure.
    TerrainManager(const std::string& terrainPath, TerrainTreeType type, int cacheSize, ChartLogSink log = {});
    // The running manager: builds tree and meshes, starts the thread and, when
    // `checkDirtyFlagNow`, runs the dirty check at once.
    TerrainManager(ITerrainManagerHost* host, const std::string& terrainPath, bool checkDirtyFlagNow,
                   TerrainTreeType type, int cacheSize, Options options = {});
    // Ends and joins the thread; the panels drop their mesh nodes before the meshes go.
    ~TerrainManager();
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    // The hand-over; nothing unless 500 ms passed since the last one. Main thread, every frame.
    void Update();

    // The terrain height under the own position as of the last hand-over, metres (0 when unknown).
    float getCurrentElevation() const { return currentElevationField; }
    // Whether that height is known: a position was handed over and the terrain under it has data.
    bool isCurrentElevationKnown() const { return currentElevationKnownField; }

    irr::scene::IMesh* getActiveMesh() const;
    irr::scene::IMesh* getActiveWideMesh() const;
    ChartPosition getActiveMeshPosition() const { return activeMeshPosition; }
    ChartPosition getActiveWideMeshPosition() const { return activeWideMeshPosition; }
    double getActiveMeshRadius() const { return activeMeshRadius; }
    double getActiveWideMeshRadius() const;
    double getMaxTerrainElevationInVicinity() const { return highestNear; }
    double getMinTerrainElevationInVicinity() const { return lowestNear; }
    double getAverageTerrainElevationInVicinity() const { return averageNear; }
    double getMaxWideTerrainElevation() const { return highestWide; }
    double getMinWideTerrainElevation() const { return lowestWide; }
    bool isWholeMeshUndefined() const { return wholeMeshUndefined; }
    bool isWholeWideMeshUndefined() const { return wholeWideMeshUndefined; }
    // Samples per side of the near mesh: 128, or 181 at medium and high detail.
    int getSampleAmount() const { return sampleAmount; }

    // Queues a terrain image of the area for the requester (an opaque key the
    // host maps back to its panel), replacing the requester's pending one.
    void requestTerrainImage(const void* caller, const ChartPosition& northWest, const ChartPosition& southEast,
                             irr::video::IImage* image);
    // Withdraws every request of the caller. It waits only while one of the
    // caller's requests is in work on a running thread; afterwards no result
    // reaches the caller and its images are no longer written.
    void deleteTerrainImageRequestsFromCaller(const void* caller);

    // Queues a height profile request for the terrain thread, taking it over
    // until its delivery to its callback; pending (not yet handed over)
    // requests of the same callback are deleted. Main thread only.
    void requestHeightPoints(PointCall* request);
    // Withdraws every request of the callback wherever it is: pending and
    // finished ones are deleted, one the thread is sampling is deleted when
    // the thread is done with it. Never waits; the callback is never called
    // with any of them afterwards. A callback calls it before it goes.
    void deletePointRequestsFromCallback(ITerrainPointCallback* callback);

    // The node's data from the cache, loaded when not cached; valid until the
    // next call or OnMustFreeMemory. Only non-null data are cached. Terrain
    // thread only, or while it is paused.
    ITerrainData* requestCachedTerrainData(ITerrainNode* node);
    // Drops every cached tile and shrinks the capacity by a tenth, down to the
    // minimum. Only while the thread is paused.
    void OnMustFreeMemory();

    // Runs the terrain level update when "dirty.ini" of the terrain folder
    // says "dirty"; once only unless forced.
    void dirtyCheck(bool force);
    // The grid of the 3D terrain's texture follows the pilot's distance unit.
    void calculateSuitableGridSizeForUnit();
    void setTerrain3DGridSize(double metres);
    double getGridSize();

    // Asks the thread to pause (or go on) without waiting.
    void setPauseThreadRequest(bool pause);
    bool isThreadPaused();
    // As setPauseThreadRequest; a pause waits until the thread holds no tile data.
    void pauseThread(bool pause);

    // Draws one frame that shows the text, white and centred on black.
    void showState(const wchar_t* text);

    const std::string& getTerrainPath() const { return terrainPath; }
    ITerrainNode* getTerrainTree() const { return terrainTree; }
    TerrainTreeType getTerrainTreeType() const { return treeType; }
    const LRUCache<int, ITerrainData*>& getTileCache() const { return tileCache; }
    int getMinimumCacheCapacity() const { return minimumCacheCapacity; }
    void log(const std::string& line);

    // For tests: whether a finished near (wide) mesh waits for the hand-over,
    // and the requests of a caller handed to the thread.
    bool isMeshWaiting();
    bool isWideMeshWaiting();
    int requestsInWork(const void* caller);
    // For tests: the height requests of a callback not yet delivered.
    int pointRequestsInWork(ITerrainPointCallback* callback);
    // For tests: the passes the thread has begun.
    int getThreadPasses();

private:
    // One terrain image request: its requester and what the thread fills in.
    struct ImageCall {
        const void* caller = nullptr;
        TerrainImageResult request;
    };
    // The thread's memory from pass to pass.
    struct ThreadState {
        ChartPosition lastNearPosition{-7.0, -6.0};
        ChartPosition lastWidePosition{-7.0, -6.0};
        double lastNearAltitude = -20000.0;
        bool nearSampled = false;
        bool wideSampled = false;
        ChartPosition gridOrigin;
    };

    void buildTree();
    void terrMain();
    // One pass after its pause; false when the thread must end.
    bool terrainPass(ThreadState& state);
    void fillHeightRequests(std::list<PointCall*>& requests);
    void fillTerrainImage(ImageCall& call);
    float lookupHeight(const ChartPosition& position, double density, bool missingAsZero);
    void runDirtyCheck();
    static void hlp_deleteRequestByCaller(const void* caller, std::list<ImageCall>& list);

    ITerrainManagerHost* host = nullptr;
    Options options;
    std::map<const void*, bool> imageRequestsInWork;
    bool dirtyCheckDone = true;
    TerrainTreeType treeType;
    ITerrainNode* terrainTree = nullptr;
    int minimumCacheCapacity;
    LRUCache<int, ITerrainData*> tileCache;
    uint32_t lastHandOver = 0;
    std::string terrainPath;
    // Only lookups of a readable terrain folder may answer; every other one is unknown.
    bool terrainReadable = true;
    double highestNear = 0.0, lowestNear = 0.0, averageNear = 0.0;
    double highestWide = 0.0, lowestWide = 0.0;
    bool wholeMeshUndefined = true, wholeWideMeshUndefined = true;
    ChartPosition activeMeshPosition, activeWideMeshPosition;
    double activeMeshRadius = 10000.0;
    std::list<ImageCall> pendingImageRequests;
    std::list<PointCall*> pendingPointRequests;
    // Sampled requests taken over by the hand-over, delivered after the lock is released.
    std::list<PointCall*> deliveringPoints;
    // Filled requests taken over by the hand-over, delivered after the lock is released.
    std::list<ImageCall> delivering;
    float currentElevationField = 0.0f;
    bool currentElevationKnownField = false;

    // Set before the thread starts, never changed.
    int sampleAmount = 128;
    bool shaderSupported = false;
    irr::scene::IMeshManipulator* manipulator = nullptr;

    // Main thread only: the meshes shown and shown before.
    irr::scene::SMesh* active = nullptr;
    irr::scene::SMesh* activeWide = nullptr;

    // Guarded by mutexMessageAndPos.
    std::mutex mutexMessageAndPos;
    ChartPosition pos;
    double alt = 0.0;
    bool posAltSensorAvail = false;
    double gridSize = 1000.0;
    bool terrContinue = true, terrWideContinue = true;
    bool newMeshAvailable = false, newWideMeshAvailable = false;
    double maxHeightInMesh = 0.0, minHeightInMesh = 0.0, averageHeightInMesh = 0.0;
    double maxHeightInWideMesh = 0.0, minHeightInWideMesh = 0.0;
    bool meshUndefined = true, wideMeshUndefined = true;
    ChartPosition usedPos, usedWidePos;
    double meshRadius = 10000.0;
    float currentElevation = 0.0f;
    bool currentElevationKnown = false;
    irr::scene::SMesh* buffer = nullptr;
    irr::scene::SMesh* loading = nullptr;
    irr::scene::SMesh* bufferWide = nullptr;
    irr::scene::SMesh* loadingWide = nullptr;
    std::list<ImageCall> calls;
    std::list<ImageCall> finishedCalls;
    std::list<PointCall*> pCalls;
    std::list<PointCall*> finishedpCalls;
    // The requests the thread is sampling in its current pass, and those of
    // them withdrawn meanwhile (deleted by the thread when it is done).
    std::set<PointCall*> pCallsInWork;
    std::set<PointCall*> withdrawnInWork;
    bool callsFinished = false;
    // The callers of the requests the thread took in its current pass.
    std::set<const void*> callersInWork;
    std::condition_variable callsDone;
    bool pauseRequest = false;
    bool isPaused = false;
    bool exitRequest = false;
    bool threadEnded = false;
    int threadPasses = 0;

    ChartLogSink logSink;
    std::thread terrThread;
};

// Memory pressure around the running thread: asks it to pause, empties the
// caller's other caches meanwhile, waits for the pause, empties the tile
// cache and lets the thread go on.
// Removes from `requests` every request of `callback` and deletes it; the
// others keep their order.
void hlp_deletePRequestByCaller(ITerrainPointCallback* callback, std::list<PointCall*>& requests);

void freeTerrainMemory(TerrainManager& manager, const std::function<void()>& otherCaches);
