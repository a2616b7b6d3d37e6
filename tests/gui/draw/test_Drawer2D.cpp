#include "gui/draw/Drawer2D.h"

#include "Drawer2DTestPeer.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Drawer2D {

using namespace irr;

namespace {

using V2 = core::vector2d<f32>;
using D2 = core::dimension2d<f32>;

const video::SColor kRed(255, 255, 0, 0);
const video::SColor kGreen(255, 0, 255, 0);
const video::SColor kBlue(255, 0, 0, 255);
const video::SColor kWhite(255, 255, 255, 255);
const video::SColor kBlack(255, 0, 0, 0);

bool isBlack(video::SColor c) { return colorNear(c, kBlack, 4); }

void expectVertex(const video::S3DVertex& v, f32 x, f32 y, f32 tol = 1e-3f) {
    EXPECT_NEAR(v.Pos.X, x, tol);
    EXPECT_NEAR(v.Pos.Y, y, tol);
    EXPECT_EQ(v.Pos.Z, 1.0f);
    EXPECT_EQ(v.Normal, core::vector3df(0, 0, -1));
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry and state on the null device.

class Drawer2DNullTest : public Drawer2DNullFixture {
protected:
    Drawer2D::MeshBuffer& quad() { return Drawer2DTestPeer::quadBuffer(*drawer); }
};

TEST_F(Drawer2DNullTest, ConstructionSetsTheTwoDMaterialAndDefaults) {
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    EXPECT_FALSE(m.Lighting);
    EXPECT_FALSE(getDepthWrite(m));
    EXPECT_EQ(m.ZBuffer, kDepthTestDisabled);
    EXPECT_EQ(m.AntiAliasing, video::EAAM_SIMPLE);
    EXPECT_FALSE(m.BackfaceCulling);
    EXPECT_EQ(m.MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        EXPECT_TRUE(m.TextureLayer[i].BilinearFilter);
        EXPECT_TRUE(m.TextureLayer[i].TrilinearFilter);
        EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, 16);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapU, video::ETC_REPEAT);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapV, video::ETC_REPEAT);
    }
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(drawer->getColor(i), kWhite);
    EXPECT_EQ(drawer->getDefaultPolygonAAValue(), 0.0f);
    // The quad's index list: two triangles over the corner order.
    const u16 expected[6] = {0, 2, 1, 1, 2, 3};
    ASSERT_EQ(quad().getIndexCount(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(quad().getIndices()[i], expected[i]);
    EXPECT_EQ(quad().getHardwareMappingHint_Index(), scene::EHM_STATIC);
}

TEST_F(Drawer2DNullTest, Set2DMaterialParamsPreparesAnyMaterial) {
    video::SMaterial m;
    Drawer2D::set2DMaterialParams(m, video::ETC_CLAMP, video::ETC_MIRROR, video::EMT_SOLID);
    EXPECT_FALSE(m.Lighting);
    EXPECT_FALSE(getDepthWrite(m));
    EXPECT_EQ(m.ZBuffer, kDepthTestDisabled);
    EXPECT_EQ(m.MaterialType, video::EMT_SOLID);
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, 255);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapU, video::ETC_CLAMP);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapV, video::ETC_MIRROR);
    }
}

TEST_F(Drawer2DNullTest, RotatedQuadTurnsCounterClockwiseAboutItsPivot) {
    drawer->draw(nullptr, V2(100, 100), D2(20, 10), 90.0f, V2(0.5f, 0.5f));
    ASSERT_EQ(quad().getVertexCount(), 4u);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(quad().getVertices());
    expectVertex(v[0], 95, 110);   // top-left
    expectVertex(v[1], 95, 90);    // top-right
    expectVertex(v[2], 105, 110);  // bottom-left
    expectVertex(v[3], 105, 90);   // bottom-right
}

TEST_F(Drawer2DNullTest, QuadCarriesCornerColoursAndTextureCoordinatesInCornerOrder) {
    const video::SColor colors[4] = {kRed, kGreen, kBlue, kWhite};
    drawer->setColors(colors);
    const V2 tc[4] = {V2(0.1f, 0.2f), V2(0.9f, 0.2f), V2(0.1f, 0.8f), V2(0.9f, 0.8f)};
    drawer->draw(nullptr, V2(10, 20), D2(30, 40), 0.0f, V2(0, 0), tc);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(quad().getVertices());
    const V2 corners[4] = {V2(10, 20), V2(40, 20), V2(10, 60), V2(40, 60)};
    for (int i = 0; i < 4; ++i) {
        expectVertex(v[i], corners[i].X, corners[i].Y);
        EXPECT_EQ(v[i].Color, colors[i]);
        EXPECT_EQ(v[i].TCoords, tc[i]);
    }
    // Without explicit coordinates the current ones are used.
    drawer->draw(nullptr, core::vector2d<s32>(0, 0), core::dimension2d<s32>(5, 5), 0.0f, V2(0, 0));
    v = static_cast<const video::S3DVertex*>(quad().getVertices());
    EXPECT_EQ(v[3].TCoords, V2(1, 1));
}

