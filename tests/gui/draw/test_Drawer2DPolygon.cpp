#include "gui/draw/Drawer2D.h"

#include "Drawer2DTestPeer.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Drawer2DPolygon {

using namespace irr;

namespace {

using V2 = core::vector2d<f32>;
using PointList = Drawer2D::PointList;

const video::SColor kWhite(255, 255, 255, 255);
const video::SColor kBlack(255, 0, 0, 0);
const video::SColor kGreen(255, 0, 255, 0);

PointList points(std::initializer_list<V2> list) {
    PointList out;
    for (const V2& p : list) out.push_back(p);
    return out;
}

const video::S3DVertex& vertex(const Drawer2D::MeshBuffer& mb, u32 i) { return mb.Vertices[i]; }

void expectPos(const video::S3DVertex& v, f32 x, f32 y, f32 tol = 1e-3f) {
    EXPECT_NEAR(v.Pos.X, x, tol);
    EXPECT_NEAR(v.Pos.Y, y, tol);
    EXPECT_EQ(v.Pos.Z, 1.0f);
}

void expectIndices(const Drawer2D::MeshBuffer& mb, std::initializer_list<u16> expected) {
    ASSERT_EQ(mb.getIndexCount(), expected.size());
    u32 i = 0;
    for (u16 e : expected) EXPECT_EQ(mb.Indices[i++], e) << "index " << i - 1;
}

f32 distance(const core::vector3df& a, V2 b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool isBlack(video::SColor c) { return colorNear(c, kBlack, 4); }

}  // namespace

// ---------------------------------------------------------------------------
// Polyline helpers: no device needed.

TEST(PreprocessPoly, DropsNearDuplicatesAndShortInput) {
    PointList out;
    preprocessPoly(points({V2(0, 0), V2(0.05f, 0), V2(50, 0), V2(50.09f, 0)}), out, 10.0f, 0.5f, false);
    // The open line keeps its first point; the last one is dropped only as a
    // near duplicate of its predecessor.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], V2(0, 0));
    EXPECT_EQ(out[1], V2(50, 0));

    preprocessPoly(points({V2(3, 3)}), out, 10.0f, 0.5f, false);
    EXPECT_EQ(out.size(), 0u);
    preprocessPoly(points({V2(3, 3), V2(3.01f, 3)}), out, 10.0f, 0.5f, false);
    EXPECT_EQ(out.size(), 1u) << "a polyline reduced to one point";
}

TEST(PreprocessPoly, SharpCornerGetsPointsBeforeAndAfter) {
    // A 30 degree corner at (100, 0): S = 5 / tan 15 = 18.66 for width 10, ratio 0.5.
    const f32 a = 30.0f * core::DEGTORAD;
    const V2 corner(100, 0);
    const V2 back = corner + V2(-std::cos(a), std::sin(a)) * 80.0f;  // second leg 30 degrees off the first
    PointList out;
    preprocessPoly(points({V2(0, 0), corner, back}), out, 10.0f, 0.5f, false);
    const f32 S = 5.0f / std::tan(15.0f * core::DEGTORAD);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], V2(0, 0));
    EXPECT_NEAR(out[1].X, 100.0f - S, 1e-3f);
    EXPECT_NEAR(out[1].Y, 0.0f, 1e-3f);
    EXPECT_EQ(out[2], corner);
    EXPECT_NEAR((out[3] - corner).getLength(), S, 1e-3f);
    EXPECT_NEAR(out[3].X, corner.X - S * std::cos(a), 1e-3f);
    EXPECT_EQ(out[4], back);

    // A right angle or wider corner is kept as it is.
    preprocessPoly(points({V2(0, 0), V2(100, 0), V2(100, 100)}), out, 10.0f, 0.5f, false);
    EXPECT_EQ(out.size(), 3u);
}

