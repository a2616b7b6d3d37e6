#include "gui/draw/Transformation2DHelpers.h"

#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace {

using V2 = core::vector2d<f32>;

// Row-vector convention, as the engine applies its matrices.
core::vector3df apply(const core::matrix4& m, const core::vector3df& p) {
    core::vector3df out;
    m.transformVect(out, p);
    return out;
}

// Normalised device coordinates of a view-space point under a projection.
V2 toNdc(const core::matrix4& projection, const core::vector3df& view) {
    f32 out[4];  // x, y, z, w
    projection.transformVect(out, view);
    return V2(out[0] / out[3], out[1] / out[3]);
}

Camera2DParameterCalculator makeDefaultCamera() { return Camera2DParameterCalculator(1.7777778f, 1.0f, 1000.0f, 0.0001f); }

void expectNear(const core::vector3df& a, const core::vector3df& b, f32 tol) {
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}

}  // namespace

TEST(Camera2DParameterCalculator, FarPlaneMatchesClosedForm) {
    const Camera2DParameterCalculator cam = makeDefaultCamera();
    const CameraScreenParameters& p = cam.getCameraScreenParameters();
    expectNear(p.farLeftUp, core::vector3df(-1291.63f, 726.54f, 1000.0f), 0.05f);
    expectNear(p.farWidth, core::vector3df(2583.26f, 0.0f, 0.0f), 0.05f);
    expectNear(p.farHeight, core::vector3df(0.0f, -1453.09f, 0.0f), 0.05f);

    const core::matrix4& proj = cam.getProjectionMatrix();
    const f32 h = 1.3763819f;
    EXPECT_NEAR(proj[0], h / 1.7777778f, 1e-6f);
    EXPECT_NEAR(proj[5], h, 1e-6f);
    EXPECT_NEAR(proj[10], 1000.0f / 999.0f, 1e-6f);
    EXPECT_EQ(proj[11], 1.0f);
    EXPECT_NEAR(proj[14], -1000.0f / 999.0f, 1e-6f);
    EXPECT_EQ(proj[15], 0.0f);
    EXPECT_TRUE(cam.getViewMatrix().isIdentity());
    EXPECT_FLOAT_EQ(cam.getRecommendedInverseProjectionDistance(), 2.0f);
}

TEST(Camera2DParameterCalculator, InverseProjectionLandsOnViewportCorners) {
    Camera2DParameterCalculator cam = makeDefaultCamera();
    cam.setAspectRatio(1600.0f / 900.0f);
    const core::matrix4 inv = create2DInverseProjection(cam.getCameraScreenParameters(),
                                                        core::dimension2d<u32>(1600, 900), 2.0f);
    const core::vector3df topLeft = apply(inv, core::vector3df(0, 0, 1));
    expectNear(topLeft, core::vector3df(-2.5833f, 1.4531f, 2.0f), 0.0005f);

    const V2 ndcTopLeft = toNdc(cam.getProjectionMatrix(), topLeft);
    EXPECT_NEAR(ndcTopLeft.X, -1.0f, 1e-4f);
    EXPECT_NEAR(ndcTopLeft.Y, 1.0f, 1e-4f);
    const V2 ndcBottomRight = toNdc(cam.getProjectionMatrix(), apply(inv, core::vector3df(1600, 900, 1)));
    EXPECT_NEAR(ndcBottomRight.X, 1.0f, 1e-4f);
    EXPECT_NEAR(ndcBottomRight.Y, -1.0f, 1e-4f);
}

TEST(Camera2DParameterCalculator, SetAspectRatioRecalculatesBeyondTolerance) {
    Camera2DParameterCalculator cam = makeDefaultCamera();
    const f32 width169 = cam.getCameraScreenParameters().farWidth.X;
    EXPECT_FALSE(cam.setAspectRatio(1.7777778f));
    EXPECT_FALSE(cam.setAspectRatio(0.0f));
    EXPECT_FALSE(cam.setAspectRatio(-1.0f));
    EXPECT_FALSE(cam.setAspectRatio(std::nanf("")));
    EXPECT_FLOAT_EQ(cam.getCameraScreenParameters().farWidth.X, width169);
    EXPECT_TRUE(cam.setAspectRatio(1.7778779f));
    EXPECT_TRUE(cam.setAspectRatio(4.0f / 3.0f));
    EXPECT_NEAR(cam.getCameraScreenParameters().farWidth.X, 2.0f * 1000.0f * (4.0f / 3.0f) / 1.3763819f, 0.05f);
}

