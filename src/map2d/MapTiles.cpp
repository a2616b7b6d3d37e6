#include "map2d/MapTiles.h"

#include "chart/store/ExtendedChart.h"
#include "core/Logger.h"
#include "map2d/Map2DHost.h"
#include "map2d/MapTileLayer.h"
#include "map2d/OSMTileUpdater.h"
#include "panels/PanelEnvironment.h"

#include <irrlicht.h>

bool drawMapTiles(Map2DHost* host, PanelEnvironment& environment, const MapTileView& view) {
    if (!host || view.bgType == maptiles::kBgTypeNone || !host->mapTileUpdater() || !host->chartStore())
        return false;
    ExtendedChart* chart = host->chartStore();
    if (!chart) return false; // the textures live in the store's cache
    maptiles::LayerSources sources;
    sources.driver = environment.getIrrlichtDevice()->getVideoDriver();
    sources.loader = host->imageLoader();
    sources.cache = &chart->getTextureCache();
    sources.index = host->mapTileUpdater()->getIndex();
    sources.tilesFolder = host->mapTileUpdater()->getTilesFolder();
    sources.log = [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); };
    return maptiles::drawTileLayer(sources, view);
}