TEST(OptimizePolygon, RemovesFoldsAndCollinearPoints) {
    struct Case {
        PointList in;
        PointList expected;
    };
    const Case cases[] = {
        {points({V2(0, 0), V2(10, 0), V2(20, 1)}), points({V2(0, 0), V2(10, 0), V2(20, 1)})},
        {points({V2(0, 0), V2(10, 0), V2(20, 0)}), points({V2(0, 0), V2(20, 0)})},
        {points({V2(0, 0), V2(10, 0), V2(0, 0.1f)}), points({V2(0, 0), V2(0, 0.1f)})},
        {points({V2(0, 0), V2(10, 0), V2(0, 0.1f), V2(0, 10)}), points({V2(0, 0), V2(0, 10)})},
        {points({V2(0, 0), V2(10, 0), V2(10, 10)}), points({V2(0, 0), V2(10, 0), V2(10, 10)})},
        {points({V2(0, 0), V2(10, 0)}), points({V2(0, 0), V2(10, 0)})},
    };
    for (const Case& c : cases) {
        PointList poly = c.in;
        optimizePolygon(poly, 1.0f, false);
        ASSERT_EQ(poly.size(), c.expected.size()) << "input of " << c.in.size() << " points from " << c.in[1].X;
        for (u32 i = 0; i < poly.size(); ++i) EXPECT_EQ(poly[i], c.expected[i]) << i;
    }
}

TEST(OptimizePolygon, ClosedOutlineExaminesEveryPoint) {
    // A square with collinear middle points, one of them the last input point,
    // and a thin spike on the right side whose removal makes its base points
    // collinear in turn.
    PointList poly = points({V2(0, 0), V2(50, 0), V2(100, 0), V2(100, 50), V2(140, 50.01f), V2(100, 50.02f),
                             V2(100, 100), V2(0, 100), V2(0, 50)});
    optimizePolygon(poly, 1.0f, true);
    const PointList expected = points({V2(0, 0), V2(100, 0), V2(100, 100), V2(0, 100)});
    ASSERT_EQ(poly.size(), expected.size());
    for (u32 i = 0; i < poly.size(); ++i) EXPECT_EQ(poly[i], expected[i]) << i;
}

// ---------------------------------------------------------------------------
// Mesh fillers on the null device: exact geometry.

class PolygonFillerTest : public Drawer2DNullFixture {
protected:
    // Primitives the null driver counted in one frame of draws.
    u32 primitivesOf(const std::function<void()>& draws) {
        driver->beginScene(true, true, kBlack);
        draws();
        driver->endScene();
        return driver->getPrimitiveCountDrawn();
    }

    Drawer2D::MeshBuffer mb;
};

TEST_F(PolygonFillerTest, OpenTwoPointStroke) {
    drawer->fillPolygonMeshBuffer(&mb, points({V2(0, 0), V2(100, 0)}), kGreen, 10.0f, 0.02f, nullptr, false, 0.5f,
                                  true, 0.25f);
    ASSERT_EQ(mb.getVertexCount(), 4u);
    const f32 pos[4][2] = {{0, -5}, {0, 5}, {100, -5}, {100, 5}};
    const f32 tc[4][2] = {{0, 0}, {0, 1}, {2, 0}, {2, 1}};
    for (u32 i = 0; i < 4; ++i) {
        expectPos(vertex(mb, i), pos[i][0], pos[i][1]);
        EXPECT_NEAR(vertex(mb, i).TCoords.X, tc[i][0], 1e-5f);
        EXPECT_EQ(vertex(mb, i).TCoords.Y, tc[i][1]);
        EXPECT_EQ(vertex(mb, i).Color, kGreen);
        EXPECT_EQ(vertex(mb, i).Normal, core::vector3df(0, 0, -1));
    }
    expectIndices(mb, {0, 2, 3, 0, 3, 1});
    EXPECT_EQ(mb.Material.Shininess, 0.25f);
    EXPECT_FALSE(mb.Material.BackfaceCulling);

    // Ratio 0: the whole stroke on the right-hand side of travel, which is
    // downward for travel to the right.
    drawer->fillPolygonMeshBuffer(&mb, points({V2(0, 0), V2(100, 0)}), kGreen, 10.0f, 0.02f, nullptr, false, 0.0f,
                                  true, 0.0f);
    expectPos(vertex(mb, 0), 0, 0);
    expectPos(vertex(mb, 1), 0, 10);
    expectPos(vertex(mb, 3), 100, 10);
}

