// The terrain elevation under the own position, as the value fields read it.
#pragma once

class PanelEnvironment;

// True, with the elevation in metres, when the terrain manager knows the
// terrain under the own position. Without a manager, before a position was
// handed over and where no data lie under the aircraft nothing is known (an
// elevation of 0 is a valid answer over the sea, never a sign of "unknown").
bool terrainElevation(PanelEnvironment& environment, double& metres);
