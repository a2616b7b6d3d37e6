#include "map2d/MapTerrainImage.h"

#include <irrlicht/IImage.h>
#include <irrlicht/ITexture.h>
#include <irrlicht/IVideoDriver.h>
#include <irrlicht/SMaterialLayer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gui/materials/Terrain2DMaterial.h"
#include "terrain/TerrainManager.h"

MapTerrainImage::~MapTerrainImage() {
    dropLent();
    dropTexture();
}

void MapTerrainImage::release(TerrainManager* current) {
    if (lentTo && lentTo == current) current->deleteTerrainImageRequestsFromCaller(key);
    dropLent();
    dropTexture();
}

int MapTerrainImage::imageSide(int panelSide) { return std::clamp(panelSide / 2, 2, kMaxSide); }

void MapTerrainImage::applySampling(irr::video::SMaterialLayer& layer) { setNearestTexelSampling(layer); }

void MapTerrainImage::dropLent() {
    for (irr::video::IImage* image : lent) image->drop();
    lent.clear();
    lentTo = nullptr;
    outstanding = false;
}

void MapTerrainImage::dropTexture() {
    if (texture && driver) driver->removeTexture(texture);
    texture = nullptr;
    adopted = false;
}

void MapTerrainImage::update(TerrainManager* manager, const Area& area, bool enabled, unsigned nowMillis) {
    const bool usable = enabled && manager && driver && area.width > 0 && area.height > 0 &&
                        std::isfinite(area.west) && std::isfinite(area.east) && std::isfinite(area.north) &&
                        std::isfinite(area.south);
    if (!usable) {
        // Images lent to a running manager stay until their answers come, so
        // that the frame never waits; without a manager (its thread joined)
        // nothing writes them any more.
        if (!manager) dropLent();
        // An adopted image needs no manager.
        if (!(adopted && enabled && !manager)) dropTexture();
        wasEnabled = false;
        return;
    }
    // A manager that changed (the chart store reloaded; the old one joined its
    // thread when it went) knows nothing of the old requests.
    if (lentTo && lentTo != manager) dropLent();
    if (wasEnabled && area == requested) return;
    // An answer that does not come (a paused thread) holds a newer view back only for a while.
    if (outstanding && (nowMillis - requestedAt < kRetryMillis || lent.size() >= kMaxLent)) return;
    irr::video::IImage* image = driver->createImage(
        irr::video::ECF_A8R8G8B8, irr::core::dimension2du(imageSide(area.width), imageSide(area.height)));
    if (!image) return;
    lent.push_back(image);
    lentTo = manager;
    outstanding = true;
    wasEnabled = true;
    requested = area;
    requestedAt = nowMillis;
    manager->requestTerrainImage(key, ChartPosition{area.west, area.north}, ChartPosition{area.east, area.south},
                                 image);
}

void MapTerrainImage::onResult(const ChartPosition& nw, const ChartPosition& se, irr::video::IImage* image,
                               bool wholeImageUndefined, float lo, float avg, float hi) {
    const auto it = std::find(lent.begin(), lent.end(), image);
    if (it == lent.end()) return;
    // Answers come in the order of asking; older images were answered or replaced unasked.
    for (auto old = lent.begin(); old != it; ++old) (*old)->drop();
    lent.erase(lent.begin(), it + 1);
    outstanding = !lent.empty();
    if (!wasEnabled) {
        image->drop();
        return;
    }
    keep(nw, se, image, wholeImageUndefined, lo, avg, hi);
}

void MapTerrainImage::adopt(const ChartPosition& nw, const ChartPosition& se, irr::video::IImage* image,
                            bool wholeImageUndefined, float lo, float avg, float hi) {
    if (!image) return;
    keep(nw, se, image, wholeImageUndefined, lo, avg, hi);
    adopted = texture != nullptr;
}

void MapTerrainImage::keep(const ChartPosition& nw, const ChartPosition& se, irr::video::IImage* image,
                           bool wholeImageUndefined, float lo, float avg, float hi) {
    northWest = nw;
    southEast = se;
    undefined = wholeImageUndefined;
    lowest = lo;
    average = avg;
    highest = hi;
    dropTexture();
    if (driver) {
        // A name of its own per image: the driver's texture cache keys by name.
        static unsigned serial = 0;
        texture = createTerrain2DTexture(driver, ("terrain2d-" + std::to_string(++serial)).c_str(), image);
    }
    image->drop();
}