TEST_F(PolygonFillerTest, ClosedSquareHasExactMiterJoins) {
    const PointList square = points({V2(0, 0), V2(100, 0), V2(100, 100), V2(0, 100)});
    drawer->fillPolygonMeshBuffer(&mb, square, kWhite, 10.0f, 0.01f, nullptr, true, 0.5f, true, 0.0f);
    ASSERT_EQ(mb.getVertexCount(), 2u * 4 + 2);
    for (u32 i = 0; i < 4; ++i) {
        // Outer edge (v = 0 here: travel is clockwise on screen, so the right-hand
        // side points inward) and inner edge both 5 * sqrt(2) from the corner.
        EXPECT_NEAR(distance(vertex(mb, 2 * i).Pos, square[i]), 5.0f * std::sqrt(2.0f), 1e-3f) << i;
        EXPECT_NEAR(distance(vertex(mb, 2 * i + 1).Pos, square[i]), 5.0f * std::sqrt(2.0f), 1e-3f) << i;
    }
    expectPos(vertex(mb, 2), 105, -5);
    expectPos(vertex(mb, 3), 95, 5);
    // The closing pair repeats the first with the whole path length in u.
    expectPos(vertex(mb, 8), vertex(mb, 0).Pos.X, vertex(mb, 0).Pos.Y);
    EXPECT_NEAR(vertex(mb, 8).TCoords.X, 4.0f, 1e-4f);
    EXPECT_EQ(vertex(mb, 9).TCoords.Y, 1.0f);
    expectIndices(mb, {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 6, 7, 4, 7, 5, 6, 8, 9, 6, 9, 7});
}

TEST_F(PolygonFillerTest, SharpCornerMiterIsCapped) {
    const f32 a = 30.0f * core::DEGTORAD;
    const V2 corner(100, 0);
    const PointList line = points({V2(0, 0), corner, corner + V2(-std::cos(a), std::sin(a)) * 80.0f});
    drawer->fillPolygonMeshBuffer(&mb, line, kWhite, 10.0f, 0.01f, nullptr, false, 0.5f, true, 0.0f);
    // Five points after preprocessing; at the corner itself the miter offset
    // would be 10 / sin 15 = 38.6, capped to 26.131258 (2.6131258 * width).
    ASSERT_EQ(mb.getVertexCount(), 10u);
    const core::vector3df e0 = vertex(mb, 4).Pos;
    const core::vector3df e1 = vertex(mb, 5).Pos;
    EXPECT_NEAR(std::hypot(e1.X - e0.X, e1.Y - e0.Y), 26.131258f, 1e-3f);
}

TEST_F(PolygonFillerTest, SegmentModeGivesEachSegmentItsOwnQuad) {
    const PointList line = points({V2(0, 0), V2(100, 0), V2(100, 50)});
    drawer->fillPolygonMeshBuffer(&mb, line, kWhite, 10.0f, 0.01f, nullptr, false, 0.5f, false, 0.0f);
    ASSERT_EQ(mb.getVertexCount(), 4u * 3 - 2);
    expectIndices(mb, {0, 2, 3, 0, 3, 1, 4, 6, 7, 4, 7, 5});
    // Segment 0: start pair at x = 0 (u 0), end pair at the miter of (100, 0),
    // whose u follows each edge's projection onto the segment.
    expectPos(vertex(mb, 0), 0, -5);
    expectPos(vertex(mb, 1), 0, 5);
    expectPos(vertex(mb, 2), 105, -5);
    expectPos(vertex(mb, 3), 95, 5);
    EXPECT_NEAR(vertex(mb, 2).TCoords.X, 1.05f, 1e-5f);
    EXPECT_NEAR(vertex(mb, 3).TCoords.X, 0.95f, 1e-5f);
    // Segment 1 starts at the same miter points with u measured along it.
    expectPos(vertex(mb, 4), 105, -5);
    expectPos(vertex(mb, 5), 95, 5);
    EXPECT_NEAR(vertex(mb, 4).TCoords.X, 1.0f - 0.05f, 1e-5f);
    EXPECT_NEAR(vertex(mb, 5).TCoords.X, 1.0f + 0.05f, 1e-5f);
    expectPos(vertex(mb, 6), 105, 50);
    expectPos(vertex(mb, 7), 95, 50);
    EXPECT_NEAR(vertex(mb, 6).TCoords.X, 1.5f, 1e-5f);

    // Closed: 4n vertices, the closing segment's end pair carries the full length.
    const PointList tri = points({V2(0, 0), V2(100, 0), V2(0, 100)});
    drawer->fillPolygonMeshBuffer(&mb, tri, kWhite, 4.0f, 1.0f, nullptr, true, 0.5f, false, 0.0f);
    // Its two 45 degree corners got extra points: n > 3.
    const u32 n = mb.getVertexCount();
    EXPECT_GT(n, 12u);
    EXPECT_EQ(n % 4, 0u);
    EXPECT_EQ(mb.getIndexCount(), 6 * n / 4);
    const f32 total = 200.0f + 100.0f * std::sqrt(2.0f);
    EXPECT_NEAR((vertex(mb, n - 2).TCoords.X + vertex(mb, n - 1).TCoords.X) / 2.0f, total, 0.5f);
}

