// The renderers held to the contract, one line each: the class the cockpit's
// table holds (and how it is made), a small fixture of the kind saved as the
// pilot's own elements (some of which the pre-test rejects under the line's
// hiding settings or at the wider views the suite also draws), and the map
// settings it shows under.
#pragma once

#include "AirportFixtures.h"
#include "GroundFeatures.h"
#include "RendererContract.h"

#include "chart/elements/AirspaceElement.h"

#include "chart/elements/MarkElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/render/AirspaceRenderer.h"
#include "chart/render/AirwayRenderer.h"
#include "chart/render/GroundGeometryRenderer.h"
#include "chart/render/MarkRenderer.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/render/POIRenderer.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"

namespace contract {

// Offsets in units of the spread: a small cluster, so that some of it lies
// across tile borders near the centre.
inline ChartPosition around(ChartPosition centre, double spread, int i) {
    static const double offsets[][2] = {{0, 0}, {1, 0.5}, {-1, -0.5}, {0.5, -1}, {-0.5, 1}};
    return {centre.longitude + spread * offsets[i % 5][0], centre.latitude + spread * offsets[i % 5][1]};
}

template <class Element>
int save(ExtendedChart& store, Element& element) {
    return store.saveCustomChartElement(element, 0);
}

inline std::vector<int> marks(ExtendedChart& store, ChartPosition c, double spread) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        MarkElement m;
        m.name = "Mark " + std::to_string(i);
        m.position = around(c, spread, i);
        ids.push_back(save(store, m));
    }
    return ids;
}

inline std::vector<int> airports(ExtendedChart& store, ChartPosition c, double spread) {
    std::vector<int> ids;
    auto open = rendertest::airport({rendertest::runway(Runway::SOLID, 90, 3000, true)}, "EDAA", "Open");
    open->position = around(c, spread, 0);
    ids.push_back(save(store, *open));
    auto grass = rendertest::airport({rendertest::runway(Runway::GRASS, 40, 2000)}, "EDGG", "Grass");
    grass->position = around(c, spread, 1);
    ids.push_back(save(store, *grass));
    // Rejected while "privateAirports" is off.
    auto hidden = rendertest::airport({rendertest::runway(Runway::SOLID, 120, 2500)}, "EDPP", "Private");
    hidden->position = around(c, spread, 2);
    hidden->isPrivate = true;
    ids.push_back(save(store, *hidden));
    return ids;
}

inline std::vector<int> waypoints(ExtendedChart& store, ChartPosition c, double spread) {
    std::vector<int> ids;
    for (int i = 0; i < 2; ++i) {
        WaypointElement w;
        w.ident = i ? "ROKIL" : "ABTAL";
        w.rp = i == 1;
        w.position = around(c, spread, i);
        ids.push_back(save(store, w));
    }
    return ids;
}

inline std::vector<int> vors(ExtendedChart& store, ChartPosition c, double spread) {
    VORElement v;
    v.ident = "ABC", v.name = "Alpha", v.mhz = 113, v.khz = 50;
    v.vorType = VORElement::KIND_VORTAC;
    v.position = around(c, spread, 0);
    VORElement d = v;
    d.ident = "DEF", d.vorType = VORElement::KIND_VOR;
    d.position = around(c, spread, 3);
    return {save(store, v), save(store, d)};
}

inline std::vector<int> ndbs(ExtendedChart& store, ChartPosition c, double spread) {
    NDBElement n;
    n.ident = "XY", n.name = "Yankee", n.freq = 350;
    n.position = around(c, spread, 1);
    return {save(store, n)};
}

inline std::vector<int> places(ExtendedChart& store, ChartPosition c, double spread) {
    std::vector<int> ids;
    const POIElement::POIType types[] = {POIElement::TOWN, POIElement::CITY, POIElement::PEAK};
    for (int i = 0; i < 3; ++i) {
        POIElement p;
        p.poiType = types[i];
        p.name = "Place " + std::to_string(i);
        p.position = around(c, spread, i + 2);
        ids.push_back(save(store, p));
    }
    return ids;
}

