// The point-in-polygon rule of the area hit tests: a table of shapes and
// points where ray casting goes wrong easily (spikes, notches, rays through
// vertices, collinear edges), the segment rule it carries, and a reference
// run against Shapely over random simple polygons.
#include "util/InsidePolygon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using V = irr::core::vector2d<float>;
using Points = irr::core::array<V>;

Points polygon(std::vector<V> const& vertices) {
    Points points;
    for (V const& v : vertices) points.push_back(v);
    return points;
}

// The box of the polygon, as the hit test passes it.
void boxOf(Points const& points, V& a, V& b) {
    a = b = points.size() ? points[0] : V(0, 0);
    for (irr::u32 i = 0; i < points.size(); ++i) {
        a.X = std::min(a.X, points[i].X), a.Y = std::min(a.Y, points[i].Y);
        b.X = std::max(b.X, points[i].X), b.Y = std::max(b.Y, points[i].Y);
    }
}

struct Case {
    const char* what;
    std::vector<V> vertices;
    V point;
    bool inside;
};

const std::vector<V> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// A U opening upwards: the notch between the arms is outside.
const std::vector<V> kU = {{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}};
// Four thin spikes out of a small core.
const std::vector<V> kSpiked = {{45, 45}, {50, 0},  {55, 45}, {100, 50}, {55, 55},
                                {50, 100}, {45, 55}, {0, 50}};
// Star-shaped, with spikes a ray crosses a pixel and a half from their tips:
// merging hits by distance miscounted it (found by the reference run).
const std::vector<V> kNarrowTips = {
    {323.7f, 402.47f}, {332.01f, 399.36f}, {476.96f, 317.8f},  {498.64f, 295.66f}, {716.06f, 142.93f},
    {501.87f, 6.39f},  {350.08f, 233.59f}, {265.98f, -87.36f}, {279.72f, 342.11f}, {37.96f, -24.18f},
    {-29.23f, 94.92f}, {105.03f, 223.68f}, {252.29f, 358.72f}, {293.1f, 388.76f},  {-154.41f, 82.5f},
    {217.52f, 342.37f}, {95.76f, 349.82f}, {47.37f, 385.05f},  {218.55f, 409.72f}, {235.54f, 431.0f},
    {282.74f, 428.82f}, {131.53f, 576.34f}, {147.51f, 571.09f}, {261.7f, 470.01f}, {116.3f, 669.39f},
    {217.59f, 618.42f}, {314.82f, 429.39f}, {353.59f, 486.63f}, {419.26f, 589.17f}, {422.24f, 575.23f},
    {505.87f, 471.63f}, {631.21f, 411.7f}};
// Three collinear points on each side.
const std::vector<V> kCollinear = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}};

TEST(InsidePolygonTest, ClassifiesTheTableOfShapes) {
    const std::vector<Case> cases = {
        {"convex centre", kSquare, {50, 50}, true},
        {"convex right of it", kSquare, {150, 50}, false},
        {"convex above-left", kSquare, {-10, -10}, false},
        {"counter-clockwise square", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {20, 70}, true},
        {"concave arm", kU, {15, 60}, true},
        {"concave base", kU, {45, 15}, true},
        {"concave notch", kU, {45, 60}, false},
        {"concave notch top", kU, {45, 89}, false},
        {"spike tip", kSpiked, {50, 5}, true},
        {"spike side", kSpiked, {98, 50}, true},
        {"core", kSpiked, {50, 50}, true},
        {"between spikes", kSpiked, {20, 20}, false},
        {"between spikes near core", kSpiked, {40, 40}, false},
        {"next to a vertex inside", kSquare, {0.5f, 0.5f}, true},
        {"next to a vertex outside", kSquare, {-0.5f, -0.5f}, false},
        {"next to the far vertex outside", kSquare, {100.5f, 100.5f}, false},
        {"rays crossing thin spikes near their tips", kNarrowTips, {184.531f, 569.804f}, false},
        {"collinear edges inside", kCollinear, {50, 50}, true},
        {"collinear edges near the middle vertex", kCollinear, {50, 1}, true},
        {"collinear edges outside", kCollinear, {50, -1}, false},
    };
    for (Case const& c : cases) {
        Points points = polygon(c.vertices);
        V a, b;
        boxOf(points, a, b);
        EXPECT_EQ(isInsidePolygon(points, c.point, a, b, 3), c.inside) << c.what;
    }
}

