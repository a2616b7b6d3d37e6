// The flight display overlay of the 3D view: tapes, bank, track bar and
// heading drawn in screen pixels over the scene of the same frame.
#include "map3d/Map3D.h"

// Not drawn yet: the tapes come with their own change.
void Map3D::renderFlightDisplay() {}

void Map3D::correctPFDRect(irr::core::rect<irr::s32>&) {}