TEST_F(Drawer2DNullTest, DegenerateQuadsAndLinesDrawNothing) {
    drawer->draw(nullptr, V2(10, 20), D2(30, 40), 0.0f, V2(0, 0));
    const video::S3DVertex before = static_cast<const video::S3DVertex*>(quad().getVertices())[0];
    driver->beginScene(true, true, kBlack);
    drawer->draw(nullptr, V2(0, 0), D2(0.0001f, 40), 0.0f, V2(0, 0));
    drawer->draw(nullptr, V2(0, 0), D2(40, 0.00005f), 0.0f, V2(0, 0));
    drawer->draw(nullptr, V2(0, 0), D2(-5, 40), 0.0f, V2(0, 0));
    drawer->drawLine(nullptr, V2(3, 4), V2(3, 4), 5.0f, 0.5f);
    driver->endScene();
    EXPECT_EQ(driver->getPrimitiveCountDrawn(), 0u);
    EXPECT_EQ(static_cast<const video::S3DVertex*>(quad().getVertices())[0].Pos, before.Pos);

    driver->beginScene(true, true, kBlack);
    drawer->draw(nullptr, V2(0, 0), D2(0.00011f, 40), 0.0f, V2(0, 0));
    driver->endScene();
    EXPECT_EQ(driver->getPrimitiveCountDrawn(), 2u);
}

TEST_F(Drawer2DNullTest, LinesBecomeRotatedQuads) {
    // Vertical line downward: rotation 270, a 4 pixel band centred on x = 10.
    drawer->drawLine(nullptr, V2(10, 10), V2(10, 50), 4.0f, 0.5f);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(quad().getVertices());
    expectVertex(v[0], 12, 10);
    expectVertex(v[1], 12, 50);
    expectVertex(v[2], 8, 10);
    expectVertex(v[3], 8, 50);
    // Leftward line: rotation 180, the quad runs from x = 0 to x = -10.
    drawer->drawLine(nullptr, core::vector2d<s32>(0, 0), core::vector2d<s32>(-10, 0), 2, 0.0f);
    v = static_cast<const video::S3DVertex*>(quad().getVertices());
    expectVertex(v[0], 0, 0);
    expectVertex(v[1], -10, 0);
    expectVertex(v[2], 0, -2);
    expectVertex(v[3], -10, -2);
    // Upward diagonal: rotation 45, the line's start on the quad's left edge.
    drawer->drawLine(nullptr, V2(0, 0), V2(30, -30), 2.0f, 0.0f);
    v = static_cast<const video::S3DVertex*>(quad().getVertices());
    expectVertex(v[0], 0, 0);
    expectVertex(v[1], 30, -30);
}

TEST_F(Drawer2DNullTest, TextureCoordinateStateAndMirroring) {
    const V2* tc = Drawer2DTestPeer::textureCoordinates(*drawer);
    drawer->setMirroring(true, false);
    EXPECT_EQ(tc[0], V2(1, 0));
    EXPECT_EQ(tc[1], V2(0, 0));
    EXPECT_EQ(tc[2], V2(1, 1));
    drawer->setMirroring(true, false);
    EXPECT_EQ(tc[0], V2(0, 0));
    EXPECT_EQ(tc[3], V2(1, 1));
    drawer->setMirroring(true, true);
    EXPECT_EQ(tc[0], V2(1, 1));
    EXPECT_EQ(tc[3], V2(0, 0));
    // Copying from the object's own coordinates rotates them safely.
    const V2 shifted[4] = {tc[1], tc[2], tc[3], tc[0]};
    drawer->setTextureCoordinates(tc + 0);
    drawer->setTextureCoordinates(shifted);
    EXPECT_EQ(tc[0], V2(0, 1));
    drawer->setTextureCoordinates();
    EXPECT_EQ(tc[1], V2(1, 0));
    EXPECT_EQ(tc[2], V2(0, 1));
}

TEST_F(Drawer2DNullTest, MaterialSettersReachAllLayers) {
    drawer->setTextureWrap(video::ETC_CLAMP_TO_EDGE, video::ETC_MIRROR);
    drawer->setFiltering(false, true, 4);
    drawer->setMaterialType(video::EMT_SOLID);
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    EXPECT_EQ(drawer->getMaterialType(), video::EMT_SOLID);
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        EXPECT_EQ(m.TextureLayer[i].TextureWrapU, video::ETC_CLAMP_TO_EDGE);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapV, video::ETC_MIRROR);
        EXPECT_FALSE(m.TextureLayer[i].BilinearFilter);
        EXPECT_TRUE(m.TextureLayer[i].TrilinearFilter);
        EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, 4);
    }
    // A quad draw copies the material and puts the texture into layer 0.
    drawer->draw(nullptr, V2(0, 0), D2(5, 5), 0.0f, V2(0, 0));
    EXPECT_EQ(quad().getMaterial().MaterialType, video::EMT_SOLID);
    EXPECT_EQ(quad().getMaterial().getTexture(0), nullptr);
}

