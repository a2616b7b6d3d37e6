#include "terrain/TerrainLevelUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "terrain/ITerrainManagerHost.h"
#include "terrain/MMTerrainNode.h"
#include "terrain/OceanTable.h"
#include "terrain/TerrainIndexFile.h"
#include "terrain/TerrainManager.h"

ObjectAllocationCollector<SyncNodeParams> syncNodeParamsCollector("syncNodeParamsCollector");

namespace {

constexpr int kLastSample = kTerrainGridSide - 1;
constexpr std::chrono::milliseconds kDisplayPass(50);
constexpr std::chrono::milliseconds kTaskPoll(10);
// The display loops refresh their text and hand the cancel on every tenth pass (500 ms).
constexpr int kPassesPerRefresh = 10;
// A synchronisation task holds two grids at a time.
constexpr long long kSyncTaskBytes = 2LL * kTerrainGridBytes;
// The most grids one chain of level calculations holds at once in this tree:
// 1 plus the sum of (children - 1) along the first-child path from the root.
constexpr long long kLevelChainGrids = 59;
constexpr long long kRestOfProgram = 325000000LL;

void sleepFor(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

// The window text of a long phase, with the threads at work.
std::wstring busyText(const wchar_t* phase, int threads, const wchar_t* coolingNote) {
    return std::wstring(phase) + L" This will take some time.\nYour CPU is occupied by the calculation (Threads: " +
           std::to_wstring(threads) + L") and may become hot.\nThis is normal and modern CPUs " + coolingNote;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

} // namespace

struct TerrainLevelUpdate::MipMapTask {
    int index = 0;
    MMTerrainNode* node = nullptr;
    const char* path = nullptr;
    TerrainLevelUpdate* update = nullptr;
    std::mutex mutex;
    MMData* result = nullptr;
    bool done = false;

    bool isDone() {
        std::lock_guard<std::mutex> hold(mutex);
        return done;
    }
};

TerrainLevelUpdate::Budget TerrainLevelUpdate::budgetFor(unsigned long systemMemory, unsigned cores) {
    Budget budget;
    budget.usableCores = cores >= 8 ? cores : std::min(2 * std::max(cores, 1u), 8u);
    budget.memory = 7LL * static_cast<long long>(systemMemory / 10) - kRestOfProgram;
    const long long usable = std::max(budget.memory, 0LL);
    const long long cpu = budget.usableCores;
    // At least one task of each kind: a small machine still finishes, only slower.
    budget.maxSyncThreadCount = static_cast<int>(std::max(1LL, std::min(cpu, usable / kSyncTaskBytes)));
    budget.maxThreadCount =
        static_cast<int>(std::max(1LL, std::min(cpu, usable / (kLevelChainGrids * kTerrainGridBytes))));
    return budget;
}

TerrainLevelUpdate::TerrainLevelUpdate(MMTerrainNode* root, TerrainManager* manager, Hooks givenHooks)
    : root(root), manager(manager), hooks(std::move(givenHooks)) {}

TerrainLevelUpdate::~TerrainLevelUpdate() { delete pool; }

bool TerrainLevelUpdate::run(const char* path, ITerrainManagerHost* progress, unsigned long systemMemory,
                             unsigned cores) {
    progressHost = progress;
    const Budget budget = budgetFor(systemMemory, cores);
    maxSyncThreadCount = budget.maxSyncThreadCount;
    maxThreadCount = budget.maxThreadCount;
    pool = new ThreadPool(static_cast<unsigned>(std::max(maxSyncThreadCount, maxThreadCount)));
    manager->log("cpuMaxThreads: " + std::to_string(budget.usableCores) +
                 " maxSyncThreadCount: " + std::to_string(maxSyncThreadCount) +
                 " maxThreadCount: " + std::to_string(maxThreadCount));
    manager->log("systemMemory: " + std::to_string(systemMemory) + " cpuCoreCount: " + std::to_string(cores));
    manager->showState(L"Calculating terrain levels...");
    const auto started = std::chrono::steady_clock::now();

    updateCancelled = false;
    totalNodes = root->countChildren() + 1.0;
    root->resetLoadable();
    std::list<int> ids;
    recalculateMipMapLevels(path, &ids);
    // Written also after a cancel: it lists what was computed and saved so far.
    writeTIFile(std::string(path) + "common.ti", "N/A", ids, "N/A");
    synchronizeWithNeighborsAndSave(true);
    manager->showState(L"Finalizing terrain data...");
    if (!updateCancelled && !hasFailed() && root->getChildrenCount() > 0)
        synchronize0Longitude(root, true, 0.0, 1.0);
    showFailureOnce(1.0);

    mmDataCollector.clear();
    mmObjCollector.clear();
    delete pool;
    pool = nullptr;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool complete = !updateCancelled && !hasFailed();
    char line[96];
    std::snprintf(line, sizeof line, "Terrain level update %s after %.1f s", complete ? "finished" : "stopped",
                  seconds);
    manager->log(line);
    return complete;
}

bool TerrainLevelUpdate::tasksToldToStop() {
    bool levels = false, sync = false;
    {
        std::lock_guard<std::mutex> hold(mutexAllTasks);
        levels = cancelCalculation;
    }
    {
        std::lock_guard<std::mutex> hold(mutexSync);
        sync = mustCancel;
    }
    return levels || sync;
}

int TerrainLevelUpdate::tasksOutstanding() {
    int levels = 0, sync = 0;
    {
        std::lock_guard<std::mutex> hold(mutexAllTasks);
        levels = threadCounter;
    }
    {
        std::lock_guard<std::mutex> hold(mutexSync);
        sync = syncThreadCount;
    }
    return levels + sync;
}

void TerrainLevelUpdate::fail(const std::string& message) {
    {
        std::lock_guard<std::mutex> hold(mutexFailure);
        if (failure.empty()) failure = message;
    }
    failed = true;
}

void TerrainLevelUpdate::render(const std::wstring& text, double progress) {
    showFailureOnce(progress);
    if (updateCancelled || hasFailed() || !progressHost) return;
    if (progressHost->renderLevelUpdateProgress(text.c_str(), progress)) updateCancelled = true;
}

void TerrainLevelUpdate::showFailureOnce(double progress) {
    if (!hasFailed() || failureShown) return;
    failureShown = true;
    std::string message;
    {
        std::lock_guard<std::mutex> hold(mutexFailure);
        message = failure;
    }
    if (progressHost) progressHost->renderLevelUpdateProgress(widen(message).c_str(), progress);
}

std::pair<int, int> TerrainLevelUpdate::takeCounters(std::mutex& mutex, const int& first, const int& second,
                                                     bool& cancelCopy) {
    std::lock_guard<std::mutex> hold(mutex);
    cancelCopy = updateCancelled || hasFailed();
    return {first, second};
}

void TerrainLevelUpdate::loadHook(Phase phase, MMTerrainNode* node) {
    if (hooks.beforeLoad) hooks.beforeLoad(phase, node);
}

// ---- Level calculation ----

bool TerrainLevelUpdate::startMMTask(MipMapTask* task) {
    if (hooks.startTask) return hooks.startTask(&TerrainLevelUpdate::MipMapMain, task);
    return pool && pool->startThreadedFunction(&TerrainLevelUpdate::MipMapMain, task) != nullptr;
}

void* TerrainLevelUpdate::MipMapMain(void* argument) {
    auto* task = static_cast<MipMapTask*>(argument);
    // The task's owner may delete it once it is done: nothing of it is read afterwards.
    TerrainLevelUpdate* update = task->update;
    MMData* result = update->hlp_recalculateMipMapLevels(task->node, task->path);
    {
        std::lock_guard<std::mutex> hold(task->mutex);
        task->result = result;
        task->done = true;
    }
    std::lock_guard<std::mutex> hold(update->mutexAllTasks);
    --update->threadCounter;
    return nullptr;
}

void TerrainLevelUpdate::recalculateMipMapLevels(const char* path, std::list<int>* ids) {
    {
        std::lock_guard<std::mutex> hold(mutexAllTasks);
        commonIds = ids;
        cancelCalculation = false;
        nodeCounter = 0;
        threadCounter = 1;
    }
    auto* rootTask = new MipMapTask;
    rootTask->node = root;
    rootTask->path = path;
    rootTask->update = this;
    // A pool that takes no task leaves the whole calculation to this thread.
    if (!startMMTask(rootTask)) MipMapMain(rootTask);

    std::wstring text;
    double progress = 0.0;
    for (int pass = 0;; ++pass) {
        bool done = false;
        if (pass % kPassesPerRefresh == 0) {
            const auto [threads, nodes] = takeCounters(mutexAllTasks, threadCounter, nodeCounter, cancelCalculation);
            progress = nodes / totalNodes;
            std::printf("nodeCounter: %d, threadCounter: %d\n", nodes, threads);
            std::fflush(stdout);
            text = busyText(L"Calculating terrain levels.", threads,
                            L"also have the ability to regulate their frequency depending on the temperature.");
            done = rootTask->isDone();
        }
        render(text, progress);
        if (updateCancelled) {
            std::printf("Cancelled\n");
            std::fflush(stdout);
        }
        if (done) break;
        sleepFor(kDisplayPass);
    }
    // The root task counts itself down just after it is done.
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(mutexAllTasks);
            if (threadCounter == 0) break;
        }
        sleepFor(kTaskPoll);
    }
    returnMMGarbage(rootTask->result);
    delete rootTask;
}

