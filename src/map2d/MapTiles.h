// Map tiles under the 2D map: the map's background step hands over the area it
// shows and the panel rectangle; the tiles present in the images folder are
// drawn there, under the chart elements.
#pragma once

#include <rect.h>

class Map2DHost;
class PanelEnvironment;

struct MapTileView {
    double westLon, eastLon, northLat, southLat;
    irr::core::recti panel;
    int bgType;
};

// Draws the tiles that cover the view into the panel rectangle. Tiles not yet
// loaded are skipped (they show in a later frame); bgType 3 ("none") draws none.
// True while a covering tile is still loading.
bool drawMapTiles(Map2DHost* host, PanelEnvironment& environment, const MapTileView& view);
