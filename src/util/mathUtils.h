// Geodesy, angle folds, radio pairing and small screen-rectangle helpers.
// Pure functions: no state, safe on any thread. Vectors and rectangles are the
// engine's header-only value types; nothing here needs the engine library.
#pragma once

#include "util/ChartPosition.h"
#include "util/airData.h"

#include <irrlicht/rect.h>
#include <irrlicht/vector2d.h>
#include <irrlicht/vector3d.h>

#include <cmath>
#include <cstdint>
#include <vector>

// ---- Positions and frames -------------------------------------------------
// Local frame of a centre: x metres east, z metres north, y = height copied
// through. Equirectangular; halfSize only fixes the scale and the longitude
// seam, targets outside the box are extrapolated.

irr::core::vector3d<double> ChartPosition2Vector3df64(const ChartPosition& centre, const ChartPosition& target,
                                                      double height, double halfSize);
// The same frame prepared once for many targets around one centre (course
// walks); toLocal gives exactly what ChartPosition2Vector3df64 gives.
class LocalFrame {
public:
    LocalFrame(const ChartPosition& centre, double halfSize);
    irr::core::vector3d<double> toLocal(const ChartPosition& target, double height) const;

private:
    double halfSize, west = 0.0, mid = 0.0, width = 0.0, top = 0.0, bottom = 0.0;
};
// Same with the standard 10 km half size, computed in double.
irr::core::vector3d<float> ChartPosition2Vector3df(const ChartPosition& centre, const ChartPosition& target,
                                                   float height);

// Back from the local frame (10 km box; y ignored). The longitude is not
// folded: it lies near [0, 360) plus the extrapolated offset.
ChartPosition Vector3df642ChartPosition(const ChartPosition& centre, const irr::core::vector3d<double>& v);
ChartPosition Vector3df2ChartPosition(const ChartPosition& centre, const irr::core::vector3d<float>& v);

// Unit-sphere frame: x = cos(lat) cos(lon), y = sin(lat), z = cos(lat) sin(lon).
irr::core::vector3d<double> calcVectorFromChartPositionf64(double longitude, double latitude);
irr::core::vector3d<float> calcVectorFromChartPosition(double longitude, double latitude);

// Direction of a vector: longitude in [0, 360], latitude in [-90, 90]; a
// (nearly) zero vector or a vertical one gives 0 for the undefined part.
void calcChartPositionFromVector(const irr::core::vector3d<double>& v, double& longitude, double& latitude);
void calcChartPositionFromVector(const irr::core::vector3d<float>& v, double& longitude, double& latitude);

// Corners of a square of side `size` metres centred on the position; the
// longitudes come out in the wrapped [0, 360) convention.
void calcRectangleAround(ChartPosition& northWest, ChartPosition& southEast, const ChartPosition& centre,
                         double size);

// Bounding box of the points in the local frame of the first one, area in m².
// False (area 0) with fewer than two points; no points leave the corners as they are.
bool calculateBoundingBox(ChartPosition& northWest, ChartPosition& southEast, double& area,
                          const std::vector<ChartPosition>& points);

// Midpoint along the shorter way round; longitude in [0, 360).
ChartPosition calcChartPositionCenter(const ChartPosition& a, const ChartPosition& b);

// ---- Distances, bearings, lengths and areas --------------------------------

// Metres: local frame below a chord of 0.001 (about 6.4 km), great circle above.
double calcDistance2(const ChartPosition& a, const ChartPosition& b);
// True bearing in degrees, [0, 360].
double calcBearing2(const ChartPosition& from, const ChartPosition& to);

// Great circle between two unit-sphere directions (normalised here).
double calcDistance(const irr::core::vector3d<double>& a, const irr::core::vector3d<double>& b);
double calcDistance(const irr::core::vector3d<float>& a, const irr::core::vector3d<float>& b);
double calcBearing(const irr::core::vector3d<double>& from, const irr::core::vector3d<double>& to);
double calcBearing(const irr::core::vector3d<float>& from, const irr::core::vector3d<float>& to);

double calcPolyLineLength(const std::vector<ChartPosition>& points);

// Area in m² of the implicitly closed polygon (shoelace in the local frame of
// the first point).
template <class Container>
double calcPolyLineArea(const Container& points) {
    if (points.empty()) return 0.0;
    const ChartPosition origin = *points.begin();
    irr::core::vector3d<double> prev = ChartPosition2Vector3df64(origin, points.back(), 0.0, 10000.0);
    double sum = 0.0;
    for (const ChartPosition& p : points) {
        const irr::core::vector3d<double> cur = ChartPosition2Vector3df64(origin, p, 0.0, 10000.0);
        sum += (prev.X + cur.X) * (prev.Z - cur.Z);
        prev = cur;
    }
    return std::fabs(sum * 0.5);
}
double calcPolyLineArea(const std::vector<ChartPosition>& points);

// km² of the latitude band between the corners, from A's longitude eastward to B's.
double calcConstrainedArea(const ChartPosition& a, const ChartPosition& b);

// ---- Angles ----------------------------------------------------------------

double Angle360(double a);     // 360 stays 360, anything else into [0, 360)
double Angle0to360(double a);  // into [0, 360)
double Angle180(double a);     // into [-180, 180]
irr::core::vector3d<double> Angle180(const irr::core::vector3d<double>& v);
double Latitudinize(double a);  // folded, then mirrored into [-90, 90]
double transformLongitude(double longitude, double reference);
double AngleDiff(double a, double b);    // a - b with one correction into [-180, 180]
double headingDiff(double a, double b);  // unsigned difference, [0, 180]
double hlp_Flip(double a);               // 180 - a
// Radians; interpolates on the circle, result in (-pi, pi].
double lerpAngle(double a, double b, double t);

// Glide-path frequency paired with an ILS localizer frequency (both Hz), 0 when
// the input is no localizer channel.
uint64_t getGlideSlopeFrequency(uint64_t localizerHz);

// ---- Screen rectangles, clipping, time stamps ------------------------------

// Largest rectangle of aspect `ratio` (width / height) centred in r.
irr::core::rect<int> makeXic(irr::core::rect<int> r, float ratio);
// Centred square (within one pixel) inside r.
irr::core::rect<int> makeQuadratic(irr::core::rect<int> r);

// Outcode bits of the line clipper: 1 left, 2 right, 4 below, 8 above.
int ComputeOutCode(int x, int y, const int& xmin, const int& xmax, const int& ymin, const int& ymax);
// Clips the segment to the rectangle in place; true when part of it is inside.
bool clipline(int& x0, int& y0, int& x1, int& y1, const int& xmin, const int& xmax, const int& ymin,
              const int& ymax);

// Strictly inside; points on or within 0.0001 of an edge are outside.
bool isPointInTriangle(const irr::core::vector2d<float>& p, const irr::core::vector2d<float>& a,
                       const irr::core::vector2d<float>& b, const irr::core::vector2d<float>& c);

// Elapsed milliseconds from stamp b to stamp a (32-bit millisecond clock): the
// magnitude of the wrapped signed difference, so a counter wrap between the
// two stamps still gives the true elapsed time.
int TimeDiff(unsigned int a, unsigned int b);
