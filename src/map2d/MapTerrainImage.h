// The 2D map's terrain image: asks the terrain manager for an image of the
// map's view when the view or "terrainEnable" changes, and keeps the newest
// answer as a texture for the "Terrain2D" material to draw. The pixels are
// the terrain image's packed words (terrain/TerrainImage.h: heights in green
// and blue, the normal in alpha and red), so the texture is made without
// mipmaps and must be sampled with nearest filtering (applySampling, which the
// relief's material does too): an average of two packed heights is no height.
//
// Images lent to the manager belong to the terrain thread until their answer
// comes. One request is outstanding at a time (a new one only after
// kRetryMillis without an answer, and never more than kMaxLent images), so the
// frame never waits. release withdraws the requests (waiting only while the
// thread writes one) before the images go; the owner calls it with the
// manager that runs now, so that a manager deleted before the panel (its
// thread joined) is never called.
#pragma once

#include <cstddef>
#include <deque>

#include "util/ChartPosition.h"

namespace irr::video {
class IImage;
class ITexture;
class IVideoDriver;
class SMaterialLayer;
} // namespace irr::video

class TerrainManager;

class MapTerrainImage {
public:
    // The rectangle of a view and the panel's size in pixels.
    struct Area {
        double west = 0, north = 0, east = 0, south = 0;
        int width = 0, height = 0;
        bool operator==(const Area& o) const {
            return west == o.west && north == o.north && east == o.east && south == o.south && width == o.width &&
                   height == o.height;
        }
    };
    // Largest side of an image in pixels.
    static constexpr int kMaxSide = 512;

    static constexpr unsigned kRetryMillis = 5000;
    static constexpr std::size_t kMaxLent = 3;

    // `key` is the requester the manager hands answers back for (the panel).
    MapTerrainImage(const void* key, irr::video::IVideoDriver* driver) : key(key), driver(driver) {}
    // Drops what it holds without calling any manager: call release first.
    ~MapTerrainImage();
    MapTerrainImage(const MapTerrainImage&) = delete;
    MapTerrainImage& operator=(const MapTerrainImage&) = delete;

    // Once per frame: asks for the area when it or `enabled` changed and no
    // answer is outstanding. Disabling withdraws and drops the texture.
    void update(TerrainManager* manager, const Area& area, bool enabled, unsigned nowMillis);
    // Withdraws from `current` when the requests went to it, then drops the
    // images lent and the texture.
    void release(TerrainManager* current);
    // An answer for the panel; ignored unless the image is one it lent.
    void onResult(const ChartPosition& northWest, const ChartPosition& southEast, irr::video::IImage* image,
                  bool wholeImageUndefined, float lowest, float average, float highest);
    // Takes an image that was not lent (a picture made elsewhere: a test's
    // synthetic terrain) as the newest, with one reference of it. It is shown
    // until an answer replaces it, terrain is switched off or release; a
    // missing manager does not drop it.
    void adopt(const ChartPosition& northWest, const ChartPosition& southEast, irr::video::IImage* image,
               bool wholeImageUndefined, float lowest, float average, float highest);

    // The newest image as a texture; null before the first answer.
    irr::video::ITexture* getTexture() const { return texture; }
    ChartPosition getNorthWest() const { return northWest; }
    ChartPosition getSouthEast() const { return southEast; }
    bool isWholeImageUndefined() const { return undefined; }
    float getLowest() const { return lowest; }
    float getAverage() const { return average; }
    float getHighest() const { return highest; }
    bool isOutstanding() const { return outstanding; }
    // Nearest filtering, no mipmaps: what the packed words need.
    static void applySampling(irr::video::SMaterialLayer& layer);
    // The image size for a panel size: half the panel, at least 2, at most kMaxSide.
    static int imageSide(int panelSide);

private:
    void dropLent();
    void dropTexture();
    // Makes the image (one reference, dropped here) the texture shown.
    void keep(const ChartPosition& northWest, const ChartPosition& southEast, irr::video::IImage* image,
              bool wholeImageUndefined, float lowest, float average, float highest);

    const void* key;
    irr::video::IVideoDriver* driver;
    TerrainManager* lentTo = nullptr;
    // Lent to the manager, oldest first.
    std::deque<irr::video::IImage*> lent;
    bool outstanding = false;
    unsigned requestedAt = 0;
    bool wasEnabled = false;
    Area requested;
    irr::video::ITexture* texture = nullptr;
    bool adopted = false; // the texture is of an adopted image
    ChartPosition northWest, southEast;
    bool undefined = true;
    float lowest = 0, average = 0, highest = 0;
};