TEST(Camera2DParameterCalculator, SmallAspectChangesAreStoredWithoutRecalculation) {
    Camera2DParameterCalculator cam = makeDefaultCamera();
    const f32 width = cam.getCameraScreenParameters().farWidth.X;
    // Two steps below the tolerance each, together above it: the second one
    // compares against the stored (already moved) ratio, so neither recalculates.
    EXPECT_FALSE(cam.setAspectRatio(1.7777778f + 0.00006f));
    EXPECT_FALSE(cam.setAspectRatio(1.7777778f + 0.00012f));
    EXPECT_FLOAT_EQ(cam.getCameraScreenParameters().farWidth.X, width);
}

TEST(Transformation2DHelpers, OptimizedTransformIsPlacementThenInverseProjection) {
    const Camera2DParameterCalculator cam = makeDefaultCamera();
    const CameraScreenParameters& params = cam.getCameraScreenParameters();
    struct Case {
        V2 pos, scale;
        f32 angle;
        V2 pivot;
        u32 w, h;
    };
    const Case cases[] = {
        {V2(10, 20), V2(1, 1), 0.0f, V2(0, 0), 1600, 900},
        {V2(100, 50), V2(2, 3), 0.7f, V2(5, -4), 1280, 720},
        {V2(-30, 400), V2(0.5f, 1.5f), -2.1f, V2(0.5f, 0.5f), 800, 600},
        {V2(640, 360), V2(1, 1), 3.14159265f, V2(100, 100), 320, 240},
    };
    for (const Case& c : cases) {
        const core::matrix4 world = create2DWorldTransformation(c.pos, c.scale, c.angle, c.pivot);
        const core::matrix4 inv = create2DInverseProjection(params, core::dimension2d<u32>(c.w, c.h), 2.0f);
        const core::matrix4 opt = createOptimized2DTransform(c.pos, c.scale, c.angle, c.pivot, params,
                                                             core::dimension2d<u32>(c.w, c.h), 2.0f);
        for (const core::vector3df& v : {core::vector3df(0, 0, 1), core::vector3df(13, -7, 1),
                                         core::vector3df(1, 1, 1), core::vector3df(-50, 80, 1)}) {
            expectNear(apply(opt, v), apply(inv, apply(world, v)), 1e-4f);
        }
    }
}

TEST(Transformation2DHelpers, WorldTransformationTurnsCounterClockwiseAboutPivot) {
    // 90 degrees about pivot (10, 10) placed at (100, 100): the local x axis
    // points up the screen, the local y axis to the right.
    const core::matrix4 m = create2DWorldTransformation(V2(100, 100), V2(1, 1), core::PI / 2.0f, V2(10, 10));
    expectNear(apply(m, core::vector3df(10, 10, 1)), core::vector3df(100, 100, 1), 1e-4f);
    expectNear(apply(m, core::vector3df(20, 10, 1)), core::vector3df(100, 90, 1), 1e-4f);
    expectNear(apply(m, core::vector3df(10, 20, 1)), core::vector3df(110, 100, 1), 1e-4f);
    // Scale applies before the turn, in mesh units.
    const core::matrix4 s = create2DWorldTransformation(V2(0, 0), V2(2, 3), 0.0f, V2(1, 1));
    expectNear(apply(s, core::vector3df(2, 2, 1)), core::vector3df(2, 3, 1), 1e-5f);
}

TEST(Transformation2DHelpers, OptimizedTransformPutsMeshOriginOnPixel) {
    Camera2DParameterCalculator cam = makeDefaultCamera();
    cam.setAspectRatio(1600.0f / 900.0f);
    const CameraScreenParameters& params = cam.getCameraScreenParameters();
    const core::dimension2d<u32> size(1600, 900);
    const core::matrix4 opt = createOptimized2DTransform(V2(10, 20), V2(1, 1), 0.0f, V2(0, 0), params, size, 2.0f);
    const core::matrix4 inv = create2DInverseProjection(params, size, 2.0f);
    expectNear(apply(opt, core::vector3df(0, 0, 1)), apply(inv, core::vector3df(10, 20, 1)), 1e-5f);
}

// The transforms on a device. The null driver keeps no transforms, so these
// run on the OpenGL device.
class Camera2DTransformsTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Camera2DParameterCalculator::initStaticVars();
        // A marker no 2D transform ever equals.
        marker.setTranslation(core::vector3df(123, 456, 789));
    }
    void TearDown() override {
        Camera2DParameterCalculator::initStaticVars();
        GLDeviceTest::TearDown();
    }
    const core::matrix4& world() const { return driver->getTransform(video::ETS_WORLD); }
    void setViewport(s32 w, s32 h) { driver->setViewPort(core::rect<s32>(0, 0, w, h)); }

    Camera2DParameterCalculator cam = makeDefaultCamera();
    core::matrix4 marker;
};

