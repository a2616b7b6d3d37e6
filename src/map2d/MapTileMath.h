// The arithmetic of map tiles: 256-pixel Web-Mercator tiles "<z>/<x>/<y>"
// shown on the map's equirectangular projection. Kept apart from the drawing
// so that every number can be checked without an engine.
#pragma once

#include <rect.h>

#include <cstdint>
#include <vector>

struct MapTileView;

struct TileKey {
    int z = 0, x = 0, y = 0;

    bool operator==(const TileKey& o) const { return z == o.z && x == o.x && y == o.y; }
    bool operator!=(const TileKey& o) const { return !(*this == o); }
    // One number per key, for sets and texture names.
    std::uint64_t packed() const {
        return (static_cast<std::uint64_t>(z) << 48) | (static_cast<std::uint64_t>(x) << 24) |
               static_cast<std::uint64_t>(y);
    }
};

namespace maptiles {

constexpr int kTileSize = 256;
constexpr int kMaxZoom = 22;
// A tile is drawn as this many horizontal strips, each placed by its own
// Mercator latitudes, so that it follows the map's projection.
constexpr int kStrips = 8;
// How many levels up a missing tile looks for a parent to stand in.
constexpr int kMaxParentLevels = 4;
// The Mercator limit: the edges of the tile grid.
constexpr double kMaxLatitude = 85.0511287798066;

// Whether z, x and y name a tile of the grid.
bool isValid(const TileKey& key);

// Longitude of the western edge of column x (x = 2^z gives 180).
double tileLongitude(double x, int z);
// Latitude of the northern edge of row y, fractional rows allowed (Mercator inverse).
double tileLatitude(double y, int z);
// The column and (fractional) row that hold a longitude and latitude.
double longitudeToTileX(double lon, int z);
double latitudeToTileY(double lat, int z);

// The zoom level among levelsPresent (bit z set: level z has tiles) whose
// tile pixel is closest to one screen pixel in longitude, compared as a
// ratio; -1 when no level is present or the view is empty.
int chooseZoom(double westLon, double eastLon, int panelWidth, std::uint32_t levelsPresent);

// The tiles of level z that cover the view, row by row.
std::vector<TileKey> coveringTiles(const MapTileView& view, int z);

// Where a part of a tile texture goes on the screen.
struct Strip {
    irr::core::recti dest;   // screen pixels
    irr::core::recti source; // texels of the texture drawn
};

// The source rectangle inside a texture of `texture` that holds the picture
// of `wanted` (the whole texture when they are equal; a quarter, sixteenth...
// when `texture` is a parent of `wanted`). Empty when it is not an ancestor.
irr::core::recti parentCrop(const TileKey& wanted, const TileKey& texture);

// The ancestors of a tile to try, nearest first, at most kMaxParentLevels.
std::vector<TileKey> parents(const TileKey& key);

// The kStrips strips that show `wanted` on the view from the crop of a
// texture (parentCrop). Strips that fall outside the panel vertically or are
// less than one pixel high are left out.
std::vector<Strip> strips(const TileKey& wanted, const irr::core::recti& crop, const MapTileView& view);

} // namespace maptiles
