// A height profile request: a path of N geographic points that the terrain
// thread samples, and afterwards, in short slices on the main thread, the
// airspaces that the path crosses (for every airspace the stretches of path
// points inside its polygon). Together they make the vertical profile.
//
// Ownership moves with the request: the requester until it queues it
// (TerrainManager::requestHeightPoints), the manager and the terrain thread
// until the delivery, then the callback. The thread reads points, pointCount
// and sampleArea and writes heights, maxHeight and minHeight; everything else
// is main-thread only. There is no lock of its own.
#pragma once

#include <irrlicht/irrArray.h>
#include <irrlicht/vector2d.h>

#include <functional>
#include <list>
#include <set>
#include <string>
#include <utility>

#include "util/ChartPosition.h"

class IChartElementSource;
class IProcedure;
class ITerrainPointCallback;

// What the airspace fill reads: the chart store's elements and area tree,
// whether the pilot ignores an airspace class word (the shell's blacklist,
// through the terrain manager's host) and the seconds clock of its budget.
struct AirspaceFillSource {
    IChartElementSource* chart = nullptr;
    std::function<bool(const std::string& airspaceClass)> isIrrelevantAirspace;
    // getSecs when empty.
    std::function<double()> secs;
    // One line per airspace the fill cannot use (too few vertices, unknown
    // limits); standard output when empty.
    std::function<void(const std::string& line)> log;
};

class PointCall {
public:
    // Points [first, end) lie inside the airspace; end is the first point after
    // them that lies outside, or N - 1 when the path ends inside.
    struct FilledAirspace {
        int id;
        int first;
        int end;
    };
    struct AltitudeMark {
        unsigned int pointIndex;
        IProcedure* procedure; // not owned
        double altitude;
    };
    using Destination = std::pair<double, int>; // (metres along the path, element id)

    // Creates the four arrays of `pointCount` entries (points, flags and
    // altitudes for the requester to fill; heights for the thread).
    PointCall(ITerrainPointCallback* callback, unsigned int pointCount, double sampleArea, double pathLength);
    ~PointCall();
    PointCall(const PointCall&) = delete;
    PointCall& operator=(const PointCall&) = delete;

    bool isFilled() const { return fillStarted; }
    bool isFillingFinished() const { return fillStarted && fillFinished; }
    bool isFilling() const { return fillStarted && !fillFinished; }
    bool isFilledFinished() const { return fillFinished; }

    // Collects the area-tree leaves along the path and resets the work state;
    // the records found before and the examined ids stay.
    void prepareAirspaceFill(const AirspaceFillSource& source);
    // Works for about `budget` seconds (at least one element or path point,
    // whatever the budget); true once the fill has finished. Prepares first
    // when not prepared; does nothing after finishAirspaceFill.
    bool continueAirspaceFill(const AirspaceFillSource& source, double budget);
    // Releases the work state, keeps the records and marks the fill finished:
    // an interrupted fill is never resumed over released state.
    void finishAirspaceFill();
    // Takes over the records of `other` when its fill has finished.
    void spliceFilledAirspaces(PointCall* other);
    // The leaves that hold at least one path point; the request is unchanged.
    std::set<int> findAreas(IChartElementSource* chart) const;
    static bool isFirstDestinationLess(const Destination& a, const Destination& b) { return a.first < b.first; }

    // The fill's work state.
    std::set<int> areaIds;
    std::set<int> examinedElements;
    irr::core::array<irr::core::vector2d<double>> polygon;
    std::set<int>::iterator currentArea;
    int elementIndex = 0;
    bool newArea = true;
    int interruptedElement = -1;
    unsigned int vertexIndex = 0;
    double polygonMinX = 0, polygonMinZ = 0, polygonMaxX = 0, polygonMaxZ = 0;
    unsigned int pathIndex = 0;
    bool pathInside = false;
    bool fillFinished = false;

    ITerrainPointCallback* callback;
    unsigned int pointCount;
    ChartPosition* points;
    unsigned char* courseFlags;
    float* plannedAltitudes;
    float* heights;
    double sampleArea;
    float maxHeight = -10000.0f, minHeight = 10000.0f;
    double pathLength;
    std::list<AltitudeMark> altitudeMarks;
    std::list<FilledAirspace> filledAirspaces;
    bool fillStarted = false;
    std::list<Destination> destinations;

private:
    // How examining an element ended: go on with the next, or stop the slice.
    enum class Step { Next, Expired };
    Step examineElement(const AirspaceFillSource& source, int id, const char* staticBytes, size_t staticSize,
                        double start, double budget);
    Step processAirspace(const AirspaceFillSource& source, int id, const class AirspaceElement& airspace,
                         double start, double budget);
    // The budget test; the first one of a slice always passes, so that every
    // slice makes progress past the point where the previous one stopped.
    bool expired(const AirspaceFillSource& source, double start, double budget);
    bool firstTestOfSlice = true;
};

// The terrain thread's sampling of a request: heights[i] for every point at
// a density of 1 / sampleArea samples per km² (a non-positive area asks the
// finest), NaN at a point that is no position, and the extremes of the known
// heights (-10000 and 10000 when there are none).
void sampleHeightPoints(PointCall& request, const std::function<float(const ChartPosition&, double density)>& heightAt);

// Adds to `leaves` the leaves below area `areaIndex` (itself included) that
// hold `position`, descending only into areas that hold it. A damaged tree (a
// missing area, a child loop, absurd depth) ends the descent there.
void hlp_findAreas(int areaIndex, IChartElementSource* chart, const ChartPosition& position, std::set<int>& leaves);