// The suite flies at 3500 ft: the first obstacle is within the clearance
// limit, the second far below it (rejected).
inline std::vector<int> obstacles(ExtendedChart& store, ChartPosition c, double spread) {
    ObstructionElement near, far;
    near.position = around(c, spread, 4);
    near.msl = 3000, near.agl = 400;
    far.position = around(c, spread, 0);
    far.msl = 500, far.agl = 400;
    return {save(store, near), save(store, far)};
}

// A controlled zone and a danger area overlapping it, squares around the
// centre; with "airspaces" off the pre-test rejects both.
inline std::vector<int> airspaces(ExtendedChart& store, ChartPosition c, double spread) {
    std::vector<int> ids;
    const char* classes[] = {"D", "Q"};
    for (int i = 0; i < 2; ++i) {
        AirspaceElement a;
        a.airspaceClass = classes[i], a.name = std::string("Zone ") + classes[i], a.bottom = 0, a.top = 5000;
        const ChartPosition p = around(c, spread, i);
        a.vertices = rendertest::squareAt(p.longitude - spread, p.latitude + spread, 2 * spread);
        a.recalculateBoundingBox();
        ids.push_back(save(store, a));
    }
    return ids;
}

// A low and a high segment crossing the centre; low ones are hidden with "lowIFR" off.
inline std::vector<int> airways(ExtendedChart& store, ChartPosition c, double spread) {
    AirwayElement low = rendertest::airwaySegment(around(c, spread, 1), around(c, spread, 2), "L984");
    AirwayElement high = rendertest::airwaySegment(around(c, spread, 3), around(c, spread, 4), "UN850", false, true);
    return {save(store, low), save(store, high)};
}

// A lake, an apron inside it and a highway line across them.
inline std::vector<int> groundFeatures(ExtendedChart& store, ChartPosition c, double spread) {
    GroundGeometryElement lake = rendertest::groundFeature(
        13, 1, rendertest::squareAt(c.longitude - spread, c.latitude + spread, 2 * spread));
    GroundGeometryElement apron = rendertest::groundFeature(
        4, 1, rendertest::squareAt(c.longitude - spread / 2, c.latitude + spread / 2, spread));
    GroundGeometryElement highway = rendertest::groundFeature(9, 0, {around(c, spread, 3), around(c, spread, 4)});
    return {save(store, lake), save(store, apron), save(store, highway)};
}

inline const std::vector<Line>& contractLines() {
    static const std::vector<Line> lines = {
        {"Mark", 4, makeRenderer<MarkRenderer>, attachCanvas<MarkRenderer>, marks, {{"marks", "1"}}, {{"marks", "0"}},
         false},
        {"Airport", 7, makeRenderer<AirportRenderer>, attachCanvas<AirportRenderer>, airports, {}, {}, false},
        // The pilot's own waypoints pass the pre-test at every view.
        {"Waypoint", 3, makeRenderer<WaypointRenderer>, attachCanvas<WaypointRenderer>, waypoints, {}, {}, false,
         false},
        {"VOR", 6, makeRenderer<VORRenderer>, attachCanvas<VORRenderer>, vors, {}, {}, false},
        {"NDB", 5, makeRenderer<NDBRenderer>, attachCanvas<NDBRenderer>, ndbs, {}, {}, false},
        {"POI", 9, makeRenderer<POIRenderer>, attachCanvas<POIRenderer>, places, {}, {}, false},
        {"Obstruction", 2, makeRenderer<ObstructionRenderer>, attachCanvas<ObstructionRenderer>, obstacles, {}, {},
         false},
        {"Airspace", 0, makeRenderer<AirspaceRenderer>, attachCanvas<AirspaceRenderer, AirspaceCanvas>, airspaces, {},
         {{"airspaces", "0"}}, true},
        {"Airway", 1, makeRenderer<AirwayRenderer>, attachCanvas<AirwayRenderer, ShapeCanvas>, airways,
         {{"airways", "1"}, {"lowIFR", "1"}, {"highIFR", "1"}}, {{"airways", "1"}, {"lowIFR", "0"}, {"highIFR", "1"}},
         true},
        {"GroundGeometry", 8, makeRenderer<GroundGeometryRenderer>, attachCanvas<GroundGeometryRenderer, ShapeCanvas>,
         groundFeatures, {}, {{"water", "0"}}, true},
    };
    return lines;
}

} // namespace contract