TEST_F(Drawer2DNullTest, ClippedDrawRestoresRepeatWrapAndViewport) {
    drawer->setTextureWrap(video::ETC_MIRROR, video::ETC_MIRROR);
    const core::rect<s32> viewport = driver->getViewPort();
    const core::rect<s32> clip(10, 10, 50, 50);
    drawer->draw(nullptr, core::rect<s32>(0, 0, 100, 100), &clip);
    // The quad was placed relative to the clip's corner, with clamped wrap.
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(quad().getVertices());
    expectVertex(v[0], -10, -10);
    EXPECT_EQ(quad().getMaterial().TextureLayer[0].TextureWrapU, video::ETC_CLAMP);
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        EXPECT_EQ(m.TextureLayer[i].TextureWrapU, video::ETC_REPEAT);
        EXPECT_EQ(m.TextureLayer[i].TextureWrapV, video::ETC_REPEAT);
    }
    EXPECT_EQ(driver->getViewPort(), viewport);
}

TEST_F(Drawer2DNullTest, AutoResetClearsTheTransformFlagAfterEveryDraw) {
    drawer->draw(nullptr, V2(0, 0), D2(5, 5), 0.0f, V2(0, 0));
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    drawer->setAutoResetTransformEnabled(false);
    drawer->draw(nullptr, V2(0, 0), D2(5, 5), 0.0f, V2(0, 0));
    EXPECT_TRUE(Camera2DParameterCalculator::get2DTransformsSet());
    drawer->reset2DTransforms();
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    // A clipped placed mesh always resets.
    const core::rect<s32> clip(0, 0, 10, 10);
    drawer->draw2DMeshBuffer(&quad(), V2(0, 0), V2(1, 1), 0.0f, V2(0, 0), &clip);
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    drawer->draw2DMeshBuffer(&quad(), V2(0, 0), V2(1, 1), 0.0f, V2(0, 0));
    EXPECT_TRUE(Camera2DParameterCalculator::get2DTransformsSet());
}

TEST_F(Drawer2DNullTest, LoadingBarRectanglesNeedNoPixels) {
    // The null driver accepts the engine's 2D calls; geometry is checked on GL.
    drawLoadingBar(device, kRed, core::rect<s32>(10, 10, 110, 30), 0.5f);
    drawLoadingBar(device, kRed, core::rect<s32>(10, 10, 10, 10), 2.0f);
}

// ---------------------------------------------------------------------------
// Pixels on the OpenGL device.

class Drawer2DGLTest : public GLDeviceTest {
protected:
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
    // A white unit square for draw2DMeshBuffer to place.
    static void fillUnitSquare(Drawer2D::MeshBuffer& mesh) {
        const f32 corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (const auto& c : corners) {
            mesh.Vertices.push_back(video::S3DVertex(c[0], c[1], 1.0f, 0, 0, -1, kWhite, c[0], c[1]));
        }
        for (u16 i : {0, 2, 1, 1, 2, 3}) mesh.Indices.push_back(i);
    }
    // A 2 x 2 texture: red, green / blue, white.
    video::ITexture* quadrantTexture() {
        const video::SColor texels[4] = {kRed, kGreen, kBlue, kWhite};
        return makeTexture("quadrants", 2, 2, [&](u32 x, u32 y) { return texels[y * 2 + x]; });
    }

    Drawer2D* drawer = nullptr;
};

TEST_F(Drawer2DGLTest, UnrotatedQuadCoversExactlyItsRectangle) {
    renderFrame([&] {
        drawer->setColor(kWhite);
        drawer->draw(nullptr, V2(20, 30), D2(50, 40), 0.0f, V2(0, 0));
    });
    EXPECT_EQ(countPixels(20, 30, 70, 70, [](video::SColor c) { return colorNear(c, kWhite); }), 50 * 40);
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, [](video::SColor c) { return !isBlack(c); }), 50 * 40);
}

TEST_F(Drawer2DGLTest, CornerColoursAppearInCornerOrder) {
    const video::SColor colors[4] = {kRed, kGreen, kBlue, kWhite};
    renderFrame([&] {
        drawer->setColors(colors);
        drawer->draw(nullptr, V2(100, 50), D2(100, 100), 0.0f, V2(0, 0));
    });
    EXPECT_TRUE(colorNear(pixel(101, 51), kRed, 12));
    EXPECT_TRUE(colorNear(pixel(198, 51), kGreen, 12));
    EXPECT_TRUE(colorNear(pixel(101, 148), kBlue, 12));
    EXPECT_TRUE(colorNear(pixel(198, 148), kWhite, 12));
}

