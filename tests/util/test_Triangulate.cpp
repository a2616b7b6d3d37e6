#include "util/Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

namespace {

typedef irr::core::vector2d<float> P;
typedef Triangulate::Vector2dArray Points;

Points polygon(std::initializer_list<P> points) {
    Points a;
    for (const P& p : points) {
        a.push_back(p);
    }
    return a;
}

// Output array as the drawing code prepares it: plenty of reserved capacity.
Points reservedResult() {
    Points r;
    r.reallocate(65536);
    return r;
}

float triangleArea(const P& a, const P& b, const P& c) {
    return 0.5f * ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X));
}

bool insidePolygon(const Points& poly, const P& p) {
    bool inside = false;
    for (irr::u32 i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P& a = poly[i];
        const P& b = poly[j];
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) {
            inside = !inside;
        }
    }
    return inside;
}

bool isCorner(const Points& poly, const P& p) {
    for (irr::u32 i = 0; i < poly.size(); ++i) {
        if (poly[i] == p) {
            return true;
        }
    }
    return false;
}

// A complete triangulation: n - 2 counter-clockwise triangles made of the polygon's own
// corners, lying inside it and covering exactly its area.
void expectTriangulation(const Points& poly, const Points& result) {
    ASSERT_EQ(3 * (poly.size() - 2), result.size());
    double total = 0;
    for (irr::u32 i = 0; i < result.size(); i += 3) {
        const P& a = result[i];
        const P& b = result[i + 1];
        const P& c = result[i + 2];
        EXPECT_TRUE(isCorner(poly, a) && isCorner(poly, b) && isCorner(poly, c));
        const float area = triangleArea(a, b, c);
        EXPECT_GT(area, 0.0f) << "triangle " << i / 3 << " is not counter-clockwise";
        total += area;
        const P centroid((a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3);
        EXPECT_TRUE(insidePolygon(poly, centroid)) << "triangle " << i / 3 << " lies outside";
    }
    EXPECT_NEAR(std::fabs(Triangulate::Area(poly)), total, 1e-4 * std::max(1.0, total));
}

// Triangles as sets of corners, independent of corner order.
typedef std::set<std::pair<float, float>> Corners;

std::set<Corners> triangleSet(const Points& result) {
    std::set<Corners> s;
    for (irr::u32 i = 0; i < result.size(); i += 3) {
        Corners c;
        for (irr::u32 k = i; k < i + 3; ++k) {
            c.insert(std::make_pair(result[k].X, result[k].Y));
        }
        s.insert(c);
    }
    return s;
}

Points reversed(const Points& poly) {
    Points r;
    for (irr::u32 i = poly.size(); i-- > 0;) {
        r.push_back(poly[i]);
    }
    return r;
}

Points regularPolygon(int n, float radius) {
    Points p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / n;
        p.push_back(P(static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))));
    }
    return p;
}

Points star(int spikes) {
    Points p;
    for (int i = 0; i < 2 * spikes; ++i) {
        const double a = 3.14159265358979323846 * i / spikes;
        const double r = (i % 2 == 0) ? 10.0 : 4.0;
        p.push_back(P(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))));
    }
    return p;
}

} // namespace

TEST(TriangulateTest, AreaSign) {
    EXPECT_EQ(0.0f, Triangulate::Area(Points()));
    const Points square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_FLOAT_EQ(4.0f, Triangulate::Area(square));
    EXPECT_FLOAT_EQ(-4.0f, Triangulate::Area(reversed(square)));
    EXPECT_FLOAT_EQ(0.0f, Triangulate::Area(polygon({{0, 0}, {1, 1}, {3, 3}})));
}

TEST(TriangulateTest, InsideTriangleCountsTheBoundary) {
    // Counter-clockwise triangle (0,0), (4,0), (0,4).
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {1, 1, true}, {2, 0, true}, {2, 2, true}, {0, 0, true}, {4, 0, true},
        {0, 4, true}, {-0.1f, 1, false}, {3, 3, false}, {5, 0, false}, {1, -0.01f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, Triangulate::InsideTriangle(0, 0, 4, 0, 0, 4, c.x, c.y)) << c.x << "," << c.y;
    }
}

TEST(TriangulateTest, SnipRejectsReflexCornersAndBlockedEars) {
    // Arrow head: the corner at index 2 is reflex.
    const Points arrow = polygon({{0, 0}, {4, 2}, {1, 2}, {4, 4}, {0, 4}});
    int V[] = {0, 1, 2, 3, 4};
    EXPECT_FALSE(Triangulate::Snip(arrow, 1, 2, 3, 5, V));
    // Convex corner at index 1 with no other point in its triangle.
    EXPECT_TRUE(Triangulate::Snip(arrow, 0, 1, 2, 5, V));
    // Corner at 0 between 4 and 1: triangle (0,4),(0,0),(4,2) contains (1,2).
    EXPECT_FALSE(Triangulate::Snip(arrow, 4, 0, 1, 5, V));
    // A remaining point on a corner of the ear blocks it.
    const Points dup = polygon({{0, 0}, {2, 0}, {0, 2}, {0, 2}});
    int W[] = {0, 1, 2, 3};
    EXPECT_FALSE(Triangulate::Snip(dup, 0, 1, 2, 4, W));
    // Straight corners are no ears.
    const Points line = polygon({{0, 0}, {1, 0}, {2, 0}});
    int L[] = {0, 1, 2};
    EXPECT_FALSE(Triangulate::Snip(line, 0, 1, 2, 3, L));
}

