#include "map2d/MapTileLayer.h"

#include "chart/store/TextureCache.h"
#include "gui/draw/ConcurrentImageLoader.h"
#include "map2d/MapTiles.h"

#include <irrlicht.h>

namespace maptiles {

namespace {

using irr::core::recti;

// Starts the background load of one tile; the answer lands in the cache
// unless the cache is gone by then.
void requestTile(const LayerSources& s, const std::string& path) {
    s.cache->setLoading(path);
    TextureCache* cache = s.cache;
    std::weak_ptr<void> alive = cache->liveness();
    irr::video::IVideoDriver* driver = s.driver;
    auto log = s.log;
    s.loader->loadTexture(path, [cache, alive, driver, log, path](irr::video::ITexture* texture) {
        if (alive.expired()) {
            if (texture) driver->removeTexture(texture);
            return;
        }
        if (texture) {
            cache->put(path, texture, driver);
        } else {
            cache->fail(path);
            if (log) log("Map tile cannot be decoded: " + path);
        }
    });
}

// The crop in the texture's own texels (tiles are normally 256 x 256).
recti scaledCrop(const recti& crop, irr::video::ITexture* texture) {
    const irr::core::dimension2d<irr::u32> size = texture->getOriginalSize();
    if (size.Width == kTileSize && size.Height == kTileSize) return crop;
    auto sx = [&](int v) { return static_cast<int>(static_cast<long long>(v) * size.Width / kTileSize); };
    auto sy = [&](int v) { return static_cast<int>(static_cast<long long>(v) * size.Height / kTileSize); };
    return recti(sx(crop.UpperLeftCorner.X), sy(crop.UpperLeftCorner.Y), sx(crop.LowerRightCorner.X),
                 sy(crop.LowerRightCorner.Y));
}

// The texture that shows `key` now: its own or a present parent's. A load is
// started for the nearest candidate that is neither loading nor failed;
// farther candidates only stand in when they are loaded already.
irr::video::ITexture* pickTexture(const LayerSources& s, const TileKey& key, TileKey& shown, bool& pending) {
    std::vector<TileKey> chain{key};
    for (const TileKey& p : parents(key)) chain.push_back(p);
    bool mayLoad = true;
    for (const TileKey& candidate : chain) {
        if (!s.index->contains(candidate)) continue;
        const std::string path = tilePath(s.tilesFolder, candidate);
        irr::video::ITexture* texture = nullptr;
        switch (s.cache->lookup(path, &texture)) {
        case TextureCache::State::READY:
            shown = candidate;
            return texture;
        case TextureCache::State::FAILED:
            break;
        case TextureCache::State::LOADING:
            mayLoad = false;
            pending = true;
            break;
        case TextureCache::State::MISSING:
            if (mayLoad) requestTile(s, path);
            mayLoad = false;
            pending = true;
            break;
        }
    }
    return nullptr;
}

} // namespace

std::string tilePath(const std::string& tilesFolder, const TileKey& key) {
    return tilesFolder + std::to_string(key.z) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y) + ".png";
}

bool drawTileLayer(const LayerSources& s, const MapTileView& view) {
    if (view.bgType == kBgTypeNone || !s.driver || !s.loader || !s.cache || !s.index) return false;
    const int z = chooseZoom(view.westLon, view.eastLon, view.panel.getWidth(), s.index->levels());
    if (z < 0) return false;
    bool pending = false;
    const recti clip = view.panel;
    // The engine's 2D drawing takes its projection from the render target and
    // ignores the viewport: the viewport must cover the whole target, the
    // clip rectangle keeps the tiles inside the panel.
    const recti savedViewPort = s.driver->getViewPort();
    s.driver->setViewPort(recti(irr::core::position2di(0, 0), s.driver->getCurrentRenderTargetSize()));
    for (const TileKey& key : coveringTiles(view, z)) {
        TileKey shown;
        irr::video::ITexture* texture = pickTexture(s, key, shown, pending);
        if (!texture) continue;
        const recti crop = scaledCrop(parentCrop(key, shown), texture);
        for (const Strip& strip : strips(key, crop, view))
            s.driver->draw2DImage(texture, strip.dest, strip.source, &clip, nullptr, false);
    }
    s.driver->setViewPort(savedViewPort);
    return pending;
}

} // namespace maptiles