TEST_F(Drawer2DGLTest, RotatedQuadTurnsCounterClockwiseOnScreen) {
    const video::SColor colors[4] = {kRed, kGreen, kBlue, kWhite};
    renderFrame([&] {
        drawer->setColors(colors);
        // 90 degrees about the centre: top-left lands at (140, 160), top-right at
        // (140, 80), bottom-left at (180, 160), bottom-right at (180, 80).
        drawer->draw(nullptr, V2(160, 120), D2(80, 40), 90.0f, V2(0.5f, 0.5f));
    });
    EXPECT_TRUE(colorNear(pixel(141, 158), kRed, 16));
    EXPECT_TRUE(colorNear(pixel(141, 81), kGreen, 16));
    EXPECT_TRUE(colorNear(pixel(178, 158), kBlue, 16));
    EXPECT_TRUE(colorNear(pixel(178, 81), kWhite, 16));
    EXPECT_TRUE(isBlack(pixel(138, 120)));
    EXPECT_TRUE(isBlack(pixel(160, 78)));

    // +30 degrees about the left end of a bar: its far end rises.
    renderFrame([&] {
        drawer->setColor(kWhite);
        drawer->draw(nullptr, V2(60, 150), D2(200, 4), 30.0f, V2(0.0f, 0.5f));
    });
    const f32 a = 30.0f * core::DEGTORAD;
    EXPECT_FALSE(isBlack(pixel(static_cast<int>(60 + 120 * std::cos(a)), static_cast<int>(150 - 120 * std::sin(a)))));
    EXPECT_TRUE(isBlack(pixel(static_cast<int>(60 + 120 * std::cos(a)), static_cast<int>(150 + 120 * std::sin(a)))));
}

TEST_F(Drawer2DGLTest, TextureCoordinatesFollowCornerOrderAndMirroring) {
    video::ITexture* tex = quadrantTexture();
    drawer->setFiltering(false, false, 0);
    auto drawIt = [&] { drawer->draw(tex, V2(100, 50), D2(100, 100), 0.0f, V2(0, 0)); };
    renderFrame(drawIt);
    EXPECT_TRUE(colorNear(pixel(125, 75), kRed));
    EXPECT_TRUE(colorNear(pixel(175, 75), kGreen));
    EXPECT_TRUE(colorNear(pixel(125, 125), kBlue));
    EXPECT_TRUE(colorNear(pixel(175, 125), kWhite));

    drawer->setMirroring(true, false);
    renderFrame(drawIt);
    EXPECT_TRUE(colorNear(pixel(125, 75), kGreen));
    EXPECT_TRUE(colorNear(pixel(175, 125), kBlue));

    drawer->setMirroring(true, true);  // now only v is mirrored
    renderFrame(drawIt);
    EXPECT_TRUE(colorNear(pixel(125, 75), kBlue));
    EXPECT_TRUE(colorNear(pixel(175, 75), kWhite));

    // Explicit coordinates pick the green texel for the whole quad.
    const V2 tc[4] = {V2(0.6f, 0.1f), V2(0.9f, 0.1f), V2(0.6f, 0.4f), V2(0.9f, 0.4f)};
    renderFrame([&] { drawer->draw(tex, V2(100, 50), D2(100, 100), 0.0f, V2(0, 0), tc); });
    EXPECT_TRUE(colorNear(pixel(101, 149), kGreen));
    EXPECT_TRUE(colorNear(pixel(198, 51), kGreen));
}

TEST_F(Drawer2DGLTest, NullTextureDrawsCornerColours) {
    renderFrame([&] {
        drawer->setColor(kGreen);
        drawer->draw(nullptr, core::rect<s32>(10, 10, 60, 60));
        drawer->drawLine(nullptr, V2(100, 20), V2(200, 20), 6.0f, 0.5f);
    });
    EXPECT_TRUE(colorNear(pixel(35, 35), kGreen));
    EXPECT_TRUE(colorNear(pixel(150, 20), kGreen));
}

TEST_F(Drawer2DGLTest, ThickLinesCoverTheirBand) {
    renderFrame([&] {
        drawer->setColor(kWhite);
        drawer->drawLine(nullptr, V2(10, 10), V2(10, 50), 4.0f, 0.5f);
        drawer->drawLine(nullptr, core::vector2d<s32>(50, 200), core::vector2d<s32>(250, 100), 8, 0.5f);
    });
    // The vertical band x in [8, 12], y in [10, 50]: pixel columns 8 to 11.
    EXPECT_EQ(countPixels(0, 0, 60, 60, [](video::SColor c) { return !isBlack(c); }), 4 * 40);
    EXPECT_EQ(countPixels(8, 10, 12, 50, [](video::SColor c) { return colorNear(c, kWhite); }), 4 * 40);
    // The diagonal: its midpoint and points 3 px across it are covered, 6 px across are not.
    const V2 mid(150, 150);
    const V2 across = V2(100, 200).normalize();  // perpendicular to (200, -100)
    for (f32 d : {0.0f, 3.0f, -3.0f}) {
        const V2 p = mid + across * d;
        EXPECT_TRUE(colorNear(pixel(static_cast<int>(p.X), static_cast<int>(p.Y)), kWhite)) << d;
    }
    for (f32 d : {6.5f, -6.5f}) {
        const V2 p = mid + across * d;
        EXPECT_TRUE(isBlack(pixel(static_cast<int>(p.X), static_cast<int>(p.Y)))) << d;
    }
}

