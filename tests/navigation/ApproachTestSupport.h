// Airports of the approach tests' own, by hand, for the edge cases, held by
// an element chart of the test's own (Innsbruck comes from the demo package,
// DemoChart.h).
#pragma once

#include "PlanTestSupport.h"

#include "chart/elements/AirportElement.h"

#include <memory>
#include <string>

namespace approachtest {

inline Runway runway(int direction, const std::string& name0, const std::string& name1, int lengthFeet = 6000) {
    Runway r;
    r.direction = direction;
    r.name0 = name0;
    r.name1 = name1;
    r.length = lengthFeet;
    r.width = 150;
    r.accuracy = 3;
    return r;
}

inline Runway surveyed(Runway r, ChartPosition t0, ChartPosition t1) {
    r.threshold0 = t0;
    r.threshold1 = t1;
    r.hasThreshold0 = r.hasThreshold1 = true;
    return r;
}

inline std::unique_ptr<AirportElement> airport(const std::string& ident, ChartPosition position, int elevationFeet,
                                               std::vector<Runway> runways, int accuracy = 3) {
    auto a = std::make_unique<AirportElement>();
    a->ident = ident;
    a->name = ident;
    a->position = position;
    a->elevation = elevationFeet;
    a->accuracy = accuracy;
    a->runways = std::move(runways);
    a->rebuildSketch();
    return a;
}

// An element chart that owns its airports.
class AirportChart : public plantest::ElementChart {
public:
    AirportElement* add(int id, std::unique_ptr<AirportElement> a) {
        AirportElement* raw = a.get();
        owned.push_back(std::move(a));
        elements[id] = raw;
        return raw;
    }
    std::vector<std::unique_ptr<AirportElement>> owned;
};

} // namespace approachtest
