// The flight display overlay of the 3D view: tapes, bank, track bar and
// heading drawn in screen pixels over the scene of the same frame.
#include "map3d/FlightDisplay.h"
#include "map3d/FlightDisplayReadings.h"
#include "map3d/Map3D.h"
#include "util/timing.h"

void Map3D::renderFlightDisplay() {
    if (!flightDisplayCanvas) flightDisplayCanvas = std::make_unique<FlightDisplayCanvas>(&environment);
    FlightDisplay(*this, *flightDisplayCanvas, getSecs()).draw();
}

void Map3D::correctPFDRect(irr::core::rect<irr::s32>& rect, int margin) {
    flight_display::correctTapeRect(rect, panelRect[1], panelRect[3], margin, pfdVertRatio);
}