TEST_F(Drawer2DGLTest, TransformsAreSetAndResetAroundDraws) {
    renderFrame([&] {
        drawer->setColor(kWhite);
        drawer->draw(nullptr, V2(10, 10), D2(10, 10), 0.0f, V2(0, 0));
        EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
        EXPECT_TRUE(driver->getTransform(video::ETS_WORLD).isIdentity());

        // A run without auto-reset keeps one transform set, then resets once.
        drawer->setAutoResetTransformEnabled(false);
        for (int i = 0; i < 5; ++i) drawer->draw(nullptr, V2(30.0f + 20 * i, 10), D2(10, 10), 0.0f, V2(0, 0));
        EXPECT_TRUE(Camera2DParameterCalculator::get2DTransformsSet());
        EXPECT_FALSE(driver->getTransform(video::ETS_WORLD).isIdentity());
        drawer->reset2DTransforms();
        drawer->setAutoResetTransformEnabled(true);
        EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
        EXPECT_TRUE(driver->getTransform(video::ETS_WORLD).isIdentity());
    });
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(colorNear(pixel(15 + 20 * i, 15), kWhite)) << i;
}

TEST_F(Drawer2DGLTest, PlacedMeshLandsOnItsPixelsAndLaterQuadsToo) {
    // A unit square mesh, scaled to 40 x 20 and turned 90 degrees about its centre.
    Drawer2D::MeshBuffer mesh;
    Drawer2D::set2DMaterialParams(mesh.Material, video::ETC_REPEAT, video::ETC_REPEAT,
                                  video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    fillUnitSquare(mesh);

    drawer->setAutoResetTransformEnabled(false);
    renderFrame([&] {
        drawer->draw2DMeshBuffer(&mesh, V2(100, 100), V2(40, 20), 90.0f, V2(0.5f, 0.5f));
        // Pixel-space quad right after a placed mesh, still without reset.
        drawer->setColor(kGreen);
        drawer->draw(nullptr, V2(200, 40), D2(20, 20), 0.0f, V2(0, 0));
        drawer->reset2DTransforms();
    });
    // Turned: 20 wide (x 90..110) and 40 high (y 80..120).
    EXPECT_EQ(countPixels(80, 70, 120, 130, [](video::SColor c) { return colorNear(c, kWhite); }), 20 * 40);
    EXPECT_EQ(countPixels(90, 80, 110, 120, [](video::SColor c) { return colorNear(c, kWhite); }), 20 * 40);
    EXPECT_EQ(countPixels(200, 40, 220, 60, [](video::SColor c) { return colorNear(c, kGreen); }), 20 * 20);
}

TEST_F(Drawer2DGLTest, MeshesIgnoreDepthLeftInTheFrame) {
    // A mesh as the engine loads it: its own material tests and writes depth.
    Drawer2D::MeshBuffer mesh;
    mesh.Material.Lighting = false;
    mesh.Material.BackfaceCulling = false;
    ASSERT_EQ(mesh.Material.ZBuffer, video::ECFN_LESSEQUAL);
    ASSERT_TRUE(mesh.Material.ZWriteEnable);
    fillUnitSquare(mesh);

    renderFrame([&] {
        // Depth at the near plane over the whole window, as a frame that does not
        // clear depth may find it; no colour is written.
        video::SMaterial nearDepth;
        nearDepth.Lighting = false;
        nearDepth.BackfaceCulling = false;
        nearDepth.ZBuffer = video::ECFN_ALWAYS;
        nearDepth.ColorMask = video::ECP_NONE;
        driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
        driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
        driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
        driver->setMaterial(nearDepth);
        const video::S3DVertex window[4] = {
            video::S3DVertex(-1, -1, -1, 0, 0, -1, kWhite, 0, 0), video::S3DVertex(1, -1, -1, 0, 0, -1, kWhite, 1, 0),
            video::S3DVertex(-1, 1, -1, 0, 0, -1, kWhite, 0, 1), video::S3DVertex(1, 1, -1, 0, 0, -1, kWhite, 1, 1)};
        const u16 triangles[6] = {0, 1, 2, 2, 1, 3};
        driver->drawIndexedTriangleList(window, 4, triangles, 2);

        drawer->draw2DMeshBuffer(&mesh, V2(100, 100), V2(40, 20), 0.0f, V2(0, 0));
        drawer->reset2DTransforms();
    });
    EXPECT_EQ(countPixels(90, 90, 150, 130, [](video::SColor c) { return colorNear(c, kWhite); }), 40 * 20);
    // Drawing kept the mesh's own material as it was.
    EXPECT_EQ(mesh.Material.ZBuffer, video::ECFN_LESSEQUAL);
}

TEST_F(Drawer2DGLTest, ClippedDrawsAreCutAtTheClip) {
    const core::rect<s32> clip(50, 50, 82, 68);    // 16:9 inside the 4:3 target
    const core::rect<s32> empty(60, 60, 60, 90);   // nothing left to draw into
    const core::rect<s32> outside(400, 400, 420, 420);
    drawer->setAutoResetTransformEnabled(false);
    renderFrame([&] {
        drawer->setColor(kWhite);
        // Transforms set for the full viewport before the clipped draws.
        drawer->draw(nullptr, V2(0, 0), D2(4, 4), 0.0f, V2(0, 0));
        drawer->draw(nullptr, core::rect<s32>(40, 40, 100, 100), &clip);
        drawer->draw(nullptr, core::rect<s32>(150, 150, 200, 200), &empty);
        drawer->draw(nullptr, core::rect<s32>(150, 150, 200, 200), &outside);
        drawer->reset2DTransforms();
    });
    EXPECT_EQ(countPixels(4, 4, kWidth, kHeight, [](video::SColor c) { return !isBlack(c); }), 32 * 18);
    EXPECT_EQ(countPixels(50, 50, 82, 68, [](video::SColor c) { return colorNear(c, kWhite); }), 32 * 18);
}

TEST_F(Drawer2DGLTest, ClipWithTheViewportsAspectStillMapsPixels) {
    // 80 x 60 has the 4:3 aspect of the whole target: only the size differs.
    const core::rect<s32> clip(100, 100, 180, 160);
    drawer->setAutoResetTransformEnabled(false);
    renderFrame([&] {
        drawer->setColor(kWhite);
        drawer->draw(nullptr, V2(0, 0), D2(4, 4), 0.0f, V2(0, 0));
        drawer->draw(nullptr, core::rect<s32>(110, 110, 130, 130), &clip);
        drawer->draw(nullptr, V2(200, 200), D2(10, 10), 0.0f, V2(0, 0));
        drawer->reset2DTransforms();
    });
    EXPECT_EQ(countPixels(110, 110, 130, 130, [](video::SColor c) { return colorNear(c, kWhite); }), 20 * 20);
    EXPECT_EQ(countPixels(200, 200, 210, 210, [](video::SColor c) { return colorNear(c, kWhite); }), 10 * 10);
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, [](video::SColor c) { return !isBlack(c); }), 16 + 400 + 100);
}

