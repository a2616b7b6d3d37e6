// What the 2D map takes from the application beyond the panels' environment:
// the sources of the map tiles under it (the chart store, whose texture cache
// holds them, the background image loader and the tile updater's index) and
// the store the maps of a layout draw from, and the shader materials its
// terrain relief is drawn with. The core fills it over the context; a map
// without one draws no tiles, no relief and stores no usage profile.
#pragma once

class ConcurrentImageLoader;
class MaterialManager;
class ExtendedChart;
class OSMTileUpdater;

class Map2DHost {
public:
    virtual ~Map2DHost() = default;

    // Null while no store is open (a context without a layout load).
    virtual ExtendedChart* chartStore() const = 0;
    virtual ConcurrentImageLoader* imageLoader() const = 0;
    // Null while no tile update prompt lives.
    virtual OSMTileUpdater* mapTileUpdater() const = 0;
    // The named shader materials ("Terrain2D", "Terrain2DForRasterChart") and their callbacks.
    virtual MaterialManager* materialManager() const = 0;
};
