// The course geometry against an outside reference: GeodSolve on the flight
// plan's sphere (the rows below; tools/course-reference-rows.py writes them).
#include "navigation/CourseGeometry.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

enum Kind {
    LINE_POINT,   // calcLine a to b: the point at `param` of the way, its course and altitude
    LINE_END,     // calcLine a to b: the course at b (the azimuth there)
    DIRECT_FINAL, // a direct-to from a on track `param` (b straight ahead): length `lat`, course at b
    TURN_CENTRE,  // calcTurn 0 to 90 at a: every point `param` metres from the centre b
    FLAT_END,     // calcLine `param` NM along 45 from a: the flat end (lat, lon), `value` metres from b
};

struct Row {
    Kind kind;
    const char* what;
    ChartPosition a, b;
    double param;
    double lat, lon, value;
};

const Row kRows[] = {
    // python3 tools/course-reference-rows.py (GeodSolve -e 6371000.785 0)
    {LINE_POINT, "10 NM east of Innsbruck", {11.35, 47.26}, {11.5963, 47.26}, 0.5, 47.260065968, 11.473150000, 90.000000000},
    {LINE_END, "10 NM east of Innsbruck", {11.35, 47.26}, {11.5963, 47.26}, 1.0, 47.260000000, 11.596300000, 90.090446470},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.125, 47.087972598, 11.123556298, 43.788550260},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.25, 47.175811888, 11.247521093, 43.879406790},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.375, 47.263517018, 11.371896373, 43.970693689},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.5, 47.351087127, 11.496684132, 44.062412862},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.625, 47.438521353, 11.621886368, 44.154566222},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.75, 47.525818825, 11.747505085, 44.247155685},
    {LINE_POINT, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 0.875, 47.612978668, 11.873542292, 44.340183172},
    {LINE_END, "1 degree of arc north-east", {11.0, 47.0}, {12.0, 47.7}, 1.0, 47.700000000, 12.000000000, 44.433650612},
    {LINE_POINT, "Innsbruck to New York", {11.35, 47.26}, {-73.78, 40.64}, 0.125, 50.215576176, 1.189087105, -70.082422354},
    {LINE_POINT, "Innsbruck to New York", {11.35, 47.26}, {-73.78, 40.64}, 0.25, 52.181905269, 349.928993112, -78.870068349},
    {LINE_POINT, "Innsbruck to New York", {11.35, 47.26}, {-73.78, 40.64}, 0.5, 52.583543349, 325.853751734, -98.044959426},
    {LINE_POINT, "Innsbruck to New York", {11.35, 47.26}, {-73.78, 40.64}, 0.75, 48.331138675, 303.753238546, -115.185196929},
    {LINE_POINT, "Innsbruck to New York", {11.35, 47.26}, {-73.78, 40.64}, 0.875, 44.820711895, 294.403286143, -121.986243674},
    {LINE_END, "Innsbruck to New York", {11.35, 47.26}, {-73.78, 40.64}, 1.0, 40.640000000, 286.220000000, -127.547795329},
    {LINE_POINT, "across the date line", {170.0, 60.0}, {-160.0, 55.0}, 0.25, 59.441911977, 178.216508557, 101.208540526},
    {LINE_POINT, "across the date line", {170.0, 60.0}, {-160.0, 55.0}, 0.5, 58.389100480, 186.052039515, 107.922012871},
    {LINE_POINT, "across the date line", {170.0, 60.0}, {-160.0, 55.0}, 0.75, 56.889124952, 193.341602161, 114.082365114},
    {LINE_END, "across the date line", {170.0, 60.0}, {-160.0, 55.0}, 1.0, 55.000000000, 200.000000000, 119.601517571},
    {DIRECT_FINAL, "short: 30 NM", {11.35, 47.26}, {12.0, 47.6}, 52.04902490498246, 61805.675983093, 0.000000000, 52.527722770},
    {DIRECT_FINAL, "ocean: Lisbon to New York", {-9.13, 38.77}, {-73.78, 40.64}, -66.06678811485958, 5405486.980853778, 0.000000000, -110.093634969},
    {DIRECT_FINAL, "across the date line", {170.0, 60.0}, {-160.0, 55.0}, 94.10975318738589, 1858066.655990684, 0.000000000, 119.601517571},
    {TURN_CENTRE, "right turn 0 to 90", {11.35, 47.26}, {11.36497243271082, 47.25999902489966}, 1129.8939915333785, 47.259999025, 11.364972433, 1129.893991533},
    {FLAT_END, "10 NM at 45 degrees", {11.35, 47.26}, {11.52391925963482, 47.37764034246847}, 10.0, 47.377771704, 11.523532435, 32.584106965},
    {FLAT_END, "100 NM at 45 degrees", {11.35, 47.26}, {13.12474690330556, 48.42423591048983}, 100.0, 48.437717039, 13.085324349, 3272.169489739},
    {FLAT_END, "500 NM at 45 degrees", {11.35, 47.26}, {21.09539780466244, 52.76896296964627}, 500.0, 53.148585194, 20.026621746, 83106.550941171},
};