TEST_F(PolygonFillerTest, MaterialFollowsTextureAndOverride) {
    // The null driver registers no shaders: both stay the alpha-channel material.
    drawer->fillPolygonMeshBuffer(&mb, points({V2(0, 0), V2(10, 0)}), kWhite, 2.0f, 1.0f, nullptr, false, 0.5f, true,
                                  0.0f);
    EXPECT_EQ(mb.Material.MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    const video::E_MATERIAL_TYPE solid = video::EMT_SOLID;
    drawer->setOverridePolygonMaterialType(&solid);
    drawer->fillPolygonMeshBuffer(&mb, points({V2(0, 0), V2(10, 0)}), kWhite, 2.0f, 1.0f, nullptr, false, 0.5f, true,
                                  0.0f);
    EXPECT_EQ(mb.Material.MaterialType, video::EMT_SOLID);
    drawer->setOverridePolygonMaterialType(nullptr);
    drawer->fillPolygonMeshBuffer(&mb, points({V2(0, 0), V2(10, 0)}), kWhite, 2.0f, 1.0f, nullptr, false, 0.5f, true,
                                  0.0f);
    EXPECT_EQ(mb.Material.MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

TEST_F(PolygonFillerTest, VertexLimitIs65536) {
    // A straight open line of n points needs 2n vertices in continuous mode.
    auto line = [](u32 n) {
        PointList p;
        for (u32 i = 0; i < n; ++i) p.push_back(V2(static_cast<f32>(i), 0));
        return p;
    };
    drawer->fillPolygonMeshBuffer(&mb, line(32768), kWhite, 10.0f, 1.0f, nullptr, false, 0.5f, true, 0.0f);
    EXPECT_EQ(mb.getVertexCount(), 65536u);
    EXPECT_EQ(mb.getIndexCount(), 6u * 32767);
    EXPECT_EQ(mb.Indices[6 * 32767 - 2], 65535);

    // One more point does not fit: no geometry at all, not the previous shape.
    drawer->fillPolygonMeshBuffer(&mb, line(32769), kWhite, 10.0f, 1.0f, nullptr, false, 0.5f, true, 0.0f);
    EXPECT_EQ(mb.getVertexCount(), 0u);
    EXPECT_EQ(mb.getIndexCount(), 0u);

    // Segment mode needs 4n - 2.
    drawer->fillPolygonMeshBuffer(&mb, line(16384), kWhite, 10.0f, 1.0f, nullptr, false, 0.5f, false, 0.0f);
    EXPECT_EQ(mb.getVertexCount(), 65534u);
    drawer->fillPolygonMeshBuffer(&mb, line(16385), kWhite, 10.0f, 1.0f, nullptr, false, 0.5f, false, 0.0f);
    EXPECT_EQ(mb.getVertexCount(), 0u);
}

TEST_F(PolygonFillerTest, RejectedShapesDrawNothingInsteadOfThePreviousOne) {
    const PointList good = points({V2(0, 0), V2(100, 0), V2(100, 100)});
    EXPECT_EQ(primitivesOf([&] { drawer->drawPolygon(good, kWhite, 4.0f, 1.0f, nullptr, false, 0.5f, true); }), 4u);
    // Reduced to one point by preprocessing.
    const PointList dot = points({V2(5, 5), V2(5.001f, 5)});
    EXPECT_EQ(primitivesOf([&] { drawer->drawPolygon(dot, kWhite, 4.0f, 1.0f, nullptr, false, 0.5f, true); }), 0u);
    EXPECT_EQ(Drawer2DTestPeer::polygonBuffer(*drawer).getVertexCount(), 0u);

    EXPECT_GT(primitivesOf([&] { drawer->drawArc(nullptr, core::vector2d<s32>(50, 50), 20, 0, 90, 10, 3, 0.5f); }), 0u);
    for (f32 step : {0.0f, -5.0f, std::nanf(""), 1e-9f}) {
        EXPECT_EQ(primitivesOf([&] { drawer->drawArc(nullptr, core::vector2d<s32>(50, 50), 20, 0, 90, step, 3, 0.5f); }),
                  0u)
            << "step " << step;
    }
    EXPECT_EQ(Camera2DParameterCalculator::get2DTransformsSet(), false);
}

TEST_F(PolygonFillerTest, ArcPointsRunClockwiseFromTheLeft) {
    drawer->fillArcMeshBuffer(&mb, nullptr, V2(100, 100), 50.0f, 0.0f, 90.0f, 30.0f, kWhite, 4.0f, 0.5f, 0.01f, true,
                              0.1f);
    // count 3, step 22.5: points at 0, 22.5, 45, 67.5 and 90 degrees.
    const PointList& p = Drawer2DTestPeer::preprocessedPolygon(*drawer);
    ASSERT_EQ(p.size(), 5u);
    for (u32 k = 0; k < 5; ++k) {
        const f64 alpha = 22.5 * k * core::DEGTORAD64;
        EXPECT_NEAR(p[k].X, 100 - 50 * std::cos(alpha), 1e-3) << k;
        EXPECT_NEAR(p[k].Y, 100 - 50 * std::sin(alpha), 1e-3) << k;
    }
    EXPECT_EQ(mb.getVertexCount(), 10u);
    EXPECT_EQ(mb.Material.Shininess, 0.1f);

    // From 350 to 10 degrees: 20 degrees through 0 (left of the centre).
    drawer->fillArcMeshBuffer(&mb, nullptr, V2(100, 100), 50.0f, 350.0f, 10.0f, 5.0f, kWhite, 4.0f, 0.5f, 0.01f, true,
                              0.1f);
    ASSERT_EQ(p.size(), 6u);  // count 4, step 4 degrees
    EXPECT_NEAR(p[0].Y, 100 - 50 * std::sin(350.0 * core::DEGTORAD64), 1e-3);
    EXPECT_NEAR(p[5].Y, 100 - 50 * std::sin(10.0 * core::DEGTORAD64), 1e-3);
    for (u32 k = 0; k < p.size(); ++k) EXPECT_LT(p[k].X, 52.0f) << k;
}

TEST_F(PolygonFillerTest, RoundedRectangleMesh) {
    drawer->fillRectWithCornerMeshBuffer(&mb, core::rect<f32>(10, 10, 110, 60), 0.2f, 8.0f, nullptr, kWhite);
    ASSERT_EQ(mb.getVertexCount(), 16u);
    mb.recalculateBoundingBox();
    EXPECT_EQ(mb.getBoundingBox().MinEdge, core::vector3df(2, 2, 1));
    EXPECT_EQ(mb.getBoundingBox().MaxEdge, core::vector3df(118, 68, 1));
    // Corner quads in vertex order top-left, top-right, bottom-left, bottom-right.
    expectPos(vertex(mb, 0), 2, 2);
    expectPos(vertex(mb, 3), 10, 10);
    expectPos(vertex(mb, 5), 118, 2);
    expectPos(vertex(mb, 12), 110, 60);
    expectPos(vertex(mb, 15), 118, 68);
    EXPECT_EQ(vertex(mb, 5).TCoords, V2(1, 0));
    EXPECT_EQ(vertex(mb, 10).TCoords, V2(0, 1));
    // The centre quad (3, 12, 6, 3, 9, 12) maps texture coordinates 0.2 .. 0.8.
    EXPECT_EQ(vertex(mb, 3).TCoords, V2(0.2f, 0.2f));
    EXPECT_EQ(vertex(mb, 12).TCoords, V2(0.8f, 0.8f));
    expectIndices(mb, {0, 3, 1, 0, 2, 3,    4, 7, 5, 4, 6, 7,      8, 11, 9, 8, 10, 11,  12, 15, 13, 12, 14, 15,
                       1, 6, 4, 1, 3, 6,    9, 14, 12, 9, 11, 14,  2, 9, 3, 2, 8, 9,     6, 13, 7, 6, 12, 13,
                       3, 12, 6, 3, 9, 12});
}

TEST_F(PolygonFillerTest, FilledPolygonIsTriangulatedWithTextureCoordinates) {
    const PointList quad = points({V2(10, 10), V2(110, 10), V2(110, 60), V2(10, 60)});
    EXPECT_EQ(primitivesOf([&] {
                  drawer->drawFilledPolygon(quad, kGreen, V2(10, 10), V2(110, 60), nullptr, 2.0f);
              }),
              2u);
    const Drawer2D::MeshBuffer& pb = Drawer2DTestPeer::polygonBuffer(*drawer);
    ASSERT_EQ(pb.getVertexCount(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        const video::S3DVertex& v = pb.Vertices[i];
        EXPECT_NEAR(v.TCoords.X, (v.Pos.X - 10) / 100 * 2, 1e-5f);
        EXPECT_NEAR(v.TCoords.Y, (v.Pos.Y - 10) / 50 * 2, 1e-5f);
        EXPECT_EQ(v.Color, kGreen);
        EXPECT_EQ(pb.Indices[i], i);
    }
    // The 2D material, not a stroke shader.
    EXPECT_EQ(pb.Material.MaterialType, drawer->getMaterialType());
}

TEST_F(PolygonFillerTest, FilledPolygonResetsTransformsOnEveryPath) {
    const PointList collinear = points({V2(0, 0), V2(10, 0), V2(20, 0)});
    const PointList triangle = points({V2(0, 0), V2(10, 0), V2(0, 10)});
    EXPECT_EQ(primitivesOf([&] { drawer->drawFilledPolygon(collinear, kWhite, V2(0, 0), V2(1, 1), nullptr, 1); }), 0u);
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    EXPECT_EQ(primitivesOf([&] { drawer->drawFilledPolygon(triangle, kWhite, V2(0, 0), V2(1, 1), nullptr, 1); }), 1u);
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    drawer->setAutoResetTransformEnabled(false);
    drawer->drawFilledPolygon(collinear, kWhite, V2(0, 0), V2(1, 1), nullptr, 1);
    EXPECT_TRUE(Camera2DParameterCalculator::get2DTransformsSet());
}

// ---------------------------------------------------------------------------
// Pixels on the OpenGL device.

class PolygonGLTest : public GLDeviceTest {
protected:
    // 64 x 64 texture: opaque white inside a rounded square whose corner radius
    // is 0.2 of the size, transparent outside.
    video::ITexture* roundedTexture() {
        return makeTexture("rounded", 64, 64, [](u32 x, u32 y) {
            const f32 r = 12.8f;
            const f32 cx = std::clamp(x + 0.5f, r, 64 - r);
            const f32 cy = std::clamp(y + 0.5f, r, 64 - r);
            const bool inside = std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r;
            return inside ? video::SColor(255, 255, 255, 255) : video::SColor(0, 255, 255, 255);
        });
    }

    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
    }
    void TearDown() override {
        delete drawer;
        GLDeviceTest::TearDown();
    }
    Drawer2D* drawer = nullptr;
};

TEST_F(PolygonGLTest, ClosedAntiAliasedStroke) {
    const PointList square = points({V2(100, 60), V2(220, 60), V2(220, 180), V2(100, 180)});
    drawer->setDefaultPolygonAAValue(0.3f);
    renderFrame([&] { drawer->drawPolygon(square, kWhite, 12.0f, 0.01f, nullptr, true, 0.5f, true); });
    // Band centre opaque on all four sides, the closing side included.
    for (const V2& p : {V2(160, 60), V2(220, 120), V2(160, 180), V2(100, 120)}) {
        EXPECT_TRUE(colorNear(pixel(static_cast<int>(p.X), static_cast<int>(p.Y)), kWhite, 10)) << p.X << "," << p.Y;
    }
    // Joins are filled: the polygon's own corners are inside the band.
    for (const V2& p : {V2(100, 60), V2(219, 60), V2(219, 179), V2(100, 179)}) {
        EXPECT_FALSE(isBlack(pixel(static_cast<int>(p.X), static_cast<int>(p.Y)))) << p.X << "," << p.Y;
    }
    // The edges fade: the outermost rows of the band are only partly covered.
    const u32 edge = pixel(160, 54).getGreen();
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 200u);
    EXPECT_TRUE(isBlack(pixel(160, 120)));  // inside stays empty
    EXPECT_TRUE(isBlack(pixel(160, 50)));
}

TEST_F(PolygonGLTest, Arc) {
    renderFrame([&] {
        drawer->setColor(kGreen);
        drawer->drawArc(nullptr, core::vector2d<s32>(160, 120), 60.0f, 0.0f, 90.0f, 10.0f, 8, 0.5f);
    });
    // From the left of the centre (100, 120) to above it (160, 60).
    const f64 r = 45.0 * core::DEGTORAD64;
    EXPECT_TRUE(colorNear(pixel(static_cast<int>(160 - 60 * std::cos(r)), static_cast<int>(120 - 60 * std::sin(r))),
                          kGreen, 40));
    EXPECT_TRUE(colorNear(pixel(101, 117), kGreen, 60));
    EXPECT_TRUE(colorNear(pixel(157, 61), kGreen, 60));
    EXPECT_TRUE(isBlack(pixel(220, 120)));  // 180 degrees: right of the centre
    EXPECT_TRUE(isBlack(pixel(160, 180)));  // 270 degrees: below
    EXPECT_TRUE(isBlack(pixel(160, 120)));
}

TEST_F(PolygonGLTest, FilledConcavePolygon) {
    // An L shape: the notch at the lower right stays empty.
    const PointList ell = points({V2(50, 30), V2(250, 30), V2(250, 90), V2(110, 90), V2(110, 210), V2(50, 210)});
    renderFrame([&] { drawer->drawFilledPolygon(ell, kGreen, V2(0, 0), V2(1, 1), nullptr, 1.0f); });
    EXPECT_TRUE(colorNear(pixel(80, 150), kGreen));
    EXPECT_TRUE(colorNear(pixel(200, 60), kGreen));
    EXPECT_TRUE(colorNear(pixel(51, 31), kGreen));
    EXPECT_TRUE(isBlack(pixel(180, 150)));
    EXPECT_TRUE(isBlack(pixel(112, 92)));
    // Exactly the L's area is covered: 200 x 60 + 60 x 120.
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, [](video::SColor c) { return !isBlack(c); }), 200 * 60 + 60 * 120);
}