TEST_F(Drawer2DGLTest, LoadingBarHasOutlineAndPartialFill) {
    renderFrame([&] { drawLoadingBar(device, kGreen, core::rect<s32>(20, 100, 120, 120), 0.5f); });
    // Margin 4: inner bar from (24, 104) to (70, 116).
    EXPECT_EQ(countPixels(24, 104, 70, 116, [](video::SColor c) { return colorNear(c, kGreen); }), 46 * 12);
    EXPECT_TRUE(isBlack(pixel(71, 110)));
    EXPECT_TRUE(isBlack(pixel(22, 110)));
    EXPECT_TRUE(colorNear(pixel(20, 110), kGreen));   // outline, left
    EXPECT_TRUE(colorNear(pixel(100, 100), kGreen));  // outline, top
    renderFrame([&] { drawLoadingBar(device, kGreen, core::rect<s32>(20, 100, 120, 120), 0.0f); });
    EXPECT_EQ(countPixels(22, 102, 118, 118, [](video::SColor c) { return !isBlack(c); }), 0);
}

TEST_F(Drawer2DGLTest, RenderTargetTextureDrawsUpright) {
    // Render a red top half into a texture, then draw that texture as a quad.
    video::ITexture* rtt = driver->addRenderTargetTexture(core::dimension2d<u32>(64, 64), "panel",
                                                          video::ECF_A8R8G8B8);
    ASSERT_NE(rtt, nullptr);
    beginSceneClearColorAndDepth(driver, kBlack);
    driver->setRenderTarget(rtt, true, true, kBlue);
    driver->setViewPort(core::rect<s32>(0, 0, 64, 64));
    drawer->setColor(kRed);
    drawer->draw(nullptr, V2(0, 0), D2(64, 32), 0.0f, V2(0, 0));
    driver->setRenderTarget(target, true, true, kBlack);
    driver->setViewPort(core::rect<s32>(0, 0, kWidth, kHeight));
    drawer->setColor(kWhite);
    drawer->draw(rtt, V2(100, 100), D2(64, 64), 0.0f, V2(0, 0));
    endFrame();
    EXPECT_TRUE(colorNear(pixel(132, 110), kRed));
    EXPECT_TRUE(colorNear(pixel(132, 154), kBlue));
}

