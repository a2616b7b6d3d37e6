// The terrain profiles of the vertical profile view: along the plan from the
// current procedure on, or along the present track over the range the 2D map
// shows. Each is a height request to the terrain thread; the finished one is
// painted as a terrain cross-section into the side texture, and the newest
// two are kept so that the view can go on drawing the older one while the
// newer one's airspaces are filled in.
#include "navigation/ProcedureManager.h"

#include <irrlicht/IImage.h>
#include <irrlicht/IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "chart/elements/AirportElement.h"
#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "terrain/PointCall.h"
#include "terrain/TerrainColor.h"
#include "terrain/TerrainManager.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/timing.h"

namespace {

unsigned int sideViewPoints = 512;

constexpr unsigned int kSideTextureHeight = 256;

// The track profile: how far (m), how much turned (degrees) and how much the
// map's range may change (m) before it is recomputed, and the times (s).
constexpr double kTrackMoveMetres = 100.0;
constexpr double kTrackTurnDegrees = 1.0;
constexpr double kRangeChangeMetres = 1.0;
constexpr double kQuietSeconds = 1.0;
constexpr double kForcedSeconds = 5.0;
// Elements along the track: corridor width (NM) and the spans (m) below
// which radio beacons and airway waypoints count as destinations.
constexpr double kCorridorNM = 20.0;
constexpr double kBeaconSpan = 170000.0;
constexpr double kWaypointSpan = 113000.0;
constexpr unsigned char kWaypointAirwayBit = 1u << 2;
constexpr unsigned char kWaypointPublicBit = 1u << 3;

// A point of the plan's path.
struct PathPoint {
    ChartPosition position;
    double altitude;
    unsigned char flag;
    IProcedure* procedure;
    double distance;
};

template <class Record>
Record* defaultProfileRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? dynamic_cast<Record*>(sensor->getData(type)) : nullptr;
}

// The point at distance x (m) along track c (degrees) from o.
ChartPosition alongTrack(const ChartPosition& o, double c, double x) {
    const double r = c * kRadiansPerDegree;
    return Vector3df642ChartPosition(o, irr::core::vector3d<double>(std::sin(r) * x, 0.0, std::cos(r) * x));
}

} // namespace

unsigned int ProcedureManager::getSideViewPoints() { return sideViewPoints; }

double ProcedureManager::secs() const { return secondsClock ? secondsClock() : getSecs(); }

TerrainManager* ProcedureManager::terrainManager() const {
    IChart* chart = host ? host->getChart() : nullptr;
    return chart ? chart->getTerrainManager() : nullptr;
}

// No texture is made until the first profile arrives: nothing draws the side
// view's terrain before then, and on a software rasterizer the driver's
// mipmaps of an empty start-up texture cost a drawing program's compile
// before the first frame.
void ProcedureManager::initSideViewPoints() {
    if (!driver) return;
    const unsigned int width = driver->getScreenSize().Width;
    // A screen of no width keeps the default rather than taking log2 of 0.
    if (width >= 1) sideViewPoints = 1u << static_cast<int>(std::log(double(width)) / std::log(2.0));
}

void ProcedureManager::releaseProfiles() {
    // Requests still at the terrain manager are withdrawn so that none reaches
    // a dead manager. A manager that never asked leaves the chart alone: its
    // owner may have let the chart go first.
    if (TerrainManager* terrain = profilesRequested ? terrainManager() : nullptr)
        terrain->deletePointRequestsFromCallback(this);
    if (driver && sideTexture) driver->removeTexture(sideTexture);
    sideTexture = nullptr;
    delete lastPointCall;
    delete pointCallBeforeLast;
    lastPointCall = pointCallBeforeLast = nullptr;
}