MMData* TerrainLevelUpdate::hlp_recalculateMipMapLevels(MMTerrainNode* node, const char* path) {
    const int count = node->getChildrenCount();
    if (count == 0) {
        loadHook(LEVELS, node);
        MMData* leaf = loadMMDataWithCollector(node, path);
        std::lock_guard<std::mutex> hold(mutexAllTasks);
        ++nodeCounter;
        return leaf;
    }
    MMData* result = mmObjCollector.obtain();
    result->data = nullptr;
    std::vector<MMData*> table(static_cast<size_t>(count), nullptr);
    std::list<MipMapTask*> running;
    bool allEmpty = true, cancel = false;
    for (int i = 0; i < count; ++i) {
        auto* child = static_cast<MMTerrainNode*>(node->getChild(i));
        bool offer = false;
        {
            std::lock_guard<std::mutex> hold(mutexAllTasks);
            cancel = cancelCalculation;
            // The last child always stays in this thread.
            offer = threadCounter < maxThreadCount && i != count - 1;
            if (offer) ++threadCounter;
        }
        bool handed = false;
        if (offer) {
            auto* task = new MipMapTask;
            task->index = i;
            task->node = child;
            task->path = path;
            task->update = this;
            if (startMMTask(task)) {
                running.push_back(task);
                handed = true;
            } else {
                delete task;
                std::lock_guard<std::mutex> hold(mutexAllTasks);
                --threadCounter;
            }
        }
        if (!handed) {
            table[static_cast<size_t>(i)] = hlp_recalculateMipMapLevels(child, path);
            if (allEmpty) allEmpty = !table[static_cast<size_t>(i)]->data;
        }
        if (cancel) break;
    }
    // Only tasks on other threads are waited for: a node whose children all
    // ran here goes on at once (the whole tree has some 53,000 inner nodes).
    while (std::any_of(running.begin(), running.end(), [](MipMapTask* t) { return !t->isDone(); }))
        sleepFor(kTaskPoll);
    {
        // A cancel that reached any task below makes this node's level half-done: it is not computed.
        std::lock_guard<std::mutex> hold(mutexAllTasks);
        cancel = cancel || cancelCalculation;
    }
    for (MipMapTask* task : running) {
        if (cancel) {
            returnMMGarbage(task->result);
        } else {
            table[static_cast<size_t>(task->index)] = task->result;
            if (allEmpty) allEmpty = !task->result->data;
        }
        delete task;
    }
    if (!cancel && !allEmpty) {
        short* grid = mmDataCollector.obtain();
        std::memset(grid, 0, kTerrainGridBytes);
        result->data = grid;
        computeLevel(node, table.data(), grid);
        if (node->saveTile(path, result)) {
            std::lock_guard<std::mutex> hold(mutexAllTasks);
            commonIds->push_back(node->getId());
        } else {
            fail("Error writing file: " + std::string(path) + std::to_string(node->getId()) + ".terr");
            std::lock_guard<std::mutex> hold(mutexAllTasks);
            cancelCalculation = true;
        }
    }
    for (MMData* childResult : table)
        if (childResult) returnMMGarbage(childResult);
    node->setLoadable(!allEmpty);
    std::lock_guard<std::mutex> hold(mutexAllTasks);
    ++nodeCounter;
    return result;
}