// The quad batch: the same picture as a draw each, drawn in fewer engine draws.
// The scene mixes what may and may not join a batch: translucent quads over
// each other (their order shows in the blend), a texture change, a rotated
// line, a clipped draw and a corner mesh between runs.
TEST_F(Drawer2DGLTest, ABatchGivesTheSamePictureInFewerEngineDraws) {
    video::ITexture* quadrants = quadrantTexture();
    drawer->setAutoResetTransformEnabled(false);
    auto scene = [&] {
        drawer->setColor(video::SColor(160, 255, 255, 255));
        for (int i = 0; i < 6; ++i) drawer->draw(quadrants, V2(20.0f + 12 * i, 20.0f + 7 * i), D2(60, 40), 0.0f, V2(0, 0));
        drawer->setColor(video::SColor(128, 255, 0, 0));
        drawer->draw(nullptr, V2(40, 30), D2(80, 30), 0.0f, V2(0, 0));
        drawer->drawLine(nullptr, core::vector2d<s32>(10, 200), core::vector2d<s32>(300, 120), 6, 0.5f);
        const core::rect<s32> clip(150, 20, 200, 60);
        drawer->setColor(kWhite);
        drawer->draw(quadrants, core::rect<s32>(140, 10, 220, 90), &clip);
        drawer->setColor(video::SColor(200, 0, 255, 0));
        drawer->draw(nullptr, V2(160, 40), D2(40, 40), 30.0f, V2(0.5f, 0.5f));
        drawer->drawRectWithCorner(core::rect<f32>(200, 150, 280, 200), 0.25f, 8.0f, quadrants, kBlue);
        drawer->draw(nullptr, V2(210, 160), D2(30, 30), 0.0f, V2(0, 0));
        drawer->draw(nullptr, V2(230, 170), D2(30, 30), 0.0f, V2(0, 0));
    };
    auto picture = [&] {
        std::vector<video::SColor> pixels;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) pixels.push_back(pixel(x, y));
        return pixels;
    };

    u32 before = drawer->engineDrawCount();
    renderFrame(scene);
    const u32 oneEach = drawer->engineDrawCount() - before;
    const std::vector<video::SColor> alone = picture();

    before = drawer->engineDrawCount();
    renderFrame([&] {
        drawer->beginQuadBatch();
        scene();
        drawer->endQuadBatch();
    });
    const u32 batched = drawer->engineDrawCount() - before;
    drawer->reset2DTransforms();

    EXPECT_EQ(oneEach, 13u);
    // The six textured quads as one, the red quad and line as one, the clip, the
    // green quad, the mesh, and the last two quads as one.
    EXPECT_EQ(batched, 6u);
    EXPECT_TRUE(picture() == alone) << "the batch changed the picture";
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, [](video::SColor c) { return !isBlack(c); }), 5000);
}

// A part of a texture, cut at a clip by its corners: the pixels of the whole
// texture drawn through the viewport's cut, sub-rectangle by sub-rectangle, and
// the parts of one texture join one batch however they are cut.
TEST_F(Drawer2DGLTest, PartsCutByTheirCornersLookAsCutByTheViewportAndJoinABatch) {
    // 16 x 16 texels, each its own colour: any shift of a texel shows.
    video::ITexture* grid = makeTexture("grid", 16, 16, [](u32 x, u32 y) {
        return video::SColor(255, 16 * x + 8, 16 * y + 8, (x * 5 + y * 3) % 16 * 16);
    });
    drawer->setFiltering(false, false, 0);
    drawer->setAutoResetTransformEnabled(false);
    struct Case {
        core::rect<s32> dest, clip;
    };
    const Case cases[] = {
        {{20, 20, 84, 84}, {30, 25, 70, 100}},        // cut at the left, the right and the top
        {{100, 20, 164, 84}, {0, 0, 320, 240}},       // not cut
        {{180, 100, 260, 180}, {200, 120, 320, 240}}, // cut at the top left
        {{20, 120, 52, 152}, {60, 0, 100, 100}},      // clipped away
    };
    renderFrame([&] {
        drawer->draw(nullptr, V2(0, 0), D2(1, 1), 0.0f, V2(0, 0)); // transforms set, as the cockpit's frame has them
        for (const Case& c : cases) drawer->draw(grid, c.dest, &c.clip);
        drawer->reset2DTransforms();
    });
    const std::vector<video::SColor> whole = [&] {
        std::vector<video::SColor> all;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) all.push_back(pixel(x, y));
        return all;
    }();
    u32 draws = 0;
    renderFrame([&] {
        drawer->draw(nullptr, V2(0, 0), D2(1, 1), 0.0f, V2(0, 0));
        const u32 before = drawer->engineDrawCount();
        drawer->beginQuadBatch();
        // Each case as its four quarters, each from its quarter of the texture.
        for (const Case& c : cases) {
            const s32 mx = (c.dest.UpperLeftCorner.X + c.dest.LowerRightCorner.X) / 2;
            const s32 my = (c.dest.UpperLeftCorner.Y + c.dest.LowerRightCorner.Y) / 2;
            const core::rect<f32> d(f32(c.dest.UpperLeftCorner.X), f32(c.dest.UpperLeftCorner.Y),
                                    f32(c.dest.LowerRightCorner.X), f32(c.dest.LowerRightCorner.Y));
            const f32 fx = f32(mx), fy = f32(my);
            drawer->drawPart(grid, core::rect<f32>(0, 0, 0.5f, 0.5f),
                             core::rect<f32>(d.UpperLeftCorner.X, d.UpperLeftCorner.Y, fx, fy), &c.clip);
            drawer->drawPart(grid, core::rect<f32>(0.5f, 0, 1, 0.5f),
                             core::rect<f32>(fx, d.UpperLeftCorner.Y, d.LowerRightCorner.X, fy), &c.clip);
            drawer->drawPart(grid, core::rect<f32>(0, 0.5f, 0.5f, 1),
                             core::rect<f32>(d.UpperLeftCorner.X, fy, fx, d.LowerRightCorner.Y), &c.clip);
            drawer->drawPart(grid, core::rect<f32>(0.5f, 0.5f, 1, 1),
                             core::rect<f32>(fx, fy, d.LowerRightCorner.X, d.LowerRightCorner.Y), &c.clip);
        }
        drawer->endQuadBatch();
        draws = drawer->engineDrawCount() - before;
        drawer->reset2DTransforms();
    });
    EXPECT_EQ(draws, 1u);
    int wrong = 0, shown = 0;
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x) {
            const video::SColor w = whole[std::size_t(y) * kWidth + std::size_t(x)];
            shown += isBlack(w) ? 0 : 1;
            wrong += colorNear(w, pixel(x, y), 2) ? 0 : 1;
        }
    EXPECT_GT(shown, 40 * 59 + 64 * 64);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Drawer2DNullTest, AnisotropyIsSetAloneOnEveryLayer) {
    drawer->setAnisotropy(0);
    EXPECT_EQ(drawer->getAnisotropy(), 0);
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, 0);
        EXPECT_TRUE(m.TextureLayer[i].TrilinearFilter);
        EXPECT_TRUE(m.TextureLayer[i].BilinearFilter);
    }
    drawer->setAnisotropy(16);
    EXPECT_EQ(drawer->getAnisotropy(), 16);
}