PointCall* ProcedureManager::createPointCallFromProcedures() {
    if (procedures.empty()) return nullptr;
    syncCurrent();
    std::vector<PathPoint> path;
    std::list<PointCall::Destination> destinations;
    for (Plan::iterator leg = currentProcedure; leg != procedures.end(); ++leg) {
        IProcedure* procedure = *leg;
        for (const CourseElement& e : procedure->courseList) {
            const double along =
                path.empty() ? 0.0 : path.back().distance + calcDistance2(path.back().position, e.position);
            path.push_back({e.position, e.altitude, static_cast<unsigned char>(e.flag ? 1 : 0), procedure, along});
        }
        if (procedure->locationType == IProcedure::kChartElement)
            destinations.emplace_back(path.empty() ? 0.0 : path.back().distance, procedure->locationChartIndex);
    }
    if (path.size() < 2) return nullptr;

    const double length = path.back().distance;
    const unsigned int n = sideViewPoints;
    const double halfSpacing = 0.5 * length / 1000.0 / (n - 1);
    PointCall* pc = new PointCall(this, n, halfSpacing * halfSpacing, length);
    pc->destinations = destinations;

    size_t g = 0;
    IProcedure* q = path.front().procedure;
    for (unsigned int i = 0; i < n; ++i) {
        const double d = double(i) / (n - 1) * length;
        // The segment that holds d, searched on from the last one; the last segment past the end.
        while (g + 2 < path.size() && !(path[g].distance < d + 1.0 && path[g + 1].distance > d - 1.0)) ++g;
        const PathPoint& a = path[g];
        const PathPoint& b = path[g + 1];
        const double span = b.distance - a.distance;
        const double u = span < 1.0 ? 0.5 : (d - a.distance) / span;
        const irr::core::vector3d<double> va =
            calcVectorFromChartPositionf64(a.position.longitude, a.position.latitude);
        const irr::core::vector3d<double> vb =
            calcVectorFromChartPositionf64(b.position.longitude, b.position.latitude);
        calcChartPositionFromVector(va + (vb - va) * u, pc->points[i].longitude, pc->points[i].latitude);
        pc->plannedAltitudes[i] = static_cast<float>((1.0 - u) * a.altitude + u * b.altitude);
        pc->courseFlags[i] = a.flag;
        if (b.procedure != q) {
            if (q->isLocationAltitudeMutable()) pc->altitudeMarks.push_back({i, q, q->getLocationAltitude()});
            q = b.procedure;
        }
    }
    if (q->isLocationAltitudeMutable()) pc->altitudeMarks.push_back({n - 1, q, q->getLocationAltitude()});
    return pc;
}

void ProcedureManager::requestPlanProfile(bool spliceAirspaces) {
    PointCall* pc = createPointCallFromProcedures();
    // The path over the ground is the last one's: only altitudes changed.
    if (pc && spliceAirspaces && lastPointCall) pc->spliceFilledAirspaces(lastPointCall);
    if (lastPointCall) {
        delete pointCallBeforeLast;
        pointCallBeforeLast = lastPointCall;
        lastPointCall = nullptr;
        ++profileGeneration;
    }
    if (!pc) return;
    if (TerrainManager* terrain = terrainManager()) {
        profilesRequested = true;
        terrain->requestHeightPoints(pc);
    } else
        delete pc; // nobody to sample it
}

bool ProcedureManager::shouldRecalculateNoFPLPointCall() {
    if (!procedures.empty() && !forceNoFPLPC) return false;
    const double now = secs();
    const double e = now - noFPLPCLastCheck;
    if (e <= kForcedSeconds) {
        if (e <= kQuietSeconds) return false;
        if (!lastPointCall || !lastPointCall->isFillingFinished()) return false;
    }
    noFPLPCLastCheck = now;

    SensorManager* sensors = host ? host->getSensorManager() : nullptr;
    const Position_Data* position = defaultProfileRecord<Position_Data>(sensors, ISensorData::POSITION);
    const Heading_Data* heading = defaultProfileRecord<Heading_Data>(sensors, ISensorData::HEADING);
    if (!position || !heading) return false;
    const ChartPosition here{position->longitude, position->latitude};

    const double start = host->getMapViewRangeStart();
    const double end = host->getMapViewRangeEnd();
    const bool ifr = host->hasMapIFRElements();
    if (ifr == noFPLPCIFRElements && calcDistance2(noFPLPCPosition, here) <= kTrackMoveMetres &&
        std::fabs(Angle180(noFPLPCTrack - heading->value)) <= kTrackTurnDegrees &&
        std::fabs(start - noFPLPCRangeStart) <= kRangeChangeMetres &&
        std::fabs(end - noFPLPCRangeEnd) <= kRangeChangeMetres)
        return false;
    // NaN ranges fail this test as well: no profile of unknown length.
    if (!(std::fabs(end - start) > kRangeChangeMetres)) return false;

    noFPLPCPosition = here;
    noFPLPCIFRElements = ifr;
    noFPLPCTrack = heading->value;
    noFPLPCRangeStart = start;
    noFPLPCRangeEnd = end;
    return true;
}