void TerrainLevelUpdate::computeLevel(MMTerrainNode* node, MMData** table, short* grid) {
    const int columns = node->getColumns(), rows = node->getRows();
    const int rowsPer = kLastSample / rows, colsPer = kLastSample / columns;
    for (int i = 0; i < rows * columns; ++i) {
        const short* child = table[i] ? table[i]->data : nullptr;
        const int top = (i / columns) * rowsPer, left = (i % columns) * colsPer;
        if (!child) {
            // No data below: the sea is 0 m, land without data stays unknown,
            // never a plain at sea level beside the mountains.
            if (!isAllOcean(static_cast<unsigned>(node->getChild(i)->getId())))
                for (int r = 0; r < rowsPer; ++r)
                    std::fill_n(grid + (top + r) * kTerrainGridSide + left, colsPer, kTerrainVoid);
            continue;
        }
        for (int r = 0; r < rowsPer; ++r) {
            for (int c = 0; c < colsPer; ++c) {
                // The mean of the known samples of the block: a void never drags a mountain down.
                float sum = 0.0f;
                int known = 0;
                for (int br = r * rows; br < r * rows + rows; ++br) {
                    const short* line = child + br * kTerrainGridSide;
                    for (int bc = c * columns; bc < c * columns + columns; ++bc) {
                        if (line[bc] == kTerrainVoid) continue;
                        sum += line[bc];
                        ++known;
                    }
                }
                grid[(top + r) * kTerrainGridSide + left + c] =
                    known == 0 ? kTerrainVoid : static_cast<short>(std::lround(sum / static_cast<float>(known)));
            }
        }
    }
}

