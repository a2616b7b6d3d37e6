#include "map2d/OSMTileUpdater.h"

#include "util/IniFile.h"

OSMTileUpdater::OSMTileUpdater(std::string imagesFolder, MapTileIndex::Log log, Scan scan)
    : imagesFolder(std::move(imagesFolder)), log(std::move(log)), scan(std::move(scan)),
      index(std::make_shared<MapTileIndex>()), thread([this] { run(); }) {}

OSMTileUpdater::~OSMTileUpdater() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    cancelRequested = true;
    wake.notify_all();
    thread.join();
}

bool OSMTileUpdater::checkDirty() const {
    return IniFile(imagesFolder + "tileInfoDirty.ini").get("", "dirty") == "1";
}

bool OSMTileUpdater::clearDirty() const {
    const std::string path = imagesFolder + "tileInfoDirty.ini";
    IniFile flag(path);
    flag.set("", "dirty", "0");
    return flag.save(path);
}

bool OSMTileUpdater::update() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (requested || running || stopping) return false;
        requested = true;
        progress = 0.0;
        cancelRequested = false;
    }
    wake.notify_all();
    return true;
}

void OSMTileUpdater::cancel() { cancelRequested = true; }

bool OSMTileUpdater::isIdle() const {
    std::lock_guard<std::mutex> lock(mutex);
    return !requested && !running;
}

double OSMTileUpdater::getProgress() const {
    std::lock_guard<std::mutex> lock(mutex);
    return progress;
}

MapTileIndex::ScanResult OSMTileUpdater::getLastResult() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lastResult;
}

std::shared_ptr<const MapTileIndex> OSMTileUpdater::getIndex() const {
    std::lock_guard<std::mutex> lock(mutex);
    return index;
}

void OSMTileUpdater::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return requested || stopping; });
        if (stopping) return;
        requested = false;
        running = true;
        lock.unlock();

        std::shared_ptr<const MapTileIndex> scanned;
        const MapTileIndex::ScanResult result = scan(
            imagesFolder + "tiles", cancelRequested,
            [this](double fraction) {
                std::lock_guard<std::mutex> guard(mutex);
                progress = fraction;
            },
            log, scanned);

        lock.lock();
        running = false;
        lastResult = result;
        // A cancelled scan is incomplete: the map keeps what it had.
        if (result != MapTileIndex::ScanResult::CANCELLED && scanned) index = std::move(scanned);
    }
}
