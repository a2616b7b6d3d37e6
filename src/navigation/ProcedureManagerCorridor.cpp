// The airports along the rest of the plan: the leaves of the area tree under
// every leg's box give the candidates, the ground distance to the closest
// segment decides, and they come back in the order the route reaches them.
#include "navigation/ProcedureManager.h"

#include "chart/elements/AirportElement.h"
#include "chart/store/IArea.h"
#include "chart/store/IChart.h"
#include "navigation/IProcedureManagerHost.h"
#include "util/mathUtils.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>

using irr::core::vector3d;

namespace {

constexpr double kCorridorFrameHalfSize = 10000.0;

// Calls f(a, b) for each pair of consecutive course points of the legs from `from` on.
template <class F>
void forEachSegment(ProcedureManager::Plan::iterator from, ProcedureManager::Plan::iterator end, F f) {
    for (; from != end; ++from) {
        const std::list<CourseElement>& course = (*from)->courseList;
        for (auto a = course.begin(); a != course.end() && std::next(a) != course.end(); ++a)
            f(a->position, std::next(a)->position);
    }
}

// The leaves under the box that holds the squares of the side around both
// points, the longitudes taken relative to each other so that a segment
// across the date line gives a narrow box.
void addLeaves(IChart* chart, const ChartPosition& a, const ChartPosition& b, double side, std::vector<int>& leaves) {
    ChartPosition corners[4];
    calcRectangleAround(corners[0], corners[1], a, side);
    calcRectangleAround(corners[2], corners[3], b, side);
    const double reference = corners[0].longitude;
    double west = 0.0, east = 0.0, south = corners[0].latitude, north = corners[0].latitude;
    for (const ChartPosition& c : corners) {
        const double relative = transformLongitude(c.longitude, reference);
        west = std::min(west, relative);
        east = std::max(east, relative);
        south = std::min(south, c.latitude);
        north = std::max(north, c.latitude);
    }
    const std::vector<int> found = chart->getOverlappingLeafes({reference + west, north}, {reference + east, south});
    leaves.insert(leaves.end(), found.begin(), found.end());
}

bool isAdmitted(const AirportElement& airport, bool heliports, bool withoutIdent, bool closed, bool isPrivate,
                bool gliderSites) {
    return (withoutIdent || !airport.ident.empty()) && (heliports || !airport.heliport) &&
           (closed || !airport.closed) && (isPrivate || !airport.isPrivate) && (gliderSites || !airport.glider);
}

// Ground distance (metres) of the point from the segment from the origin to b, in the origin's frame.
double distanceToSegment(const vector3d<double>& b, const vector3d<double>& p) {
    const double lengthSquared = b.X * b.X + b.Z * b.Z;
    double t = lengthSquared > 0.0 ? (p.X * b.X + p.Z * b.Z) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = p.X - t * b.X, dz = p.Z - t * b.Z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

std::list<int> ProcedureManager::findAirportsInCorridor(double width, bool includeHeliports, bool includeWithoutIdent,
                                                        bool includeClosed, bool includePrivate,
                                                        bool includeGliderSites) {
    std::list<int> result;
    IChart* chart = host ? host->getChart() : nullptr;
    if (procedures.empty() || !chart) return result;
    syncCurrent();

    std::vector<int> leaves;
    forEachSegment(currentProcedure, procedures.end(),
                   [&](const ChartPosition& a, const ChartPosition& b) { addLeaves(chart, a, b, width, leaves); });
    std::sort(leaves.begin(), leaves.end());
    leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());

    struct Candidate {
        AirportRecord record;
        ChartPosition position;
    };
    std::vector<Candidate> candidates;
    // An airport whose area points lie in two leaves is listed in both; it is one candidate.
    std::unordered_set<int> seen;
    for (int index : leaves) {
        IArea* area = chart->getArea(index);
        if (!area || !area->isLeaf()) continue;
        const AreaLeaf* leaf = static_cast<const AreaLeaf*>(area);
        const std::vector<int>& ids = leaf->getElements();
        const std::vector<char>& bytes = leaf->getStaticData();
        for (size_t i = 0; i < ids.size() && (i + 1) * IChartElement::kStaticDataSize <= bytes.size(); ++i) {
            if ((bytes[i * IChartElement::kStaticDataSize] & 0x3F) != IChartElement::AIRPORT || seen.count(ids[i]))
                continue;
            IChartElement* element = chart->getChartElement(ids[i]);
            if (!element || element->getType() != IChartElement::AIRPORT) continue;
            const auto& airport = *static_cast<AirportElement*>(element);
            if (!isAdmitted(airport, includeHeliports, includeWithoutIdent, includeClosed, includePrivate,
                            includeGliderSites))
                continue;
            seen.insert(ids[i]);
            candidates.push_back({{ids[i], 2.0 * width, 0}, airport.getPosition()});
        }
    }

    uint64_t counter = 0;
    forEachSegment(currentProcedure, procedures.end(), [&](const ChartPosition& a, const ChartPosition& b) {
        const LocalFrame frame(a, kCorridorFrameHalfSize);
        const vector3d<double> end = frame.toLocal(b, 0.0);
        for (Candidate& c : candidates) {
            const double d = distanceToSegment(end, frame.toLocal(c.position, 0.0));
            if (d < c.record.distance) {
                c.record.distance = d;
                c.record.order = counter++;
            }
        }
    });

    std::vector<AirportRecord> kept;
    for (const Candidate& c : candidates)
        if (c.record.distance <= width / 2.0) kept.push_back(c.record);
    std::stable_sort(kept.begin(), kept.end(), isAirportRecordSmaller);
    for (const AirportRecord& r : kept) result.push_back(r.chartIndex);
    return result;
}