// ---- Neighbour synchronisation ----

void TerrainLevelUpdate::lockNode(MMTerrainNode* node) {
    std::unique_lock<std::mutex> hold(mutexNodeLock);
    nodeUnlocked.wait(hold, [&] { return nodeLocks.count(node) == 0; });
    nodeLocks.insert(node);
}

void TerrainLevelUpdate::unlockNode(MMTerrainNode* node) {
    {
        std::lock_guard<std::mutex> hold(mutexNodeLock);
        nodeLocks.erase(node);
    }
    nodeUnlocked.notify_all();
}

MMData* TerrainLevelUpdate::lockedLoad(MMTerrainNode* node) {
    lockNode(node);
    loadHook(SYNC, node);
    MMData* data = loadMMDataWithCollector(node, terrainPath.c_str());
    unlockNode(node);
    return data;
}

bool TerrainLevelUpdate::startSyncTask(SyncNodeParams* params) {
    if (hooks.startTask) return hooks.startTask(&TerrainLevelUpdate::hlp_synchronizeWithNeighborsAndSave, params);
    return pool && pool->startThreadedFunction(&TerrainLevelUpdate::hlp_synchronizeWithNeighborsAndSave, params);
}

void TerrainLevelUpdate::synchronizeWithNeighborsAndSave(bool skipLeaves) {
    {
        std::lock_guard<std::mutex> hold(mutexSync);
        syncNodesProcessed = 0;
        mustCancel = updateCancelled || hasFailed();
        syncThreadCount = 1;
    }
    terrainPath = manager->getTerrainPath();
    SyncNodeParams* first = syncNodeParamsCollector.obtain();
    *first = SyncNodeParams{root, nullptr, nullptr, nullptr, skipLeaves, true, this};
    if (!startSyncTask(first)) {
        {
            std::lock_guard<std::mutex> hold(mutexSync);
            syncThreadCount = 0;
        }
        first->ownThread = false;
        hlp_synchronizeWithNeighborsAndSave(first);
    }

    bool finished = updateCancelled || hasFailed();
    std::wstring text;
    double progress = 0.0;
    for (int pass = 0; !finished; ++pass) {
        if (pass % kPassesPerRefresh == 0) {
            const auto [processed, threads] = takeCounters(mutexSync, syncNodesProcessed, syncThreadCount, mustCancel);
            progress = processed / totalNodes;
            std::printf("syncNodesProcessed: %d syncThreadCount: %d\n", processed, threads);
            std::fflush(stdout);
            finished = processed >= static_cast<int>(totalNodes) || updateCancelled || hasFailed();
            text = busyText(L"Synchronizing terrain data.", threads,
                            L"can regulate their frequency depending on the temperature.");
        }
        render(text, progress);
        if (!finished) sleepFor(kDisplayPass);
    }
    {
        std::lock_guard<std::mutex> hold(mutexSync);
        mustCancel = mustCancel || updateCancelled || hasFailed();
    }
    // After a cancel the tasks finish the node they are on: wait until the
    // last one holding a thread slot has ended, before its records go.
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(mutexSync);
            if (syncThreadCount == 0) break;
        }
        sleepFor(kTaskPoll);
    }
    syncNodeParamsCollector.clear();
}

