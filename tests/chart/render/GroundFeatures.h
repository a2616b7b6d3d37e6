// Ground features and airway segments built in code for the renderer tests
// and benchmarks, and the real-data fixture's elements read from its records.
#pragma once

#include "chart/elements/AirwayElement.h"
#include "chart/elements/ChartElementKinds.h"
#include "chart/elements/GroundGeometryElement.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

inline GroundGeometryElement groundFeature(int type, int geotype, std::vector<ChartPosition> points,
                                           uint64_t additionalData = 0, std::string name = {}) {
    GroundGeometryElement g;
    g.featureType = type;
    g.geotype = geotype;
    g.additionalData = additionalData;
    g.name = std::move(name);
    g.vertices = std::move(points);
    g.recalculateBoundingBox();
    return g;
}

// A square of `side` degrees with its north-west corner at (lon, lat), clockwise on the screen.
inline std::vector<ChartPosition> squareAt(double lon, double lat, double side) {
    return {{lon, lat}, {lon + side, lat}, {lon + side, lat - side}, {lon, lat - side}};
}

inline AirwayElement airwaySegment(ChartPosition start, ChartPosition end, std::string name, bool low = true,
                                   bool high = false, bool oneWay = false) {
    AirwayElement a;
    a.start = start, a.end = end, a.name = std::move(name);
    a.lowAltUsage = low, a.highAltUsage = high, a.singleDirection = oneWay;
    return a;
}

// The elements of one kind in the real-data fixture's records (tests/chart/elements/data).
template <class T>
std::vector<std::unique_ptr<T>> fixtureElementsOfKind(IChartElement::Type kind) {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/tests/chart/elements/data/elements.dat", std::ios::binary);
    const std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::unique_ptr<T>> found;
    unsigned at = 0;
    while (at + 4 <= records.size()) {
        int32_t type = 0;
        std::memcpy(&type, records.data() + at, 4);
        std::unique_ptr<IChartElement> element = createChartElementOfType(type);
        unsigned offset = at + 4;
        if (!element || !element->readFromBuffer(records.data(), offset, unsigned(records.size()))) break;
        at = offset;
        if (element->getType() == kind) found.emplace_back(static_cast<T*>(element.release()));
    }
    return found;
}

} // namespace rendertest