TEST_F(PolygonGLTest, RoundedRectangleCutFromCornerTexture) {
    video::ITexture* tex = roundedTexture();
    renderFrame([&] {
        drawer->drawRectWithCorner(core::rect<f32>(60, 60, 260, 180), 0.2f, 20.0f, tex, kWhite, nullptr);
    });
    EXPECT_TRUE(colorNear(pixel(160, 120), kWhite));  // centre
    EXPECT_TRUE(colorNear(pixel(160, 42), kWhite));   // top edge
    EXPECT_TRUE(colorNear(pixel(42, 120), kWhite));   // left edge
    EXPECT_TRUE(colorNear(pixel(277, 120), kWhite));  // right edge
    EXPECT_TRUE(isBlack(pixel(41, 41)));               // rounded-off corners
    EXPECT_TRUE(isBlack(pixel(278, 198)));
    EXPECT_TRUE(isBlack(pixel(38, 120)));               // outside the shape
    EXPECT_TRUE(isBlack(pixel(160, 201)));

    // With a clip the shape keeps its place and is cut at the clip.
    renderFrame([&] {
        const core::rect<s32> clip(0, 0, 160, 240);
        drawer->drawRectWithCorner(core::rect<f32>(60, 60, 260, 180), 0.2f, 20.0f, tex, kWhite, &clip);
    });
    EXPECT_TRUE(colorNear(pixel(150, 120), kWhite));
    EXPECT_TRUE(colorNear(pixel(42, 120), kWhite));
    EXPECT_TRUE(isBlack(pixel(170, 120)));
    EXPECT_TRUE(isBlack(pixel(41, 41)));
}