void* TerrainLevelUpdate::hlp_synchronizeWithNeighborsAndSave(void* argument) {
    auto* params = static_cast<SyncNodeParams*>(argument);
    TerrainLevelUpdate* update = params->update;
    const bool ownThread = params->ownThread;
    update->synchronizeNode(params);
    syncNodeParamsCollector.giveBack(params);
    std::lock_guard<std::mutex> hold(update->mutexSync);
    ++update->syncNodesProcessed;
    if (ownThread) --update->syncThreadCount;
    return nullptr;
}

void TerrainLevelUpdate::synchronizeNode(SyncNodeParams* params) {
    MMTerrainNode* node = params->node;
    lockNode(node);
    const int count = node->getChildrenCount(), columns = node->getColumns(), rows = node->getRows();
    unlockNode(node);
    if (params->skipLeaves && count == 0) return;

    bool cancel = false;
    const auto childOf = [this](MMTerrainNode* parent, int index) -> MMTerrainNode* {
        if (!parent) return nullptr;
        lockNode(parent);
        auto* child = static_cast<MMTerrainNode*>(parent->getChild(index));
        unlockNode(parent);
        return child;
    };
    for (int i = 0; i < rows && !cancel; ++i) {
        for (int j = 0; j < columns && !cancel; ++j) {
            const bool lastColumn = j == columns - 1, lastRow = i == rows - 1;
            MMTerrainNode* child = childOf(node, i * columns + j);
            MMTerrainNode* east = !lastColumn ? childOf(node, i * columns + j + 1) : childOf(params->east, i * columns);
            MMTerrainNode* south = !lastRow ? childOf(node, (i + 1) * columns + j) : childOf(params->south, j);
            MMTerrainNode* southEast = nullptr;
            if (!lastRow && !lastColumn)
                southEast = childOf(node, (i + 1) * columns + j + 1);
            else if (!lastRow)
                southEast = childOf(params->east, (i + 1) * columns);
            else if (!lastColumn)
                southEast = childOf(params->south, j + 1);
            else
                southEast = childOf(params->southEast, 0);

            bool slot = false;
            {
                std::lock_guard<std::mutex> hold(mutexSync);
                cancel = mustCancel;
                if (syncThreadCount < maxSyncThreadCount) {
                    ++syncThreadCount;
                    slot = true;
                }
            }
            SyncNodeParams* record = syncNodeParamsCollector.obtain();
            *record = SyncNodeParams{child, east, south, southEast, params->skipLeaves, slot, this};
            if (slot && !startSyncTask(record)) {
                {
                    std::lock_guard<std::mutex> hold(mutexSync);
                    --syncThreadCount;
                }
                record->ownThread = slot = false;
            }
            if (!slot) hlp_synchronizeWithNeighborsAndSave(record);
        }
    }

    MMData* own = lockedLoad(node);
    {
        // A cancel that came while the tile was read leaves the node as it was.
        std::lock_guard<std::mutex> hold(mutexSync);
        cancel = cancel || mustCancel;
    }
    if (own->data && !cancel) {
        short* grid = own->data;
        if (params->east) {
            MMData* east = lockedLoad(params->east);
            if (east->data)
                for (int r = 0; r < kLastSample; ++r)
                    grid[r * kTerrainGridSide + kLastSample] = east->data[r * kTerrainGridSide];
            returnMMGarbage(east);
        }
        if (params->south) {
            MMData* south = lockedLoad(params->south);
            if (south->data) std::copy(south->data, south->data + kLastSample, grid + kLastSample * kTerrainGridSide);
            returnMMGarbage(south);
        }
        if (params->southEast) {
            MMData* southEast = lockedLoad(params->southEast);
            if (southEast->data) grid[kTerrainGridSamples - 1] = southEast->data[0];
            returnMMGarbage(southEast);
        }
        lockNode(node);
        const bool saved = node->saveTile(terrainPath.c_str(), own);
        unlockNode(node);
        if (!saved) {
            fail("Error writing file: " + terrainPath + std::to_string(node->getId()) + ".terr");
            std::lock_guard<std::mutex> hold(mutexSync);
            mustCancel = true;
        }
    }
    returnMMGarbage(own);
}