void ProcedureManager::calcNoFPLPointCall() {
    TerrainManager* terrain = terrainManager();
    if (!terrain) return;
    const ChartPosition o = noFPLPCPosition;
    const double c = noFPLPCTrack;
    const double s = noFPLPCRangeStart;
    const double span = noFPLPCRangeEnd - s;
    const unsigned int n = sideViewPoints;
    const double halfSpacing = span * 0.5 / 1000.0 / (n - 1);
    PointCall* pc = new PointCall(this, n, halfSpacing * halfSpacing, span);

    const ChartPosition a = alongTrack(o, c, s);
    const ChartPosition b = alongTrack(o, c, s + span);
    IChart* chart = host->getChart();
    const bool ifr = noFPLPCIFRElements;
    std::map<int, IChartElementSource::CorridorDistances> found;
    chart->findChartElementsInCartesianCorridor(found, a, b, kCorridorNM, [&](int id, const char* bytes) {
        const int type = static_cast<unsigned char>(bytes[0]) & 0x3f;
        if (type == IChartElement::AIRPORT) {
            const auto* airport = dynamic_cast<AirportElement*>(chart->getChartElement(id));
            return airport && !airport->ident.empty() && !airport->closed;
        }
        if (!(span < kBeaconSpan)) return false;
        if (type == IChartElement::NDB || type == IChartElement::VOR) return true;
        if (type != IChartElement::WAYPOINT) return false;
        const unsigned char flags = static_cast<unsigned char>(bytes[1]);
        return span < kWaypointSpan && ifr && (flags & kWaypointPublicBit) && (flags & kWaypointAirwayBit);
    });
    for (const auto& element : found) pc->destinations.emplace_back(element.second.first, element.first);
    pc->destinations.sort(PointCall::isFirstDestinationLess);

    for (unsigned int i = 0; i < n; ++i) {
        pc->points[i] = alongTrack(o, c, s + double(i) / (n - 1) * span);
        pc->plannedAltitudes[i] = 0.0f;
        pc->courseFlags[i] = 0;
    }
    profilesRequested = true;
    terrain->requestHeightPoints(pc);
}

void ProcedureManager::setForceNoFPLPC(bool force) {
    if (force == forceNoFPLPC) return;
    forceNoFPLPC = force;
    if (force)
        calcNoFPLPointCall();
    else
        calculateCourseList(true, false);
}

void ProcedureManager::paintTerrainSection(irr::video::IImage& image, const PointCall& call) {
    const irr::core::dimension2d<irr::u32> size = image.getDimension();
    const float hi = call.maxHeight, lo = call.minHeight;
    // A flat profile is painted over 1 m.
    const float r = std::max(1.0f, hi - lo);
    const float rows = static_cast<float>(size.Height);
    for (unsigned int i = 0; i < size.Width; ++i) {
        const float h = i < call.pointCount ? call.heights[i] : NAN;
        const float top = (h - lo) / r * rows;
        for (unsigned int j = 0; j < size.Height; ++j) {
            const float t = top - (rows - 1.0f - float(j));
            // An unknown height (NaN) fails t > 0: no terrain is painted there.
            const irr::video::SColor colour =
                t > 0.0f ? calcTerrainColor(1000.0f + hi, h - r * t / rows, (lo + hi) / 2.0f, hi, true, false)
                         : irr::video::SColor(0);
            image.setPixel(i, j, colour);
        }
    }
}

void ProcedureManager::OnPointCallResult(PointCall* call) {
    if (driver) {
        irr::video::IImage* image = driver->createImage(
            irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(sideViewPoints, kSideTextureHeight));
        paintTerrainSection(*image, *call);
        if (sideTexture) driver->removeTexture(sideTexture);
        std::ostringstream name;
        name << secs();
        sideTexture = driver->addTexture(name.str().c_str(), image);
        image->drop();
    }
    if (lastPointCall) {
        delete pointCallBeforeLast;
        pointCallBeforeLast = lastPointCall;
    }
    lastPointCall = call;
    ++profileGeneration;
}
