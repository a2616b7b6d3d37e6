// Keeps the map tile index up to date on a thread of its own: a scan of the
// tile folder at start and one per update() call. The map reads the last
// finished index (an immutable snapshot) at any time; a scan that was
// cancelled leaves the previous one in place.
#pragma once

#include "map2d/MapTileIndex.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class OSMTileUpdater {
public:
    using Scan = std::function<MapTileIndex::ScanResult(const std::string& tilesFolder, const std::atomic<bool>& cancel,
                                                        const MapTileIndex::Progress& progress,
                                                        const MapTileIndex::Log& log,
                                                        std::shared_ptr<const MapTileIndex>& result)>;

    // imagesFolder ends in "/"; the tiles lie in its "tiles/" and the flag
    // file "tileInfoDirty.ini" beside them. scan is replaced only in tests.
    OSMTileUpdater(std::string imagesFolder, MapTileIndex::Log log, Scan scan = &MapTileIndex::scan);
    // Cancels a running scan and joins the thread.
    ~OSMTileUpdater();
    OSMTileUpdater(const OSMTileUpdater&) = delete;
    OSMTileUpdater& operator=(const OSMTileUpdater&) = delete;

    // The folder of the tiles, ending in "/".
    std::string getTilesFolder() const { return imagesFolder + "tiles/"; }
    // True only when "tileInfoDirty.ini" has "dirty" = "1" in its unnamed section.
    bool checkDirty() const;
    // Stores "dirty" = "0"; false when the file cannot be written.
    bool clearDirty() const;

    // Starts a scan; false (and nothing happens) while one is queued or running.
    bool update();
    // Asks a running scan to stop; it ends as CANCELLED.
    void cancel();
    // No scan queued or running.
    bool isIdle() const;
    // Fraction of the running (or last) scan, 0 to 1.
    double getProgress() const;
    // How the last finished scan ended (OK before any has finished).
    MapTileIndex::ScanResult getLastResult() const;
    // The index of the last scan that was not cancelled; empty before the first ends.
    std::shared_ptr<const MapTileIndex> getIndex() const;

private:
    void run();

    const std::string imagesFolder;
    const MapTileIndex::Log log;
    const Scan scan;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool requested = true; // the scan at start
    bool running = false;
    bool stopping = false;
    double progress = 0.0;
    MapTileIndex::ScanResult lastResult = MapTileIndex::ScanResult::OK;
    std::shared_ptr<const MapTileIndex> index;
    std::atomic<bool> cancelRequested{false};
    std::thread thread; // last: started once everything above exists
};
