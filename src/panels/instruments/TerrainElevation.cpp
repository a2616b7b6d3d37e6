#include "panels/instruments/TerrainElevation.h"

bool terrainElevation(PanelEnvironment&, double& metres) {
    // No terrain store exists yet; it will answer here.
    metres = 0.0;
    return false;
}
