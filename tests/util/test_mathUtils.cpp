#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <list>
#include <set>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_mathUtils {

using irr::core::rect;
using irr::core::vector2d;
using irr::core::vector3d;

namespace {

const double M_PER_DEG = 111194.940345393;
const double RAD = 57.29577950560105;

// Distance in degrees between two bearings, so 0 and 360 compare equal.
double bearingError(double a, double b) { return headingDiff(Angle0to360(a), Angle0to360(b)); }

// ---- Distances and bearings against an independent geodesic solver ----------
//
// Reference values: GeographicLib's GeodSolve on a sphere of radius 6371000.785 m
// ("GeodSolve -i -e 6371000.785 0 -p 9"), azimuths turned into [0, 360).
struct GeoCase {
    const char* what;
    double lon1, lat1, lon2, lat2;
    double distance;  // metres
    double bearing;   // initial true bearing, degrees
    bool localFrame;  // short enough for the flat local frame
};

const GeoCase GEO_CASES[] = {
    {"Zurich to New York", 8.5492, 47.4647, -73.7781, 40.6413, 6309318.178071, 295.931714736, false},
    {"quarter of the equator", 0, 0, 90, 0, 10007544.631085, 90.000000000, false},
    {"Sydney to Santiago over the date line", 151.177, -33.946, -70.785, -33.393, 11340396.564129, 145.201010613,
     false},
    {"about 100 km", 10, 50, 11, 50.5, 90257.300409, 51.593254327, false},
    {"antimeridian eastward", 179.5, 10, -179.5, 10.3, 114425.011505, 72.962674705, false},
    {"antimeridian westward", -179.9, -20, 179.8, -20.1, 33251.082729, 250.411959685, false},
    {"short", 8.5, 47.4, 8.51, 47.405, 935.702348, 53.542191302, true},
    {"short across the antimeridian", 179.995, 0, -179.995, 0.001, 1117.495320, 84.289406833, true},
    {"short across Greenwich", -0.005, 51.5, 0.003, 51.498, 596.762170, 111.876680500, true},
    {"short south-west", -58.4, -34.6, -58.42, -34.61, 2141.733356, 238.716923711, true},
    {"over the north pole", 0, 89.5, 180, 89.5, 111194.940345, 0.000000000, false},
    {"over the south pole", 45, -89, -135, -88, 333584.821036, 180.000000000, false},
    {"high arctic", 10, 80, 100, 85, 1241931.041690, 26.740205356, false},
    {"short, next to the north pole", 0, 89.95, 60, 89.95, 5559.746488, 60.000009447, false},
    {"very short, next to the north pole", 0, 89.99, 90, 89.99, 1572.533923, 45.000000436, false},
    {"short, over the south pole", -30, -89.95, 150, -89.96, 10007.544631, 180.000000000, false},
};

TEST(MathUtilsGeodesy, DistanceAndBearingMatchGeodesicReference) {
    for (const GeoCase& c : GEO_CASES) {
        SCOPED_TRACE(c.what);
        const ChartPosition a{c.lon1, c.lat1};
        const ChartPosition b{c.lon2, c.lat2};
        // The flat frame is an approximation (about 0.1 m per km); the great
        // circle differs from the reference only through rounding.
        const double distanceTolerance = c.localFrame ? c.distance * 1e-4 : 0.02;
        const double bearingTolerance = c.localFrame ? 0.02 : 1e-5;
        EXPECT_NEAR(calcDistance2(a, b), c.distance, distanceTolerance);
        EXPECT_LE(bearingError(calcBearing2(a, b), c.bearing), bearingTolerance);
        EXPECT_NEAR(calcDistance2(b, a), c.distance, distanceTolerance);

        const double bearing = calcBearing2(a, b);
        EXPECT_GE(bearing, 0.0);
        EXPECT_LE(bearing, 360.0);

        // Which path was taken: flat frame for short, non-polar pairs only.
        const vector3d<double> ua = calcVectorFromChartPositionf64(a.longitude, a.latitude);
        const vector3d<double> ub = calcVectorFromChartPositionf64(b.longitude, b.latitude);
        if (c.localFrame) {
            EXPECT_DOUBLE_EQ(calcDistance2(a, b), ChartPosition2Vector3df64(a, b, 0.0, 10000.0).getLength());
        } else {
            EXPECT_NEAR(calcDistance2(a, b), calcDistance(ua, ub), 1e-6);
            EXPECT_NEAR(calcBearing2(a, b), calcBearing(ua, ub), 1e-9);
        }
    }
}

TEST(MathUtilsGeodesy, VectorFormsNormaliseAndAcceptFloat) {
    const GeoCase& c = GEO_CASES[0];
    const vector3d<double> a = calcVectorFromChartPositionf64(c.lon1, c.lat1) * 3.0;
    const vector3d<double> b = calcVectorFromChartPositionf64(c.lon2, c.lat2) * 0.5;
    EXPECT_NEAR(calcDistance(a, b), c.distance, 0.02);
    EXPECT_NEAR(calcBearing(a, b), c.bearing, 1e-5);

    // Float directions carry about 1e-7 of error: metres over thousands of km.
    const vector3d<float> fa = calcVectorFromChartPosition(c.lon1, c.lat1);
    const vector3d<float> fb = calcVectorFromChartPosition(c.lon2, c.lat2);
    EXPECT_NEAR(calcDistance(fa, fb), c.distance, 5.0);
    EXPECT_NEAR(calcBearing(fa, fb), c.bearing, 1e-4);

    // Coincident and nearly coincident points keep full precision.
    EXPECT_EQ(calcDistance(a, a), 0.0);
    EXPECT_EQ(calcDistance2({8.5, 47.4}, {8.5, 47.4}), 0.0);
    EXPECT_EQ(calcDistance2({0, 89.95}, {0, 89.95}), 0.0);
    const double oneMetre = 1.0 / 6371000.785;  // radians
    EXPECT_NEAR(calcDistance(vector3d<double>(1, 0, 0), vector3d<double>(std::cos(oneMetre), 0, std::sin(oneMetre))),
                1.0, 1e-6);
}

TEST(MathUtilsGeodesy, PolarShortDistancesAreNotStretched) {
    // 19 m apart at 89.99°: the flat frame's substitute cosine of 89.9° would
    // give about 194 m.
    const ChartPosition a{0.0, 89.99};
    const ChartPosition b{1.0, 89.99};
    const double expected = 2.0 * std::sin(0.5 / RAD) * (0.01 * M_PER_DEG);  // chord of the small circle
    EXPECT_NEAR(calcDistance2(a, b), expected, 0.01);
    EXPECT_NEAR(calcBearing2(a, b), 89.5, 1e-3);
}

TEST(MathUtilsGeodesy, PolyLineLength) {
    EXPECT_EQ(calcPolyLineLength({}), 0.0);
    EXPECT_EQ(calcPolyLineLength({{8.5, 47.4}}), 0.0);
    const std::vector<ChartPosition> route = {{8.5, 47.4}, {8.51, 47.405}, {10, 50}, {11, 50.5}};
    double expected = 0.0;
    for (std::size_t i = 1; i < route.size(); ++i) expected += calcDistance2(route[i - 1], route[i]);
    EXPECT_DOUBLE_EQ(calcPolyLineLength(route), expected);
    EXPECT_NEAR(calcPolyLineLength({{10, 50}, {11, 50.5}, {10, 50}}), 2 * 90257.300409, 0.05);
}

// ---- Local frame -------------------------------------------------------------

struct FrameCase {
    const char* what;
    ChartPosition centre, target;
    double x, z;  // expected metres east and north
};

const double COS_47_4 = std::cos(47.4 / RAD);
const double COS_10 = std::cos(10.0 / RAD);
const double POLAR_COS = 0.0017453281610231236;

const FrameCase FRAME_CASES[] = {
    {"centre itself", {10, 50}, {10, 50}, 0.0, 0.0},
    {"equator", {0, 0}, {0.01, 0.02}, 0.01 * M_PER_DEG, 0.02 * M_PER_DEG},
    {"mid latitude", {8.5, 47.4}, {8.51, 47.405}, 0.01 * M_PER_DEG * COS_47_4, 0.005 * M_PER_DEG},
    {"east across the antimeridian", {179.99, 0}, {-179.99, 0}, 0.02 * M_PER_DEG, 0.0},
    {"west across the antimeridian", {-179.99, 0}, {179.99, -0.01}, -0.02 * M_PER_DEG, -0.01 * M_PER_DEG},
    {"negative target longitude near 360", {350, 10}, {-10.05, 10}, -0.05 * M_PER_DEG * COS_10, 0.0},
    {"target a whole turn away", {20, 10}, {380.01, 10}, 0.01 * M_PER_DEG * COS_10, 0.0},
    {"outside the box is extrapolated", {0, 0}, {1, -1}, M_PER_DEG, -M_PER_DEG},
    {"polar centre uses the substitute cosine", {0, 89.95}, {0.1, 89.96}, 0.1 * M_PER_DEG * POLAR_COS,
     0.01 * M_PER_DEG},
};

TEST(MathUtilsFrame, ToLocalFrame) {
    for (const FrameCase& c : FRAME_CASES) {
        SCOPED_TRACE(c.what);
        const vector3d<double> v = ChartPosition2Vector3df64(c.centre, c.target, 123.5, 10000.0);
        EXPECT_NEAR(v.X, c.x, 1e-6);
        EXPECT_EQ(v.Y, 123.5);
        EXPECT_NEAR(v.Z, c.z, 1e-6);

        // The half size only sets the box; the scale stays the same.
        const vector3d<double> w = ChartPosition2Vector3df64(c.centre, c.target, 0.0, 5000.0);
        EXPECT_NEAR(w.X, c.x, 1e-6);
        EXPECT_NEAR(w.Z, c.z, 1e-6);

        const vector3d<float> f = ChartPosition2Vector3df(c.centre, c.target, 7.0f);
        EXPECT_NEAR(f.X, c.x, std::fabs(c.x) * 1e-6 + 1e-3);
        EXPECT_EQ(f.Y, 7.0f);
        EXPECT_NEAR(f.Z, c.z, std::fabs(c.z) * 1e-6 + 1e-3);
    }
}

TEST(MathUtilsFrame, BackFromLocalFrameKeepsWrappedLongitude) {
    for (const FrameCase& c : FRAME_CASES) {
        SCOPED_TRACE(c.what);
        const ChartPosition p = Vector3df642ChartPosition(c.centre, vector3d<double>(c.x, 99.0, c.z));
        // Same place, longitude in the [0, 360) convention, not folded further.
        EXPECT_NEAR(Angle180(p.longitude - c.target.longitude), 0.0, 1e-9);
        EXPECT_GE(p.longitude, 0.0);
        EXPECT_LE(p.longitude, 361.0 + 1e-9);  // 360 plus the extrapolated degree
        EXPECT_NEAR(p.latitude, c.target.latitude, 1e-9);

        const ChartPosition q = Vector3df2ChartPosition(
            c.centre, vector3d<float>(static_cast<float>(c.x), 0.0f, static_cast<float>(c.z)));
        EXPECT_NEAR(q.longitude, p.longitude, 1e-6);
        EXPECT_NEAR(q.latitude, p.latitude, 1e-6);
    }
    // Just across the antimeridian the longitude comes back above 180.
    EXPECT_NEAR(Vector3df642ChartPosition({179.99, 0}, {0.02 * M_PER_DEG, 0, 0}).longitude, 180.01, 1e-9);
}

TEST(MathUtilsFrame, RectangleAround) {
    ChartPosition nw, se;
    calcRectangleAround(nw, se, {-10.0, 50.0}, 2000.0);
    const double halfLon = 1000.0 / (M_PER_DEG * std::cos(50.0 / RAD));
    const double halfLat = 1000.0 / M_PER_DEG;
    EXPECT_NEAR(nw.longitude, 350.0 - halfLon, 1e-9);
    EXPECT_NEAR(se.longitude, 350.0 + halfLon, 1e-9);
    EXPECT_NEAR(nw.latitude, 50.0 + halfLat, 1e-9);
    EXPECT_NEAR(se.latitude, 50.0 - halfLat, 1e-9);

    // Polar centre: fixed longitude width of the substitute cosine.
    calcRectangleAround(nw, se, {30.0, -89.95}, 20000.0);
    EXPECT_NEAR(nw.longitude, 390.0 - 51.5273583038984, 1e-9);
    EXPECT_NEAR(se.longitude, 390.0 + 51.5273583038984, 1e-9);
    EXPECT_NEAR(nw.latitude, -89.95 + 0.08993214951092257, 1e-12);
    EXPECT_NEAR(se.latitude, -89.95 - 0.08993214951092257, 1e-12);
}

TEST(MathUtilsFrame, BoundingBox) {
    ChartPosition nw{1, 2}, se{3, 4};
    double area = 5.0;
    EXPECT_FALSE(calculateBoundingBox(nw, se, area, {}));
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(nw.longitude, 1.0);
    EXPECT_EQ(se.latitude, 4.0);

    EXPECT_FALSE(calculateBoundingBox(nw, se, area, {{7, 8}}));
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(nw.longitude, 7.0);
    EXPECT_EQ(nw.latitude, 8.0);
    EXPECT_EQ(se.longitude, 7.0);
    EXPECT_EQ(se.latitude, 8.0);

    // Across the antimeridian: the east corner keeps its own longitude.
    ASSERT_TRUE(calculateBoundingBox(nw, se, area, {{179.99, 0}, {-179.99, 0.01}, {179.995, -0.005}}));
    EXPECT_EQ(nw.longitude, 179.99);
    EXPECT_EQ(nw.latitude, 0.01);
    EXPECT_EQ(se.longitude, -179.99);
    EXPECT_EQ(se.latitude, -0.005);
    EXPECT_NEAR(area, (0.02 * M_PER_DEG) * (0.015 * M_PER_DEG), 1e-3);

    // Ties keep the earlier point.
    ASSERT_TRUE(calculateBoundingBox(nw, se, area, {{0, 0}, {0.01, 0.01}, {0.01, 0.01}, {-0.01, -0.01}}));
    EXPECT_EQ(se.longitude, 0.01);
    EXPECT_EQ(nw.longitude, -0.01);
}

TEST(MathUtilsFrame, PolygonArea) {
    const double side = 0.01 * M_PER_DEG;
    const std::vector<ChartPosition> square = {{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}};
    EXPECT_NEAR(calcPolyLineArea(square), side * side, 1e-3);
    const std::vector<ChartPosition> reversed(square.rbegin(), square.rend());
    EXPECT_NEAR(calcPolyLineArea(reversed), side * side, 0.05);  // framed at latitude 0.01
    const std::list<ChartPosition> asList(square.begin(), square.end());
    EXPECT_NEAR(calcPolyLineArea(asList), side * side, 1e-3);

    // Triangle across the antimeridian.
    const std::vector<ChartPosition> triangle = {{179.99, 0}, {-179.99, 0}, {179.99, 0.02}};
    EXPECT_NEAR(calcPolyLineArea(triangle), 0.5 * (0.02 * M_PER_DEG) * (0.02 * M_PER_DEG), 1e-3);

    EXPECT_EQ(calcPolyLineArea(std::vector<ChartPosition>{}), 0.0);
    EXPECT_EQ(calcPolyLineArea(std::vector<ChartPosition>{{5, 5}}), 0.0);
}

TEST(MathUtilsFrame, ConstrainedArea) {
    const double rSq = 40589651.00247062;  // km²
    EXPECT_EQ(calcConstrainedArea({10, 0}, {10, 30}), 0.0);
    EXPECT_EQ(calcConstrainedArea({10, 20}, {50, 20}), 0.0);
    // 170° east to 170° west spans 20°; the other way round 340°.
    EXPECT_NEAR(calcConstrainedArea({170, 0}, {-170, 10}), rSq * std::sin(10 / RAD) * (20 / RAD), 1e-6);
    EXPECT_NEAR(calcConstrainedArea({-170, 0}, {170, 10}), rSq * std::sin(10 / RAD) * (340 / RAD), 1e-6);
    // Pole to pole over half the longitudes: half the sphere, 2 pi R².
    EXPECT_NEAR(calcConstrainedArea({0, -90}, {180, 90}), 2.0 * 3.141592653589793 * rSq, 1.0);
}

TEST(MathUtilsFrame, Midpoint) {
    const struct {
        ChartPosition a, b;
        double lon, lat;
    } cases[] = {
        {{0, 0}, {180, 10}, 90, 5},     {{170, 10}, {-170, 20}, 180, 15},
        {{-170, 0}, {170, 0}, 180, 0},  {{-10, -40}, {-20, -50}, 345, -45},
        {{350, 0}, {10, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        const ChartPosition m = calcChartPositionCenter(c.a, c.b);
        EXPECT_NEAR(m.longitude, c.lon, 1e-12) << c.a.longitude << " " << c.b.longitude;
        EXPECT_NEAR(m.latitude, c.lat, 1e-12);
    }
}

// ---- Unit sphere -------------------------------------------------------------

TEST(MathUtilsSphere, VectorFromPosition) {
    const struct {
        double lon, lat, x, y, z;
    } cases[] = {
        {0, 0, 1, 0, 0}, {90, 0, 0, 0, 1}, {180, 0, -1, 0, 0}, {-90, 0, 0, 0, -1}, {0, 90, 0, 1, 0},
        {45, -45, 0.5, -std::sqrt(0.5), 0.5},
    };
    for (const auto& c : cases) {
        const vector3d<double> v = calcVectorFromChartPositionf64(c.lon, c.lat);
        // The degree constant is good to about 1e-10.
        EXPECT_NEAR(v.X, c.x, 1e-9);
        EXPECT_NEAR(v.Y, c.y, 1e-9);
        EXPECT_NEAR(v.Z, c.z, 1e-9);
        const vector3d<float> f = calcVectorFromChartPosition(c.lon, c.lat);
        EXPECT_NEAR(f.X, c.x, 1e-6);
        EXPECT_NEAR(f.Y, c.y, 1e-6);
        EXPECT_NEAR(f.Z, c.z, 1e-6);
    }
}

TEST(MathUtilsSphere, PositionFromVector) {
    const struct {
        vector3d<double> v;
        double lon, lat;
    } cases[] = {
        {{1, 0, 0}, 0, 0},           {{0, 0, 2}, 90, 0},          {{-3, 0, 0}, 180, 0},
        {{0, 0, -1}, 270, 0},        {{0, 5, 0}, 0, 90},          {{0, -1, 0}, 0, -90},
        {{0, 0, 0}, 0, 0},           {{1e-9, 1e-9, 0}, 0, 0},     {{1, 1, 0}, 0, 45},
        {{-1, -1, -1}, 225, -35.264389682754654},
    };
    for (const auto& c : cases) {
        double lon = -1, lat = -1;
        calcChartPositionFromVector(c.v, lon, lat);
        EXPECT_NEAR(lon, c.lon, 1e-7) << c.v.X << " " << c.v.Y << " " << c.v.Z;
        EXPECT_NEAR(lat, c.lat, 1e-7);
        calcChartPositionFromVector(vector3d<float>((float)c.v.X, (float)c.v.Y, (float)c.v.Z), lon, lat);
        EXPECT_NEAR(lon, c.lon, 1e-4);
        EXPECT_NEAR(lat, c.lat, 1e-4);
    }
    // Round trip: negative longitudes come back in [0, 360].
    double lon = 0, lat = 0;
    calcChartPositionFromVector(calcVectorFromChartPositionf64(-10.0, 30.0), lon, lat);
    EXPECT_NEAR(lon, 350.0, 1e-9);
    EXPECT_NEAR(lat, 30.0, 1e-9);
}

// ---- Angle folds -------------------------------------------------------------

TEST(MathUtilsAngles, Folds) {
    const struct {
        double in, a360, a0to360, a180, lat;
    } cases[] = {
        {0, 0, 0, 0, 0},           {360, 360, 0, 0, 0},          {720, 0, 0, 0, 0},
        {-90, 270, 270, -90, -90}, {180, 180, 180, 180, 0},      {-180, 180, 180, -180, 0},
        {540, 180, 180, 180, 0},   {190, 190, 190, -170, -10},   {100, 100, 100, 100, 80},
        {-100, 260, 260, -100, -80}, {-360, 0, 0, 0, 0},         {359.5, 359.5, 359.5, -0.5, -0.5},
        {-721, 359, 359, -1, -1},  {270, 270, 270, -90, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(Angle360(c.in), c.a360);
        EXPECT_DOUBLE_EQ(Angle0to360(c.in), c.a0to360);
        EXPECT_DOUBLE_EQ(Angle180(c.in), c.a180);
        EXPECT_DOUBLE_EQ(Latitudinize(c.in), c.lat);
    }
    const vector3d<double> v = Angle180(vector3d<double>(190, -190, 540));
    EXPECT_DOUBLE_EQ(v.X, -170);
    EXPECT_DOUBLE_EQ(v.Y, 170);
    EXPECT_DOUBLE_EQ(v.Z, 180);
    EXPECT_DOUBLE_EQ(transformLongitude(-170, 170), 20);
    EXPECT_DOUBLE_EQ(transformLongitude(10, 350), 20);
    EXPECT_DOUBLE_EQ(hlp_Flip(30), 150);
}

TEST(MathUtilsAngles, Differences) {
    const struct {
        double a, b, angleDiff, headingDiff;
    } cases[] = {
        {10, 350, 20, 20}, {350, 10, -20, 20}, {180, 0, 180, 180}, {0, 180, -180, 180},
        {90, 45, 45, 45},  {-170, 170, 20, 20}, {359, 0, 359 - 360, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_DOUBLE_EQ(AngleDiff(c.a, c.b), c.angleDiff);
        EXPECT_DOUBLE_EQ(headingDiff(c.a, c.b), c.headingDiff);
    }
    EXPECT_DOUBLE_EQ(AngleDiff(720, 0), 360);  // a single correction, no fmod
}

TEST(MathUtilsAngles, LerpAngleTakesTheShortWay) {
    const double pi = 3.141592653589793;
    EXPECT_NEAR(lerpAngle(0, pi / 2, 0.5), pi / 4, 1e-12);
    EXPECT_NEAR(lerpAngle(3.0, -3.0, 0.5), pi, 1e-12);  // through pi, not through 0
    EXPECT_NEAR(lerpAngle(1.0, 2.0, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(lerpAngle(1.0, 2.0, 1.0), 2.0, 1e-12);
    EXPECT_EQ(lerpAngle(-pi, 0.0, 0.0), pi);  // range (-pi, pi]
}

// ---- Radio pairing -----------------------------------------------------------

TEST(MathUtilsRadio, GlideSlopePairing) {
    EXPECT_EQ(getGlideSlopeFrequency(110300000u), 335000000u);
    EXPECT_EQ(getGlideSlopeFrequency(110300999u), 335000000u);
    EXPECT_EQ(getGlideSlopeFrequency(108100000u), 334700000u);
    EXPECT_EQ(getGlideSlopeFrequency(108150000u), 334550000u);
    EXPECT_EQ(getGlideSlopeFrequency(111950000u), 330950000u);
    EXPECT_EQ(getGlideSlopeFrequency(109300000u), 332000000u);
    EXPECT_EQ(getGlideSlopeFrequency(110200000u), 0u);  // even tenth: a VOR channel
    EXPECT_EQ(getGlideSlopeFrequency(108000000u), 0u);
    EXPECT_EQ(getGlideSlopeFrequency(112100000u), 0u);
    EXPECT_EQ(getGlideSlopeFrequency(0u), 0u);
    EXPECT_EQ(getGlideSlopeFrequency(UINT64_MAX), 0u);

    // All 40 localizer channels (odd tenths and their +50 kHz neighbours from
    // 108.10 to 111.95 MHz) pair with 40 distinct glide paths on the 150 kHz
    // grid from 329.15 to 335.00 MHz; every other 50 kHz step pairs with nothing.
    std::set<uint64_t> glidePaths;
    for (uint64_t kHz = 107000; kHz <= 113000; kHz += 50) {
        const uint64_t gp = getGlideSlopeFrequency(kHz * 1000);
        const bool localizer = kHz >= 108100 && kHz <= 111950 && (kHz / 100) % 2 == 1;
        SCOPED_TRACE(kHz);
        if (!localizer) {
            EXPECT_EQ(gp, 0u);
            continue;
        }
        ASSERT_NE(gp, 0u);
        EXPECT_GE(gp, 329150000u);
        EXPECT_LE(gp, 335000000u);
        EXPECT_EQ((gp / 1000 - 329150) % 150, 0u);
        glidePaths.insert(gp);
    }
    EXPECT_EQ(glidePaths.size(), 40u);
}

// ---- Screen rectangles -------------------------------------------------------

TEST(MathUtilsRect, MakeXic) {
    const struct {
        rect<int> in;
        float ratio;
        rect<int> out;
    } cases[] = {
        {{0, 0, 1920, 1080}, 1.0f, {420, 0, 1500, 1080}},
        {{0, 0, 100, 300}, 1.0f, {0, 100, 100, 200}},
        {{10, 20, 110, 70}, 2.0f, {10, 20, 110, 70}},
        {{0, 0, 800, 800}, 16.0f / 9.0f, {0, 175, 800, 625}},
        {{-50, -50, 50, 50}, 0.5f, {-25, -50, 25, 50}},
    };
    for (const auto& c : cases) {
        const rect<int> r = makeXic(c.in, c.ratio);
        EXPECT_EQ(r, c.out) << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << "," << r.LowerRightCorner.X
                            << "," << r.LowerRightCorner.Y;
    }
}

TEST(MathUtilsRect, MakeQuadratic) {
    const struct {
        rect<int> in, out;
    } cases[] = {
        {{0, 0, 5, 2}, {1, 0, 4, 2}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}},
        {{0, 0, 4, 9}, {0, 2, 4, 7}},
        {{100, 200, 1380, 920}, {380, 200, 1100, 920}},
        // Sides longer than an int holds (a layout edge read from a damaged file).
        {{INT_MIN, 0, INT_MAX, 10}, {-6, 0, 5, 10}},
        {{0, INT_MIN, -10, INT_MAX}, {0, 4, -10, -5}},
    };
    for (const auto& c : cases) EXPECT_EQ(makeQuadratic(c.in), c.out);
}

// ---- Line clipping -----------------------------------------------------------

struct ClipCase {
    const char* what;
    int x0, y0, x1, y1;
    int xmin, xmax, ymin, ymax;
    bool visible;
    int ex0, ey0, ex1, ey1;
};

// Expected endpoints worked out with exact integer arithmetic.
const ClipCase CLIP_CASES[] = {
    {"left of the rectangle", 0, 0, 10, 0, 20, 30, -5, 5, false, 0, 0, 10, 0},
    {"horizontal crossing", -5, 3, 50, 3, 0, 40, 0, 10, true, 0, 3, 40, 3},
    {"inside", 5, 5, 8, 9, 0, 40, 0, 10, true, 5, 5, 8, 9},
    {"diagonal", -10, -10, 50, 20, 0, 40, 0, 10, true, 10, 0, 30, 10},
    {"vertical crossing", 7, 100, 7, -100, 0, 40, 0, 10, true, 7, 10, 7, 0},
    {"both ends above", 0, 20, 40, 30, 0, 40, 0, 10, false, 0, 20, 40, 30},
    // Products of these differences overflow 32 bits.
    {"long line over a screen", -100000, -54500, 100000, 55500, 0, 1919, 0, 1079, true, 0, 500, 1052, 1079},
    {"very long shallow line", -3000000, 2000, 4000000, -1000, 0, 1919, 0, 1079, true, 0, 715, 1919, 715},
    {"very long steep line", 100, -2000000000, 200, 2000000000, 0, 1919, 0, 1079, true, 150, 0, 150, 1079},
    {"whole int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX, -100, 100, -100, 100, true, -100, -100, 100, 100},
    {"whole int range, flat", INT_MIN, 5, INT_MAX, -7, -1000, 1000, -1000, 1000, true, -1000, 0, 1000, 0},
    {"inverted rectangle", 5, 5, 8, 9, 40, 0, 0, 10, false, 5, 5, 8, 9},
};

TEST(MathUtilsClip, Table) {
    for (const ClipCase& c : CLIP_CASES) {
        SCOPED_TRACE(c.what);
        int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        EXPECT_EQ(clipline(x0, y0, x1, y1, c.xmin, c.xmax, c.ymin, c.ymax), c.visible);
        EXPECT_EQ(x0, c.ex0);
        EXPECT_EQ(y0, c.ey0);
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
    }
}

TEST(MathUtilsClip, OutCodes) {
    const struct {
        int x, y, code;
    } cases[] = {{5, 5, 0}, {0, 0, 0}, {10, 10, 0}, {-1, 5, 1}, {11, 5, 2}, {5, -1, 4},
                 {5, 11, 8}, {-1, -1, 5}, {11, 11, 10}, {-1, 11, 9}, {11, -1, 6}};
    for (const auto& c : cases) EXPECT_EQ(ComputeOutCode(c.x, c.y, 0, 10, 0, 10), c.code) << c.x << "," << c.y;
}

TEST(MathUtilsClip, RandomSegmentsEndInsideOrAreRejected) {
    // Deterministic pseudo-random segments over a wide range of magnitudes.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](int64_t range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(static_cast<int64_t>(state >> 33) % (2 * range + 1) - range);
    };
    const int64_t ranges[] = {50, 5000, 5000000, 2000000000};
    int visible = 0;
    for (int i = 0; i < 20000; ++i) {
        const int64_t range = ranges[i % 4];
        int x0 = next(range), y0 = next(range), x1 = next(range), y1 = next(range);
        const int xmin = next(40), ymin = next(40);
        const int xmax = xmin + 1 + std::abs(next(40)), ymax = ymin + 1 + std::abs(next(40));
        const bool startInside = ComputeOutCode(x0, y0, xmin, xmax, ymin, ymax) == 0;
        if (clipline(x0, y0, x1, y1, xmin, xmax, ymin, ymax)) {
            ++visible;
            ASSERT_EQ(ComputeOutCode(x0, y0, xmin, xmax, ymin, ymax), 0);
            ASSERT_EQ(ComputeOutCode(x1, y1, xmin, xmax, ymin, ymax), 0);
        } else {
            ASSERT_FALSE(startInside) << "a segment with an end inside is visible";
        }
    }
    EXPECT_GT(visible, 100);
}

// ---- Triangles and time stamps -----------------------------------------------

TEST(MathUtilsMisc, PointInTriangle) {
    const vector2d<float> a(0, 0), b(10, 0), c(0, 10);
    const struct {
        vector2d<float> p;
        bool inside;
    } cases[] = {
        {{2, 2}, true},   {{0, 0}, false},    {{10, 0}, false}, {{5, 0}, false},   {{5, 5}, false},
        {{0, 5}, false},  {{6, 6}, false},    {{-1, 2}, false}, {{2, 0.000005f}, false}, {{2, 0.01f}, true},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(isPointInTriangle(t.p, a, b, c), t.inside) << t.p.X << "," << t.p.Y;
        EXPECT_EQ(isPointInTriangle(t.p, a, c, b), t.inside) << "clockwise " << t.p.X << "," << t.p.Y;
    }
    // Degenerate triangle: nothing is inside.
    EXPECT_FALSE(isPointInTriangle({1, 1}, {0, 0}, {2, 2}, {4, 4}));
    EXPECT_FALSE(isPointInTriangle({0, 0}, {0, 0}, {0, 0}, {0, 0}));
}

TEST(MathUtilsMisc, TimeDiff) {
    const struct {
        unsigned int a, b;
        int diff;
    } cases[] = {
        {1500, 1000, 500},
        {1000, 1000, 0},
        {5, 0xFFFFFFF6u, 15},                // counter wrapped between the stamps
        {1000, 1010, 10},                    // stamp taken just after the current time
        {0x90000000u, 0, 0x70000000},        // beyond 2^31 the magnitude wraps
        {0x7FFFFFFFu, 0, INT_MAX},
        {0x80000000u, 0, INT_MAX},           // 2^31 has no int; saturates
        {0, 0x80000000u, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeDiff(c.a, c.b), c.diff) << c.a << " " << c.b;
}

}  // namespace

}  // namespace test_mathUtils
