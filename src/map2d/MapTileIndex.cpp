#include "map2d/MapTileIndex.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Decimal digits only, short enough for an int.
bool parseIndex(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The numbered sub-folders (or, with extension, files) of a folder; false when it cannot be read.
bool numberedEntries(const fs::path& folder, const char* extension, std::vector<std::pair<int, fs::path>>& entries) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        const fs::path& p = it->path();
        int n = 0;
        if (extension) {
            if (p.extension() != extension || !parseIndex(p.stem().string(), n)) continue;
        } else if (!parseIndex(p.filename().string(), n) || !it->is_directory(ec)) {
            continue;
        }
        entries.emplace_back(n, p);
    }
    return !ec;
}

} // namespace

MapTileIndex::ScanResult MapTileIndex::scan(const std::string& tilesFolder, const std::atomic<bool>& cancel,
                                            const Progress& progress, const Log& log,
                                            std::shared_ptr<const MapTileIndex>& result) {
    auto index = std::make_shared<MapTileIndex>();
    result = std::make_shared<MapTileIndex>();
    std::error_code ec;
    if (!fs::exists(tilesFolder, ec)) {
        if (ec) {
            if (log) log("Map tiles: cannot read " + tilesFolder + ": " + ec.message());
            return ScanResult::UNREADABLE;
        }
        return ScanResult::OK;
    }
    std::vector<std::pair<int, fs::path>> levels;
    if (!numberedEntries(tilesFolder, nullptr, levels)) {
        if (log) log("Map tiles: cannot read " + tilesFolder);
        return ScanResult::UNREADABLE;
    }
    // The columns of every level first, so that progress counts columns.
    std::vector<std::pair<int, std::pair<int, fs::path>>> columns;
    for (const auto& level : levels) {
        if (cancel.load()) return ScanResult::CANCELLED;
        if (level.first > maptiles::kMaxZoom) continue;
        std::vector<std::pair<int, fs::path>> xs;
        if (!numberedEntries(level.second, nullptr, xs)) {
            if (log) log("Map tiles: cannot read " + level.second.string());
            return ScanResult::UNREADABLE;
        }
        for (auto& x : xs) columns.emplace_back(level.first, std::move(x));
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (cancel.load()) return ScanResult::CANCELLED;
        const int z = columns[i].first, x = columns[i].second.first;
        std::vector<std::pair<int, fs::path>> ys;
        if (!numberedEntries(columns[i].second.second, ".png", ys)) {
            if (log) log("Map tiles: cannot read " + columns[i].second.second.string());
            return ScanResult::UNREADABLE;
        }
        for (const auto& y : ys) {
            const TileKey key{z, x, y.first};
            if (!maptiles::isValid(key)) continue;
            index->keys.insert(key.packed());
            index->levelMask |= 1u << z;
        }
        if (progress) progress(static_cast<double>(i + 1) / columns.size());
    }
    result = std::move(index);
    return ScanResult::OK;
}
