#include "panels/instruments/TerrainElevation.h"

#include "panels/PanelEnvironment.h"
#include "terrain/TerrainManager.h"

bool terrainElevation(PanelEnvironment& environment, double& metres) {
    metres = 0.0;
    TerrainManager* terrain = environment.terrainManager();
    // No manager, no position handed over yet, or no data under the aircraft: unknown.
    if (!terrain || !terrain->isCurrentElevationKnown()) return false;
    metres = terrain->getCurrentElevation();
    return true;
}