TEST_F(Camera2DTransformsTest, UnforcedCallsWriteOnceForcedCallsAlways) {
    setViewport(320, 180);
    cam.set2DTransforms(device, nullptr, false);
    EXPECT_TRUE(Camera2DParameterCalculator::get2DTransformsSet());
    const core::matrix4 pixelMapping = world();
    EXPECT_TRUE(driver->getTransform(video::ETS_PROJECTION) == cam.getProjectionMatrix());
    EXPECT_TRUE(driver->getTransform(video::ETS_VIEW).isIdentity());
    EXPECT_TRUE(pixelMapping == create2DInverseProjection(cam.getCameraScreenParameters(),
                                                          core::dimension2d<u32>(320, 180), 2.0f));

    driver->setTransform(video::ETS_WORLD, marker);
    cam.set2DTransforms(device, nullptr, false);
    EXPECT_TRUE(world() == marker) << "an unforced call with the transforms in force must leave the driver alone";

    cam.set2DTransforms(device, nullptr, true);
    EXPECT_TRUE(world() == pixelMapping);

    // Another calculator sees the shared flag.
    Camera2DParameterCalculator other = makeDefaultCamera();
    driver->setTransform(video::ETS_WORLD, marker);
    other.set2DTransforms(device, nullptr, false);
    EXPECT_TRUE(world() == marker);
}

TEST_F(Camera2DTransformsTest, AspectChangeRewritesAlthoughSet) {
    setViewport(320, 180);
    cam.set2DTransforms(device, nullptr, false);
    driver->setTransform(video::ETS_WORLD, marker);
    setViewport(320, 240);  // 16:9 to 4:3
    cam.set2DTransforms(device, nullptr, false);
    EXPECT_FALSE(world() == marker);
    EXPECT_TRUE(driver->getTransform(video::ETS_PROJECTION) == cam.getProjectionMatrix());
    EXPECT_NEAR(cam.getProjectionMatrix()[0], 1.3763819f / (4.0f / 3.0f), 1e-6f);
}

TEST_F(Camera2DTransformsTest, ViewportSizeChangeOrPlacedWorldRewritesPixelMapping) {
    // Same aspect, other size: the old pixel mapping would misplace everything.
    setViewport(320, 180);
    cam.set2DTransforms(device, nullptr, false);
    setViewport(160, 90);
    cam.set2DTransforms(device, nullptr, false);
    EXPECT_TRUE(world() == create2DInverseProjection(cam.getCameraScreenParameters(),
                                                     core::dimension2d<u32>(160, 90), 2.0f));

    // A placed world stays for further placed draws but not for pixel draws.
    cam.set2DTransforms(device, &marker, true);
    EXPECT_TRUE(world() == marker);
    cam.set2DTransforms(device, &marker, false);
    EXPECT_TRUE(world() == marker);
    cam.set2DTransforms(device, nullptr, false);
    EXPECT_TRUE(world() == create2DInverseProjection(cam.getCameraScreenParameters(),
                                                     core::dimension2d<u32>(160, 90), 2.0f));
}

TEST_F(Camera2DTransformsTest, ResetRestoresSceneCameraAndIdentityWorld) {
    setViewport(320, 180);
    cam.set2DTransforms(device, nullptr, false);
    cam.reset2DTransforms(device);
    EXPECT_FALSE(Camera2DParameterCalculator::get2DTransformsSet());
    EXPECT_TRUE(world().isIdentity());
    // Without a scene camera view and projection stay as the 2D camera set them.
    EXPECT_TRUE(driver->getTransform(video::ETS_PROJECTION) == cam.getProjectionMatrix());

    scene::ICameraSceneNode* sceneCamera = device->getSceneManager()->addCameraSceneNode();
    cam.set2DTransforms(device, nullptr, false);
    cam.reset2DTransforms(device);
    EXPECT_TRUE(driver->getTransform(video::ETS_VIEW) == sceneCamera->getViewMatrix());
    EXPECT_TRUE(driver->getTransform(video::ETS_PROJECTION) == sceneCamera->getProjectionMatrix());
    EXPECT_FALSE(sceneCamera->getProjectionMatrix() == cam.getProjectionMatrix());
    EXPECT_TRUE(world().isIdentity());
}
