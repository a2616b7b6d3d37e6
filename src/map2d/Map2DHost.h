// What the 2D map takes from the application beyond the panels' environment:
// the sources of the map tiles under it (the chart store, whose texture cache
// holds them, the background image loader and the tile updater's index) and
// the store the maps of a layout draw from. The core fills it over the
// context; a map without one draws no tiles and stores no usage profile.
#pragma once

class ConcurrentImageLoader;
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
};