TEST_F(PolygonGLTest, NullTextureShapesDrawUntextured) {
    renderFrame([&] {
        drawer->setColor(kGreen);
        drawer->drawRectWithCorner(core::rect<f32>(20, 20, 60, 60), 0.2f, 5.0f, nullptr, kGreen, nullptr);
        drawer->drawPolygon(points({V2(100, 40), V2(200, 40)}), kGreen, 10.0f, 0.01f, nullptr, false, 0.5f, false);
        drawer->drawArc(nullptr, core::vector2d<s32>(160, 160), 40.0f, 0.0f, 180.0f, 15.0f, 6, 0.5f);
    });
    EXPECT_TRUE(colorNear(pixel(40, 40), kGreen));
    EXPECT_TRUE(colorNear(pixel(150, 40), kGreen));
    EXPECT_TRUE(colorNear(pixel(160, 120), kGreen, 40));
}

// Every shape in one frame. With QUARVEN_SNAPSHOT_DIR set the frame is also
// written there as drawer2d.png for a look by eye.
TEST_F(PolygonGLTest, CompositeFrame) {
    video::ITexture* checker = makeTexture("checker", 8, 8, [](u32 x, u32 y) {
        return ((x + y) & 1) ? video::SColor(255, 255, 200, 0) : video::SColor(255, 0, 120, 255);
    });
    video::ITexture* rounded = roundedTexture();
    const video::SColor corners[4] = {video::SColor(255, 255, 0, 0), video::SColor(255, 0, 255, 0),
                                      video::SColor(255, 0, 0, 255), kWhite};
    renderFrame(
        [&] {
            drawer->drawFilledPolygon(points({V2(20, 20), V2(120, 20), V2(120, 50), V2(50, 50), V2(50, 110), V2(20, 110)}),
                                      video::SColor(255, 40, 90, 160), V2(0, 0), V2(1, 1), nullptr, 1.0f);
            drawer->setColors(corners);
            drawer->draw(nullptr, V2(190, 50), core::dimension2d<f32>(60, 30), 30.0f, V2(0.5f, 0.5f));
            drawer->setColor(kWhite);
            drawer->setFiltering(false, false, 0);
            drawer->draw(checker, V2(270, 50), core::dimension2d<f32>(40, 40), -15.0f, V2(0.5f, 0.5f));
            drawer->setFiltering(true, true, 16);
            drawer->setColor(video::SColor(255, 255, 80, 80));
            drawer->drawLine(nullptr, V2(140, 100), V2(300, 130), 5.0f, 0.5f);
            drawer->setDefaultPolygonAAValue(0.3f);
            drawer->drawPolygon(points({V2(30, 140), V2(110, 130), V2(130, 200), V2(40, 215)}), kWhite, 6.0f, 0.01f,
                                nullptr, true, 0.5f, true);
            drawer->setColor(kGreen);
            drawer->drawArc(nullptr, core::vector2d<s32>(210, 200), 45.0f, 0.0f, 180.0f, 10.0f, 6, 0.5f);
            drawer->drawRectWithCorner(core::rect<f32>(62, 226, 170, 228), 0.2f, 8.0f, rounded,
                                       video::SColor(255, 90, 90, 90), nullptr);
            drawLoadingBar(device, video::SColor(255, 255, 200, 0), core::rect<s32>(200, 220, 310, 236), 0.6f);
        },
        video::SColor(255, 16, 16, 24));
    EXPECT_TRUE(colorNear(pixel(30, 80), video::SColor(255, 40, 90, 160)));
    EXPECT_TRUE(colorNear(pixel(166, 197), kGreen, 40));
    EXPECT_TRUE(colorNear(pixel(100, 227), video::SColor(255, 90, 90, 90)));
    if (const char* dir = std::getenv("QUARVEN_SNAPSHOT_DIR")) {
        EXPECT_TRUE(saveFrame(std::string(dir) + "/drawer2d.png"));
    }
}

}  // namespace test_Drawer2DPolygon
