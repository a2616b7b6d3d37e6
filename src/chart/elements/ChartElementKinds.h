// The chart element kinds by type number, for tools, tests and fuzz targets
// that have no chart store (the store makes elements through its factories).
#pragma once

#include <memory>

#include "chart/elements/AirportElement.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/elements/AirwayElement.h"
#include "chart/elements/GroundGeometryElement.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"

// A new element of the kind with its defaults; null for a type outside 0 to 9.
inline std::unique_ptr<IChartElement> createChartElementOfType(int type) {
    switch (type) {
    case IChartElement::AIRSPACE: return std::make_unique<AirspaceElement>();
    case IChartElement::AIRWAY_SEGMENT: return std::make_unique<AirwayElement>();
    case IChartElement::GROUNDGEOMETRY: return std::make_unique<GroundGeometryElement>();
    case IChartElement::OBSTRUCTION: return std::make_unique<ObstructionElement>();
    case IChartElement::WAYPOINT: return std::make_unique<WaypointElement>();
    case IChartElement::MARK: return std::make_unique<MarkElement>();
    case IChartElement::NDB: return std::make_unique<NDBElement>();
    case IChartElement::VOR: return std::make_unique<VORElement>();
    case IChartElement::AIRPORT: return std::make_unique<AirportElement>();
    case IChartElement::POI: return std::make_unique<POIElement>();
    default: return nullptr;
    }
}
