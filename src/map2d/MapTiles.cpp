#include "map2d/MapTiles.h"

#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/Logger.h"
#include "map2d/MapTileLayer.h"
#include "map2d/OSMTileUpdater.h"

#include <irrlicht.h>

void drawMapTiles(Context* context, const MapTileView& view) {
    if (!context || view.bgType == maptiles::kBgTypeNone || !context->mapTileUpdater() || !context->chartStore())
        return;
    ExtendedChart* chart = context->chartStore();
    if (!chart) return; // the textures live in the store's cache
    maptiles::LayerSources sources;
    sources.driver = context->getIrrlichtDevice()->getVideoDriver();
    sources.loader = context->imageLoader();
    sources.cache = &chart->getTextureCache();
    sources.index = context->mapTileUpdater()->getIndex();
    sources.tilesFolder = context->mapTileUpdater()->getTilesFolder();
    sources.log = [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); };
    maptiles::drawTileLayer(sources, view);
}
