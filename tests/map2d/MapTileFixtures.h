// Tile folders for the map tile tests: empty files where only the names
// matter, the "tileInfoDirty.ini" flag, and a scan the test holds.
#pragma once

#include "map2d/OSMTileUpdater.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Creates "tiles/<z>/<x>/<y>.png" (empty) below the images folder of dir.
inline void touchTile(const TempDir& dir, int z, int x, int y) {
    dir.write("Images/tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png", "");
}

inline void writeDirtyFlag(const TempDir& dir, const std::string& value) {
    dir.write("Images/tileInfoDirty.ini", "dirty = " + value + "\n");
}

// Waits (at most 10 s) until the updater has no scan queued or running.
inline void waitIdle(const OSMTileUpdater& updater) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!updater.isIdle() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(updater.isIdle()) << "the scan did not end";
}

// A scan held by the test: it runs until released (ending as `result`) or cancelled.
class HeldScan {
public:
    OSMTileUpdater::Scan scan() {
        return [this](const std::string&, const std::atomic<bool>& cancel, const MapTileIndex::Progress&,
                      const MapTileIndex::Log&, std::shared_ptr<const MapTileIndex>& out) {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            while (!released && !cancel.load()) changed.wait_for(lock, std::chrono::milliseconds(1));
            released = false;
            out = std::make_shared<MapTileIndex>();
            return cancel.load() ? MapTileIndex::ScanResult::CANCELLED : result;
        };
    }
    void release(MapTileIndex::ScanResult r = MapTileIndex::ScanResult::OK) {
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        released = true;
        changed.notify_all();
    }
    void waitStarted(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return started >= n; });
        ASSERT_GE(started, n);
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool released = false;
    MapTileIndex::ScanResult result = MapTileIndex::ScanResult::OK;
};