TEST(InsidePolygonTest, ARayThroughAVertexCrossesOnce) {
    // One ray, leaving at right angles to the edge from the last vertex to the
    // first; the box diagonal (50) puts its far point at (50, 40) for the
    // pentagon, so the ray from (10, 0) runs exactly through the vertex (30, 20).
    V const a(0, 0), b(30, 40);
    Points pentagon = polygon({{0, -10}, {30, -10}, {30, 20}, {20, 40}, {0, 40}});
    EXPECT_TRUE(isInsidePolygon(pentagon, V(10, 0), a, b, 1));
    // Here the ray leaves through vertex 0, shared by the last edge and the first.
    Points quad = polygon({{0, 0}, {-40, -40}, {-40, 40}, {0, 40}});
    EXPECT_TRUE(isInsidePolygon(quad, V(-10, -8), a, b, 1));
    EXPECT_FALSE(isInsidePolygon(quad, V(10, 8), a, b, 1));
}

TEST(InsidePolygonTest, FewerThanThreePointsAreNeverInside) {
    V const a(0, 0), b(10, 10);
    for (auto const& vertices : std::vector<std::vector<V>>{{}, {{5, 5}}, {{0, 0}, {10, 10}}})
        EXPECT_FALSE(isInsidePolygon(polygon(vertices), V(5, 5), a, b, 3)) << vertices.size() << " points";
    EXPECT_FALSE(isInsidePolygon(polygon(kSquare), V(50, 50), a, b, 0)) << "no rays";
}

TEST(InsidePolygonTest, SegmentRuleMeetsOverlapsInTheMiddle) {
    struct Segments {
        const char* what;
        V s1, e1, s2, e2;
        bool meet;
        V at;
    } const table[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {"touching at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, {10, 0}},
        {"short of each other", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false, {}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},
        {"collinear apart", {0, 0}, {10, 0}, {20, 0}, {30, 0}, false, {}},
        {"collinear overlapping", {0, 0}, {10, 0}, {6, 0}, {20, 0}, true, {8, 0}},
        {"collinear contained", {0, 0}, {0, 20}, {0, 4}, {0, 8}, true, {0, 6}},
        {"collinear sharing an end", {0, 0}, {10, 0}, {10, 0}, {20, 0}, true, {10, 0}},
    };
    for (auto const& t : table) {
        V out(-1, -1);
        ASSERT_EQ(insidepolygon::segmentsIntersect(t.s1, t.e1, t.s2, t.e2, out), t.meet) << t.what;
        if (t.meet) {
            EXPECT_NEAR(out.X, t.at.X, 1e-4) << t.what;
            EXPECT_NEAR(out.Y, t.at.Y, 1e-4) << t.what;
        }
    }
}

// Debian's Python comes first: a Python of the user's own may lack Shapely.
std::string python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// Runs the Shapely cases with coordinates scaled by `scale` in type T: the hit
// tests use float pixels and 3 rays, the airspace fill double metres and 5.
template <typename T>
void agreeWithShapely(double scale, int rays) {
    using P = irr::core::vector2d<T>;
    std::string const command =
        python() + " " + QUARVEN_SOURCE_DIR "/tools/inside-polygon-cases.py 2024 600 40 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int const status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "python3-shapely is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the case script failed: " << command;

    std::istringstream in(output);
    std::string tag;
    irr::core::array<P> points;
    P a, b;
    int checked = 0, mismatches = 0;
    while (in >> tag) {
        double x = 0, y = 0;
        if (tag == "P") {
            int n = 0;
            in >> n;
            points.clear();
            for (int i = 0; i < n; ++i) {
                in >> x >> y;
                points.push_back(P(static_cast<T>(x * scale), static_cast<T>(y * scale)));
            }
            a = b = points.size() ? points[0] : P(0, 0);
            for (irr::u32 i = 0; i < points.size(); ++i) {
                a.X = std::min(a.X, points[i].X), a.Y = std::min(a.Y, points[i].Y);
                b.X = std::max(b.X, points[i].X), b.Y = std::max(b.Y, points[i].Y);
            }
        } else {
            int inside = 0;
            in >> x >> y >> inside;
            P const q(static_cast<T>(x * scale), static_cast<T>(y * scale));
            ++checked;
            if (isInsidePolygon(points, q, a, b, rays) != (inside != 0) && ++mismatches <= 5) {
                std::ostringstream shape;
                for (irr::u32 i = 0; i < points.size(); ++i) shape << " (" << points[i].X << ", " << points[i].Y << ")";
                ADD_FAILURE() << "point (" << q.X << ", " << q.Y << ") Shapely says " << inside << "; polygon" << shape.str();
            }
        }
    }
    EXPECT_EQ(checked, 600 * 40);
    EXPECT_EQ(mismatches, 0);
}

TEST(InsidePolygonTest, AgreesWithShapelyOnRandomSimplePolygons) { agreeWithShapely<float>(1.0, 3); }

// The airspace fill's use: polygons of tens of kilometres in double metres.
TEST(InsidePolygonTest, AgreesWithShapelyInMetresAsTheAirspaceFillAsks) { agreeWithShapely<double>(150.0, 5); }

} // namespace
