#include "terrain/PointCall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

#include "chart/elements/AirspaceElement.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "util/InsidePolygon.h"
#include "util/mathUtils.h"
#include "util/timing.h"

namespace {

constexpr unsigned kReservedVertices = 1024;
constexpr double kLargeAirspaceArea = 134511250000.0; // square metres
constexpr size_t kLargeAirspaceVertices = 2000;
constexpr int kHighBottomFeet = 9999;
constexpr int kRays = 5;
constexpr unsigned kTestEvery = 10;
// Bounds of a walk over a damaged tree.
constexpr size_t kMaxTreeDepth = 64;
constexpr int kMaxVisitsPerPoint = 100000;

bool usable(const ChartPosition& p) {
    return std::isfinite(p.longitude) && std::isfinite(p.latitude) && p.latitude >= -90.0 && p.latitude <= 90.0 &&
           std::fabs(p.longitude) <= 720.0;
}

void findAreasBelow(int index, IChartElementSource* chart, const ChartPosition& position, std::set<int>& leaves,
                    std::vector<int>& path, int& visits) {
    if (++visits > kMaxVisitsPerPoint || path.size() >= kMaxTreeDepth) return;
    if (std::find(path.begin(), path.end(), index) != path.end()) return; // a loop
    IArea* area = chart->getArea(index);
    if (!area || !area->isInside(position)) return;
    if (area->isLeaf()) {
        leaves.insert(index);
        return;
    }
    path.push_back(index);
    for (int child : static_cast<AreaNode*>(area)->getChildren()) findAreasBelow(child, chart, position, leaves, path, visits);
    path.pop_back();
}

void report(const AirspaceFillSource& source, const std::string& line) {
    if (source.log) {
        source.log(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

irr::core::vector2d<double> project(const ChartPosition& origin, const ChartPosition& p, double halfExtent) {
    const irr::core::vector3d<double> v = ChartPosition2Vector3df64(origin, p, 0.0, halfExtent);
    return {v.X, v.Z};
}

} // namespace

void sampleHeightPoints(PointCall& request, const std::function<float(const ChartPosition&, double)>& heightAt) {
    request.maxHeight = -10000.0f;
    request.minHeight = 10000.0f;
    const double density =
        request.sampleArea > 0.0 ? 1.0 / request.sampleArea : std::numeric_limits<double>::max();
    for (unsigned i = 0; i < request.pointCount; ++i) {
        const ChartPosition& p = request.points[i];
        // A point that is no position is unknown there, never 0 m.
        const float h = usable(p) ? heightAt(p, density) : std::numeric_limits<float>::quiet_NaN();
        request.heights[i] = h;
        if (h > request.maxHeight) request.maxHeight = h;
        if (h < request.minHeight) request.minHeight = h;
    }
}

void hlp_findAreas(int areaIndex, IChartElementSource* chart, const ChartPosition& position, std::set<int>& leaves) {
    if (!chart || !usable(position)) return;
    std::vector<int> path;
    int visits = 0;
    findAreasBelow(areaIndex, chart, position, leaves, path, visits);
}

PointCall::PointCall(ITerrainPointCallback* callback, unsigned int pointCount, double sampleArea, double pathLength)
    : currentArea(areaIds.end()), callback(callback), pointCount(pointCount), points(new ChartPosition[pointCount]),
      courseFlags(new unsigned char[pointCount]), plannedAltitudes(new float[pointCount]),
      heights(new float[pointCount]), sampleArea(sampleArea), pathLength(pathLength) {}

PointCall::~PointCall() {
    delete[] points;
    delete[] courseFlags;
    delete[] plannedAltitudes;
    delete[] heights;
}

std::set<int> PointCall::findAreas(IChartElementSource* chart) const {
    std::set<int> leaves;
    for (unsigned i = 0; i < pointCount; ++i) hlp_findAreas(0, chart, points[i], leaves);
    return leaves;
}

void PointCall::prepareAirspaceFill(const AirspaceFillSource& source) {
    fillStarted = true;
    areaIds = findAreas(source.chart);
    if (polygon.size() > kReservedVertices) polygon.erase(kReservedVertices, polygon.size() - kReservedVertices);
    polygon.reallocate(kReservedVertices);
    currentArea = areaIds.begin();
    newArea = true;
    elementIndex = 0;
    interruptedElement = -1;
    vertexIndex = 0;
    pathIndex = 0;
    pathInside = false;
    fillFinished = false;
}

bool PointCall::expired(const AirspaceFillSource& source, double start, double budget) {
    if (firstTestOfSlice) {
        firstTestOfSlice = false;
        return false;
    }
    const double now = source.secs ? source.secs() : getSecs();
    return now - start > budget;
}

bool PointCall::continueAirspaceFill(const AirspaceFillSource& source, double budget) {
    if (fillFinished) return true;
    if (!fillStarted) prepareAirspaceFill(source);
    const double start = source.secs ? source.secs() : getSecs();
    firstTestOfSlice = true;
    for (; currentArea != areaIds.end(); ++currentArea) {
        IArea* area = source.chart ? source.chart->getArea(*currentArea) : nullptr;
        if (!area) continue;
        if (!area->isLeaf()) {
            newArea = true;
            continue;
        }
        const AreaLeaf* leaf = static_cast<const AreaLeaf*>(area);
        if (newArea) {
            elementIndex = 0;
            newArea = false;
        }
        const std::vector<int>& ids = leaf->getElements();
        const std::vector<char>& bytes = leaf->getStaticData();
        while (elementIndex >= 0 && static_cast<size_t>(elementIndex) < ids.size()) {
            const size_t k = static_cast<size_t>(elementIndex);
            const char* staticBytes = bytes.size() >= 3 * k + 3 ? bytes.data() + 3 * k : nullptr;
            if (examineElement(source, ids[k], staticBytes, bytes.size(), start, budget) == Step::Expired) return false;
            ++elementIndex;
        }
        newArea = true;
    }
    fillFinished = true;
    return true;
}

PointCall::Step PointCall::examineElement(const AirspaceFillSource& source, int id, const char* staticBytes, size_t,
                                          double start, double budget) {
    const auto skip = [&] {
        interruptedElement = -1;
        return expired(source, start, budget) ? Step::Expired : Step::Next;
    };
    const auto irrelevant = [&](const std::string& word) {
        return word == "TP" || (source.isIrrelevantAirspace && source.isIrrelevantAirspace(word));
    };
    if (!staticBytes || (static_cast<unsigned char>(staticBytes[0]) & 0x3F) != 0) return skip();
    const int staticClass = readStaticAirspaceClass(staticBytes);
    if (staticClass == 11 || irrelevant(AirspaceElement::staticAirspaceClassNames[staticClass])) return skip();
    if (id != interruptedElement) {
        if (examinedElements.count(id)) return skip();
        examinedElements.insert(id);
    }
    IChartElement* element = source.chart->getChartElement(id);
    if (!element) return Step::Next;
    if (element->getType() != IChartElement::AIRSPACE) return skip();
    const AirspaceElement& airspace = static_cast<const AirspaceElement&>(*element);
    if (airspace.bbArea > kLargeAirspaceArea && airspace.vertices.size() > kLargeAirspaceVertices &&
        (airspace.airspaceClass == "G" ||
         (airspace.top != AirspaceElement::kUnlimited && airspace.topReference == AirspaceElement::AGL) ||
         airspace.bottom > kHighBottomFeet))
        return Step::Next;
    // Once per element: the id stays in examinedElements.
    if (airspace.vertices.size() < 3) {
        report(source, "Airspace " + std::to_string(id) + " has fewer than three vertices, left out of the profile");
        return Step::Next;
    }
    if (airspace.topReference > AirspaceElement::FL || airspace.bottomReference > AirspaceElement::FL) {
        report(source, "Airspace " + std::to_string(id) + " has unknown limits, left out of the profile");
        return Step::Next;
    }
    if (irrelevant(airspace.airspaceClass)) return skip();
    if (processAirspace(source, id, airspace, start, budget) == Step::Expired) return Step::Expired;
    return skip();
}

PointCall::Step PointCall::processAirspace(const AirspaceFillSource& source, int id, const AirspaceElement& airspace,
                                           double start, double budget) {
    const std::vector<ChartPosition>& v = airspace.vertices;
    const unsigned m = static_cast<unsigned>(v.size());
    const double halfExtent = calcDistance2(airspace.bbNorthWest, airspace.bbSouthEast);
    const ChartPosition origin = v[0];
    const irr::core::vector2d<double> nw = project(origin, airspace.bbNorthWest, halfExtent);
    const irr::core::vector2d<double> se = project(origin, airspace.bbSouthEast, halfExtent);
    const irr::core::vector2d<double> boxMin(nw.X, se.Y), boxMax(se.X, nw.Y);

    unsigned k = 1;
    bool walking = false;
    if (id != interruptedElement) {
        if (polygon.allocated_size() < m) polygon.reallocate(m);
        polygon.set_used(m);
        polygon[0] = project(origin, v[0], halfExtent);
        polygonMinX = polygonMaxX = polygon[0].X;
        polygonMinZ = polygonMaxZ = polygon[0].Y;
        pathInside = false;
        pathIndex = 0;
        vertexIndex = 0;
    } else if (vertexIndex + 1 < m) {
        pathInside = false;
        pathIndex = 0;
        k = vertexIndex + 1;
    } else {
        walking = true;
    }
    if (!walking) {
        for (; k < m; ++k) {
            polygon[k] = project(origin, v[k], halfExtent);
            polygonMinX = std::min(polygonMinX, polygon[k].X);
            polygonMaxX = std::max(polygonMaxX, polygon[k].X);
            polygonMinZ = std::min(polygonMinZ, polygon[k].Y);
            polygonMaxZ = std::max(polygonMaxZ, polygon[k].Y);
            vertexIndex = k;
            if (k % kTestEvery == 0 && expired(source, start, budget)) {
                interruptedElement = id;
                return Step::Expired;
            }
        }
        vertexIndex = m - 1;
    }
    for (unsigned j = pathIndex; j < pointCount; ++j) {
        bool inside = false;
        if (usable(points[j])) {
            const irr::core::vector2d<double> q = project(origin, points[j], halfExtent);
            inside = q.X >= polygonMinX && q.X <= polygonMaxX && q.Y >= polygonMinZ && q.Y <= polygonMaxZ &&
                     isInsidePolygon(polygon, q, boxMin, boxMax, kRays);
        }
        if (pathInside && !inside) filledAirspaces.back().end = static_cast<int>(j);
        if (!pathInside && inside)
            filledAirspaces.push_back({id, static_cast<int>(j), static_cast<int>(pointCount) - 1});
        pathInside = inside;
        if (j % kTestEvery == 0 && expired(source, start, budget)) {
            interruptedElement = id;
            pathIndex = j;
            return Step::Expired;
        }
    }
    return Step::Next;
}

void PointCall::finishAirspaceFill() {
    areaIds.clear();
    examinedElements.clear();
    polygon.clear();
    currentArea = areaIds.end();
    newArea = true;
    fillFinished = true;
}

void PointCall::spliceFilledAirspaces(PointCall* other) {
    if (!other || other == this || !other->fillFinished) return;
    fillStarted = other->fillStarted;
    filledAirspaces.clear();
    filledAirspaces.splice(filledAirspaces.end(), other->filledAirspaces);
    areaIds.clear();
    areaIds.swap(other->areaIds);
    for (PointCall* call : {this, other}) {
        call->currentArea = call->areaIds.end();
        call->newArea = true;
        call->elementIndex = 0;
        call->interruptedElement = -1;
    }
    fillFinished = true;
}