double greatCircleLength(const std::list<CourseElement>& list) {
    double total = 0.0;
    for (auto it = std::next(list.begin()); it != list.end(); ++it) {
        const ChartPosition& p = std::prev(it)->position;
        total += calcDistance(calcVectorFromChartPositionf64(p.longitude, p.latitude),
                              calcVectorFromChartPositionf64(it->position.longitude, it->position.latitude));
    }
    return total;
}

void checkRow(const Row& r) {
    switch (r.kind) {
    case LINE_POINT: {
        const std::list<CourseElement> line = calcLine(r.a, r.b, 0.0, 1000.0, false);
        const double place = r.param * double(line.size() - 1);
        ASSERT_EQ(place, double(long(place))) << "a point of the subdivision";
        const CourseElement& p = *std::next(line.begin(), long(place));
        EXPECT_NEAR(p.position.latitude, r.lat, 1e-7); // a centimetre
        EXPECT_NEAR(Angle180(p.position.longitude - r.lon), 0.0, 1e-7);
        EXPECT_NEAR(AngleDiff(p.course, r.value), 0.0, 1e-6);
        EXPECT_NEAR(p.altitude, 1000.0 * r.param, 1e-6);
        break;
    }
    case LINE_END: {
        const std::list<CourseElement> line = calcLine(r.a, r.b, 0.0, 0.0, false);
        EXPECT_NEAR(AngleDiff(line.back().course, r.value), 0.0, 1e-6);
        EXPECT_EQ(line.back().position.longitude, r.b.longitude);
        break;
    }
    case DIRECT_FINAL: {
        const std::list<CourseElement> direct =
            calcDirectWithStartingTurn(r.a, r.param, r.b, 15.0, 115.0, 3.0, 500.0, 500.0, false);
        // Straight ahead: the five-second piece (3 points) and the final leg, no turn points.
        const int level = calcAutomaticLevel(std::next(direct.begin(), 2)->position, r.b);
        EXPECT_EQ(direct.size(), 3u + (1u << (level + 1)) + 1u);
        EXPECT_NEAR(greatCircleLength(direct), r.lat, 0.5);
        EXPECT_NEAR(AngleDiff(direct.back().course, r.value), 0.0, 1e-5);
        EXPECT_EQ(direct.back().position.latitude, r.b.latitude);
        break;
    }
    case TURN_CENTRE: {
        const std::list<CourseElement> turn = calcTurn(r.a, 0.0, 90.0, 3.0, 115.0, 0.0f, 0.0f, false, 15.0, true);
        EXPECT_EQ(turn.size(), 7u);
        for (auto it = std::next(turn.begin()); it != turn.end(); ++it)
            EXPECT_NEAR(calcDistance2(it->position, r.b), r.param, 0.25); // single-precision steps
        break;
    }
    case FLAT_END: {
        const ChartPosition end = calcLine(r.a, 45.0, r.param, 0.0, 0.0, 0, false).back().position;
        EXPECT_NEAR(end.latitude, r.lat, 1e-6);
        EXPECT_NEAR(end.longitude, r.lon, 1e-6);
        EXPECT_NEAR(calcDistance2(end, r.b), r.value, 1.0 + 1e-4 * r.value);
        break;
    }
    }
}

} // namespace

TEST(CourseGeometryReference, LegsTurnsDirectsAndFlatEndsMatchGeodSolve) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.what);
        SCOPED_TRACE(r.kind);
        checkRow(r);
    }
}
