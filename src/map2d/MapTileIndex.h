// The set of map tiles present under "Images/tiles/<z>/<x>/<y>.png". Built
// by a scan on the tile updater's thread; once built it never changes, so
// the map reads it without a lock while the next scan builds its successor.
#pragma once

#include "map2d/MapTileMath.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

class MapTileIndex {
public:
    enum class ScanResult { OK, CANCELLED, UNREADABLE };
    using Log = std::function<void(const std::string&)>;
    // Fraction of the scan done, 0 to 1.
    using Progress = std::function<void(double)>;

    bool contains(const TileKey& key) const { return keys.count(key.packed()) != 0; }
    // Bit z set: level z has at least one tile.
    std::uint32_t levels() const { return levelMask; }
    std::size_t size() const { return keys.size(); }

    // Scans tilesFolder ("<z>/<x>/<y>.png" below it). Names that are not
    // decimal numbers, levels above the highest and x or y outside their
    // level are ignored. A missing folder gives an empty index; a folder
    // that cannot be read gives UNREADABLE (with one log line) and an empty
    // index. cancel is polled between entries.
    static ScanResult scan(const std::string& tilesFolder, const std::atomic<bool>& cancel, const Progress& progress,
                           const Log& log, std::shared_ptr<const MapTileIndex>& result);

private:
    std::unordered_set<std::uint64_t> keys;
    std::uint32_t levelMask = 0;
};