// Anisotropic filtering is left out only where the texture's footprint is
// round: magnified both ways, or shrunk alike both ways at a right angle.
TEST(Drawer2DFootprint, RoundFootprintsAreMagnifiedOrShrunkAlikeAtARightAngle) {
    struct Case {
        const char* what;
        V2 across, down;
        bool round;
    };
    const f32 c = std::cos(0.5f), s = std::sin(0.5f);
    const Case cases[] = {
        {"texel for pixel", V2(1, 0), V2(0, 1), true},
        {"magnified both ways", V2(0.25f, 0), V2(0, 0.5f), true},
        {"magnified one way, at one texel the other", V2(0.3f, 0), V2(0, 1), true},
        {"shrunk alike", V2(2.4f, 0), V2(0, 2.4f), true},
        {"shrunk alike and turned", V2(3 * c, 3 * s), V2(-3 * s, 3 * c), true},
        {"a gauge dial two pixels off square", V2(2.40376f, 0), V2(0, 2.41509f), true},
        {"just within the few per cent", V2(2.0f, 0), V2(0, 2.09f), true},
        {"shrunk a tenth more one way", V2(2.0f, 0), V2(0, 2.2f), false},
        {"shrunk one way, magnified the other", V2(4, 0), V2(0, 0.5f), false},
        {"a thin line's band", V2(1.78f, 0), V2(0, 4), false},
        {"sheared", V2(2, 0), V2(1, 2), false},
        {"mirrored, still square", V2(-2, 0), V2(0, 2), true},
        {"degenerate side", V2(0, 0), V2(0, 2), false},
        {"not a number", V2(std::nanf(""), 0), V2(0, 2), false},
    };
    for (const Case& k : cases) EXPECT_EQ(Drawer2D::isRoundFootprint(k.across, k.down), k.round) << k.what;
}

// On OpenGL: the null driver's textures have no size.
TEST_F(Drawer2DGLTest, QuadsWithRoundFootprintsGoTrilinearOnlyWhileAsked) {
    video::ITexture* texture = makeTexture("round-footprint", 256, 256, [](u32, u32) { return kWhite; });
    ASSERT_NE(texture, nullptr);
    Drawer2D::MeshBuffer& quad = Drawer2DTestPeer::quadBuffer(*drawer);
    auto anisotropyOfQuad = [&](D2 size) {
        drawer->draw(texture, V2(10, 10), size, 30.0f, V2(0.5f, 0.5f));
        return int(quad.Material.TextureLayer[0].AnisotropicFilter);
    };
    const int asked = drawer->getAnisotropy();
    ASSERT_GT(asked, 0);
    // Off by default: every quad keeps the drawer's filtering.
    EXPECT_EQ(anisotropyOfQuad(D2(100, 100)), asked);
    {
        const TrilinearWhereRound plain(drawer);
        EXPECT_TRUE(drawer->isTrilinearWhereRound());
        EXPECT_EQ(anisotropyOfQuad(D2(100, 100)), 0);          // shrunk alike
        EXPECT_EQ(anisotropyOfQuad(D2(512, 400)), 0);          // magnified both ways
        EXPECT_EQ(anisotropyOfQuad(D2(200, 40)), asked);       // a band: shrunk more one way
        for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
            drawer->draw(texture, V2(10, 10), D2(50, 50), 0.0f, V2(0, 0));
            EXPECT_EQ(quad.Material.TextureLayer[i].AnisotropicFilter, 0) << "layer " << i;
        }
        // The drawer's own setting is unchanged by the quads.
        EXPECT_EQ(drawer->getAnisotropy(), asked);
    }
    EXPECT_FALSE(drawer->isTrilinearWhereRound());
    EXPECT_EQ(anisotropyOfQuad(D2(100, 100)), asked);
}

}  // namespace test_Drawer2D
