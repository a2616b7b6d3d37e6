// Draws the map tiles of an index into a view: the zoom level whose tile
// pixel is closest to a screen pixel, each tile as horizontal strips between
// its Mercator latitudes, a missing or undecodable tile replaced by the
// matching part of its nearest present parent (up to four levels up).
// Textures come through a texture cache and load in the background: a tile
// appears in the first frame after its file was decoded, no frame waits.
#pragma once

#include "map2d/MapTileIndex.h"

#include <functional>
#include <memory>
#include <string>

class ConcurrentImageLoader;
class TextureCache;
struct MapTileView;
namespace irr::video { class IVideoDriver; }

namespace maptiles {

// The map's "bgType" value that shows no background.
constexpr int kBgTypeNone = 3;

struct LayerSources {
    irr::video::IVideoDriver* driver = nullptr;
    ConcurrentImageLoader* loader = nullptr;
    TextureCache* cache = nullptr;
    std::shared_ptr<const MapTileIndex> index;
    std::string tilesFolder; // ends in "/"
    // One line per tile file that cannot be decoded.
    std::function<void(const std::string&)> log;
};

// The file of a tile below the tiles folder.
std::string tilePath(const std::string& tilesFolder, const TileKey& key);

// Draws what is loaded and starts loading what is missing. Main thread.
// True while a covering tile is loading or was asked for now: a later frame shows more.
bool drawTileLayer(const LayerSources& sources, const MapTileView& view);

} // namespace maptiles
