// Airports built by hand for the renderer tests.
#pragma once

#include "chart/elements/AirportElement.h"

#include <memory>
#include <string>
#include <vector>

namespace rendertest {

inline Runway runway(int surface, int direction, int lengthFeet, bool lights = false) {
    Runway r;
    r.surface = surface;
    r.direction = direction;
    r.length = lengthFeet;
    r.lights = lights;
    return r;
}

// A runway with both thresholds stored.
inline Runway runwayBetween(int surface, ChartPosition from, ChartPosition to, bool lights = false) {
    Runway r = runway(surface, 90, 6000, lights);
    r.threshold0 = from;
    r.threshold1 = to;
    r.hasThreshold0 = r.hasThreshold1 = true;
    return r;
}

inline std::unique_ptr<AirportElement> airport(std::vector<Runway> runways, const std::string& ident = "EDXY",
                                               const std::string& name = "Testfeld") {
    auto a = std::make_unique<AirportElement>();
    a->position = {11.0, 47.0};
    a->ident = ident;
    a->name = name;
    a->runways = std::move(runways);
    a->rebuildSketch();
    return a;
}

} // namespace rendertest