// ---- The seam at longitude 0/360 ----

void TerrainLevelUpdate::synchronize0Longitude(MMTerrainNode* node, bool skipLeaves, double start, double span) {
    if (updateCancelled || hasFailed() || (skipLeaves && node->getChildrenCount() == 0)) return;
    const std::string& path = manager->getTerrainPath();
    loadHook(SEAM, node);
    auto* data = static_cast<MMData*>(node->loadCorrespondingData(path.c_str()));
    const ChartPosition nw = node->getNWEdge(), se = node->getSEEdge();
    const double west = nw.longitude, north = nw.latitude, south = se.latitude;
    double east = se.longitude;
    while (west > east) east += 360.0;
    if (!(west <= 360.0001 && east >= 359.9999)) {
        delete data;
        return;
    }
    if (data->data) {
        const int g = static_cast<int>(std::floor((360.0 - west) / (east - west) * kLastSample));
        ITerrainNode* counterpart =
            node == root ? node
                         : findFittingNode(manager->getTerrainTree(), ChartPosition{0.0, north},
                                           ChartPosition{east - west, south});
        if (!counterpart) {
            std::printf("No corresponding node for node %i for 0-Synchronization found.\n", node->getId());
            std::fflush(stdout);
        } else {
            auto* other = static_cast<MMData*>(counterpart->loadCorrespondingData(path.c_str()));
            if (other->data) {
                short* grid = data->data;
                const int first = g > kLastSample - 1 ? kLastSample : std::max(g, 0);
                const int last = g > kLastSample - 1 ? kLastSample : first + 1;
                for (int r = 0; r <= kLastSample; ++r)
                    for (int c = first; c <= last; ++c)
                        grid[r * kTerrainGridSide + c] = other->data[r * kTerrainGridSide];
            }
            delete other;
            if (!node->saveTile(path.c_str(), data))
                fail("Error writing file: " + path + std::to_string(node->getId()) + ".terr");
        }
    }
    const int count = node->getChildrenCount();
    const double share = count > 0 ? span / count : 0.0;
    for (int k = 0; k < count; ++k) {
        auto* child = static_cast<MMTerrainNode*>(node->getChild(k));
        if (!updateCancelled && !hasFailed() && (!skipLeaves || child->getChildrenCount() > 0))
            synchronize0Longitude(child, skipLeaves, start, share);
        start += share;
    }
    render(L"Finalizing terrain data...", start);
    delete data;
}

bool MMTerrainNode::OnUpdate(const char* path, ITerrainManagerHost* progress, unsigned long systemMemory,
                             unsigned cores) {
    TerrainLevelUpdate update(this, manager);
    return update.run(path, progress, systemMemory, cores);
}
