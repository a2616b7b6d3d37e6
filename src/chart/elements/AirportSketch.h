// An airport's diagram: the runways worth drawing with both thresholds in
// local metres around the reference position (x east, z north, y the
// threshold elevation in feet), with the bounding box and circle of all
// thresholds, so any renderer can fit it into a box. Built by the airport
// whenever it reads its data; it points into the airport's runways, so the
// airport rebuilds it whenever it replaces them.
#pragma once

#include <vector>

#include <irrlicht/rect.h>
#include <irrlicht/vector3d.h>

#include "util/ChartPosition.h"

class AirportElement;
class Runway;

struct RunwaySketch {
    RunwaySketch(const AirportElement* airport, const Runway* runway);

    const Runway* runway;
    irr::core::vector3d<double> localThreshold0;
    irr::core::vector3d<double> localThreshold1;
};

class AirportSketch {
public:
    // Draws every runway longer than 150 ft or with a stored threshold; water
    // runways only by their thresholds unless all runways are water or there
    // are at most two.
    explicit AirportSketch(const AirportElement* airport);

    void addRunwaySketch(const RunwaySketch& sketch);
    // Pixels per metre (at most 1) at which the box, centred on the
    // reference, fits into 70 % of the rectangle; 1 without runways.
    float calculatePositionFactor(const irr::core::rect<int>& rectangle) const;

    ChartPosition getOrigin() const;
    float getBBMinX() const { return bbMinX; }
    float getBBMaxX() const { return bbMaxX; }
    float getBBMinZ() const { return bbMinZ; }
    float getBBMaxZ() const { return bbMaxZ; }
    float getBCRadius() const { return bcRadius; }
    ChartPosition getEastPoint() const { return eastPoint; }
    int getRunwaySketchCount() const { return static_cast<int>(runwaySketches.size()); }
    const RunwaySketch& getRunwaySketch(int index) const { return runwaySketches[static_cast<size_t>(index)]; }

private:
    std::vector<RunwaySketch> runwaySketches;
    float bbMinX = 100000000.0f;
    float bbMaxX = -100000000.0f;
    float bbMinZ = 100000000.0f;
    float bbMaxZ = -100000000.0f;
    float bcRadius = 0.0f;
    ChartPosition eastPoint;
    const AirportElement* airport;
};