TEST(TriangulateTest, TrianglesComeOutCounterClockwise) {
    Points r = reservedResult();
    ASSERT_TRUE(Triangulate::Process(polygon({{0, 0}, {1, 0}, {0, 1}}), r));
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(P(0, 1), r[0]);
    EXPECT_EQ(P(0, 0), r[1]);
    EXPECT_EQ(P(1, 0), r[2]);

    Points cw = reservedResult();
    ASSERT_TRUE(Triangulate::Process(polygon({{0, 0}, {0, 1}, {1, 0}}), cw));
    ASSERT_EQ(3u, cw.size());
    EXPECT_EQ(P(0, 0), cw[0]);
    EXPECT_EQ(P(1, 0), cw[1]);
    EXPECT_EQ(P(0, 1), cw[2]);
}

TEST(TriangulateTest, ConvexPolygons) {
    const Points quad = polygon({{0, 0}, {3, 0}, {4, 2}, {1, 3}});
    Points r = reservedResult();
    ASSERT_TRUE(Triangulate::Process(quad, r));
    expectTriangulation(quad, r);
    // Clockwise input: the same triangles, corners still counter-clockwise.
    Points rcw = reservedResult();
    ASSERT_TRUE(Triangulate::Process(reversed(quad), rcw));
    expectTriangulation(quad, rcw);
    EXPECT_EQ(triangleSet(r), triangleSet(rcw));

    for (int n : {5, 12, 100}) {
        SCOPED_TRACE(n);
        const Points p = regularPolygon(n, 50);
        Points out = reservedResult();
        ASSERT_TRUE(Triangulate::Process(p, out));
        expectTriangulation(p, out);
    }
}

TEST(TriangulateTest, ConcavePolygons) {
    const struct {
        const char* name;
        Points poly;
    } cases[] = {
        {"L shape", polygon({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}})},
        {"arrow", polygon({{0, 0}, {4, 2}, {1, 2}, {4, 4}, {0, 4}})},
        {"comb", polygon({{0, 0}, {7, 0}, {7, 5}, {6, 5}, {6, 1}, {5, 1}, {5, 5}, {4, 5}, {4, 1}, {3, 1}, {3, 5},
                          {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}})},
        {"star", star(7)},
        {"U in screen pixels", polygon({{100, 100}, {400, 100}, {400, 500}, {300, 500}, {300, 200}, {200, 200},
                                        {200, 500}, {100, 500}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Points& p : {c.poly, reversed(c.poly)}) {
            Points r = reservedResult();
            ASSERT_TRUE(Triangulate::Process(p, r));
            expectTriangulation(p, r);
        }
    }
}

TEST(TriangulateTest, CollinearPointsOnTheOutline) {
    // A square with a point in the middle of every edge: straight corners are never cut
    // on their own, the result still covers the square without slivers.
    const Points p = polygon({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
    Points r = reservedResult();
    ASSERT_TRUE(Triangulate::Process(p, r));
    expectTriangulation(p, r);
}

TEST(TriangulateTest, DegeneratePolygonsAreRejectedWithoutOutput) {
    const struct {
        const char* name;
        Points poly;
    } cases[] = {
        {"empty", Points()},
        {"one point", polygon({{1, 1}})},
        {"two points", polygon({{0, 0}, {1, 1}})},
        {"three collinear", polygon({{0, 0}, {1, 1}, {2, 2}})},
        {"five collinear", polygon({{0, 0}, {1, 0}, {2, 0}, {5, 0}, {3, 0}})},
        {"all the same point", polygon({{2, 3}, {2, 3}, {2, 3}, {2, 3}})},
        {"tiny triangle", polygon({{0, 0}, {1e-6f, 0}, {0, 1e-6f}})},
        // A repeated corner blocks every ear that touches it.
        {"repeated corner", polygon({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Points r = reservedResult();
        r.push_back(P(-7, -7)); // earlier content must survive
        EXPECT_FALSE(Triangulate::Process(c.poly, r));
        ASSERT_EQ(1u, r.size());
        EXPECT_EQ(P(-7, -7), r[0]);
    }
}

TEST(TriangulateTest, SelfIntersectingOutlineNeverLeavesPartialOutput) {
    // Figure eight: not simple. Whatever the outcome, a failure leaves nothing behind and
    // a success covers only corners of the outline.
    const Points bowTie = polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    Points r = reservedResult();
    if (!Triangulate::Process(bowTie, r)) {
        EXPECT_EQ(0u, r.size());
    } else {
        EXPECT_EQ(0u, r.size() % 3);
    }
}

TEST(TriangulateTest, ResultCapacityIsNeverGrown) {
    const Points pentagon = regularPolygon(5, 10);

    // Appends behind existing content when there is room.
    Points r;
    r.reallocate(3 + 9);
    r.push_back(P(1, 1));
    r.push_back(P(2, 2));
    r.push_back(P(3, 3));
    ASSERT_TRUE(Triangulate::Process(pentagon, r));
    EXPECT_EQ(12u, r.size());
    EXPECT_EQ(12u, r.allocated_size());
    EXPECT_EQ(P(1, 1), r[0]);

    // Already full: nothing appended.
    Points full;
    full.reallocate(3);
    full.push_back(P(1, 1));
    full.push_back(P(2, 2));
    full.push_back(P(3, 3));
    EXPECT_FALSE(Triangulate::Process(pentagon, full));
    EXPECT_EQ(3u, full.size());
    EXPECT_EQ(3u, full.allocated_size());

    // Room for two of the three triangles: a half-filled polygon is never handed out.
    Points partial;
    partial.reallocate(6);
    EXPECT_FALSE(Triangulate::Process(pentagon, partial));
    EXPECT_EQ(0u, partial.size());
    EXPECT_EQ(6u, partial.allocated_size());

    // No reserved capacity at all.
    Points none;
    EXPECT_FALSE(Triangulate::Process(pentagon, none));
    EXPECT_EQ(0u, none.size());
}
