#include "map2d/MapTileMath.h"

#include "map2d/MapTiles.h"

#include <algorithm>
#include <cmath>

namespace maptiles {

namespace {

constexpr double kPi = 3.14159265358979323846;

double levelSize(int z) { return std::ldexp(1.0, z); }

int roundToInt(double v) { return static_cast<int>(std::lround(v)); }

} // namespace

bool isValid(const TileKey& key) {
    if (key.z < 0 || key.z > kMaxZoom) return false;
    const long long n = 1LL << key.z;
    return key.x >= 0 && key.y >= 0 && key.x < n && key.y < n;
}

double tileLongitude(double x, int z) { return x / levelSize(z) * 360.0 - 180.0; }

double tileLatitude(double y, int z) {
    return std::atan(std::sinh(kPi * (1.0 - 2.0 * y / levelSize(z)))) * 180.0 / kPi;
}

double longitudeToTileX(double lon, int z) { return (lon + 180.0) / 360.0 * levelSize(z); }

double latitudeToTileY(double lat, int z) {
    const double phi = std::clamp(lat, -kMaxLatitude, kMaxLatitude) * kPi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * levelSize(z);
}

int chooseZoom(double westLon, double eastLon, int panelWidth, std::uint32_t levelsPresent) {
    if (panelWidth <= 0 || !(eastLon > westLon)) return -1;
    const double screenPixel = (eastLon - westLon) / panelWidth;
    int best = -1;
    double bestDistance = 0.0;
    for (int z = 0; z <= kMaxZoom; ++z) {
        if ((levelsPresent & (1u << z)) == 0) continue;
        const double tilePixel = 360.0 / (kTileSize * levelSize(z));
        const double distance = std::fabs(std::log(tilePixel / screenPixel));
        // On a tie the finer level wins: it is never blurrier.
        if (best < 0 || distance <= bestDistance) {
            best = z;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<TileKey> coveringTiles(const MapTileView& view, int z) {
    std::vector<TileKey> tiles;
    if (z < 0 || z > kMaxZoom || !(view.eastLon > view.westLon) || !(view.northLat > view.southLat)) return tiles;
    const double last = levelSize(z) - 1.0;
    auto clampIndex = [last](double v) { return static_cast<int>(std::clamp(v, 0.0, last)); };
    const int x0 = clampIndex(std::floor(longitudeToTileX(view.westLon, z)));
    const int x1 = clampIndex(std::ceil(longitudeToTileX(view.eastLon, z)) - 1.0);
    const int y0 = clampIndex(std::floor(latitudeToTileY(view.northLat, z)));
    const int y1 = clampIndex(std::ceil(latitudeToTileY(view.southLat, z)) - 1.0);
    if (longitudeToTileX(view.eastLon, z) <= 0.0 || longitudeToTileX(view.westLon, z) >= levelSize(z)) return tiles;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) tiles.push_back(TileKey{z, x, y});
    return tiles;
}

irr::core::recti parentCrop(const TileKey& wanted, const TileKey& texture) {
    const int d = wanted.z - texture.z;
    if (d < 0 || d > 8 || (wanted.x >> d) != texture.x || (wanted.y >> d) != texture.y) return irr::core::recti();
    const int size = kTileSize >> d;
    const int mask = (1 << d) - 1;
    const int left = (wanted.x & mask) * size, top = (wanted.y & mask) * size;
    return irr::core::recti(left, top, left + size, top + size);
}

std::vector<TileKey> parents(const TileKey& key) {
    std::vector<TileKey> result;
    for (int d = 1; d <= kMaxParentLevels && key.z - d >= 0; ++d)
        result.push_back(TileKey{key.z - d, key.x >> d, key.y >> d});
    return result;
}

std::vector<Strip> strips(const TileKey& wanted, const irr::core::recti& crop, const MapTileView& view) {
    std::vector<Strip> result;
    const double lonSpan = view.eastLon - view.westLon, latSpan = view.northLat - view.southLat;
    if (!(lonSpan > 0.0) || !(latSpan > 0.0) || crop.getHeight() <= 0) return result;
    const irr::core::recti& panel = view.panel;
    auto px = [&](double lon) {
        return roundToInt(panel.UpperLeftCorner.X + (lon - view.westLon) / lonSpan * panel.getWidth());
    };
    auto py = [&](double lat) {
        return roundToInt(panel.UpperLeftCorner.Y + (view.northLat - lat) / latSpan * panel.getHeight());
    };
    const int left = px(tileLongitude(wanted.x, wanted.z));
    const int right = px(tileLongitude(wanted.x + 1, wanted.z));
    if (right <= left) return result;
    const int h = crop.getHeight();
    for (int i = 0; i < kStrips; ++i) {
        const int top = py(tileLatitude(wanted.y + static_cast<double>(i) / kStrips, wanted.z));
        const int bottom = py(tileLatitude(wanted.y + static_cast<double>(i + 1) / kStrips, wanted.z));
        if (bottom <= top || bottom <= panel.UpperLeftCorner.Y || top >= panel.LowerRightCorner.Y) continue;
        const int srcTop = crop.UpperLeftCorner.Y + h * i / kStrips;
        const int srcBottom = crop.UpperLeftCorner.Y + h * (i + 1) / kStrips;
        if (srcBottom <= srcTop) continue;
        result.push_back(Strip{irr::core::recti(left, top, right, bottom),
                               irr::core::recti(crop.UpperLeftCorner.X, srcTop, crop.LowerRightCorner.X, srcBottom)});
    }
    return result;
}

} // namespace maptiles
