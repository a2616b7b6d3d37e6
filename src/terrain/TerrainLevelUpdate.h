// The terrain level update after new leaf tiles arrived: every inner node's
// grid is recomputed bottom-up as block means of its children, the nodes
// written are listed in "common.ti", the duplicated east column, south row
// and south-east corner of every inner tile are copied from its neighbours,
// and the tiles that reach longitude 360 take the first column of those at 0.
//
// Threads: the caller's thread (the manager's, with the terrain thread
// paused) shows the progress window and lets the pilot cancel; the work runs
// on a ThreadPool that the update creates for its own duration. The level
// calculation needs no node locks (each node is handled by one task and
// leaves are only read); the synchronisation locks a node around every load
// and save of its tile. The pool is deleted only after no task is left.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "terrain/AllocationCollector.h"
#include "util/Threading.h"

class ITerrainManagerHost;
class MMTerrainNode;
class TerrainManager;
class MMData;

// One synchronisation task: a node, its east, south and south-east neighbours
// at its level (null where there is none), and whether it holds a thread slot.
struct SyncNodeParams {
    MMTerrainNode* node = nullptr;
    MMTerrainNode* east = nullptr;
    MMTerrainNode* south = nullptr;
    MMTerrainNode* southEast = nullptr;
    bool skipLeaves = true;
    bool ownThread = false;
    class TerrainLevelUpdate* update = nullptr;
};

extern ObjectAllocationCollector<SyncNodeParams> syncNodeParamsCollector;

class TerrainLevelUpdate {
public:
    enum Phase { LEVELS, SYNC, SEAM };

    // What tests replace; empty members take the update's own.
    struct Hooks {
        // Starts function(argument) on a pool thread; false when no thread took it.
        std::function<bool(ThreadFunction, void*)> startTask;
        // Called on the loading thread before a node's tile is read.
        std::function<void(Phase, MMTerrainNode*)> beforeLoad;
    };

    // The share of the machine the update may use.
    struct Budget {
        unsigned usableCores = 0;
        long long memory = 0;
        int maxSyncThreadCount = 1;
        int maxThreadCount = 1;
    };
    static Budget budgetFor(unsigned long systemMemory, unsigned cores);

    TerrainLevelUpdate(MMTerrainNode* root, TerrainManager* manager, Hooks hooks = {});
    ~TerrainLevelUpdate();
    TerrainLevelUpdate(const TerrainLevelUpdate&) = delete;
    TerrainLevelUpdate& operator=(const TerrainLevelUpdate&) = delete;

    // The whole update over the terrain folder `path` (ending in "/"), with
    // the progress window of `progress` (may be null): true when it ran to its
    // end, false when cancelled or a tile could not be written.
    bool run(const char* path, ITerrainManagerHost* progress, unsigned long systemMemory, unsigned cores);

    // For tests: whether the tasks of the running phase have been told to stop.
    bool tasksToldToStop();
    // For tests: tasks started on the pool that have not ended yet.
    int tasksOutstanding();

private:
    struct MipMapTask;

    void recalculateMipMapLevels(const char* path, std::list<int>* ids);
    MMData* hlp_recalculateMipMapLevels(MMTerrainNode* node, const char* path);
    void computeLevel(MMTerrainNode* node, MMData** table, short* grid);
    static void* MipMapMain(void* task);
    bool startMMTask(MipMapTask* task);

    void synchronizeWithNeighborsAndSave(bool skipLeaves);
    static void* hlp_synchronizeWithNeighborsAndSave(void* params);
    void synchronizeNode(SyncNodeParams* params);
    bool startSyncTask(SyncNodeParams* params);
    // Loads a node's tile from the pools under its node lock.
    MMData* lockedLoad(MMTerrainNode* node);
    void lockNode(MMTerrainNode* node);
    void unlockNode(MMTerrainNode* node);

    void synchronize0Longitude(MMTerrainNode* node, bool skipLeaves, double start, double span);

    // A tile could not be written: the update stops as a failure.
    void fail(const std::string& message);
    bool hasFailed() const { return failed.load(); }
    // Draws the window unless the update is over for the pilot; Cancel ends it.
    void render(const std::wstring& text, double progress);
    void showFailureOnce(double progress);
    void loadHook(Phase phase, MMTerrainNode* node);
    // Two counters of a phase read under its mutex, and its tasks told whether to stop.
    std::pair<int, int> takeCounters(std::mutex& mutex, const int& first, const int& second, bool& cancelCopy);

    MMTerrainNode* root;
    TerrainManager* manager;
    Hooks hooks;
    ITerrainManagerHost* progressHost = nullptr;
    ThreadPool* pool = nullptr;
    double totalNodes = 1.0;
    int maxThreadCount = 1;
    int maxSyncThreadCount = 1;
    // Written and read by the calling thread only.
    bool updateCancelled = false;
    bool failureShown = false;

    std::mutex mutexAllTasks;
    int threadCounter = 0;
    int nodeCounter = 0;
    bool cancelCalculation = false;
    std::list<int>* commonIds = nullptr;

    std::mutex mutexSync;
    int syncThreadCount = 0;
    int syncNodesProcessed = 0;
    bool mustCancel = false;
    std::string terrainPath;

    std::mutex mutexNodeLock;
    std::condition_variable nodeUnlocked;
    std::set<MMTerrainNode*> nodeLocks;

    std::atomic<bool> failed{false};
    std::mutex mutexFailure;
    std::string failure;
};
