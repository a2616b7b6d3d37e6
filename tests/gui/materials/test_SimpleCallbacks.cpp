#include "gui/materials/OGLES2SimpleCB.h"
#include "gui/materials/VertexAndTextureColorCB.h"
#include "support/EngineFixtures.h"
#include "support/RecordingShaderServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;

namespace {

using Names = std::vector<std::string>;

video::SMaterial materialWith(f32 thickness, video::SColor ambient) {
    video::SMaterial m;
    m.Thickness = thickness;
    m.AmbientColor = ambient;
    return m;
}

}  // namespace

class SimpleCallbacksNullTest : public NullDeviceTest {};

TEST_F(SimpleCallbacksNullTest, SimpleCallbackSendsPointSizeAmbientAndTextureUnit) {
    struct Case {
        f32 thickness;
        video::SColor ambient;
        f32 wantSize;
        std::vector<f32> wantAmbient;
    };
    const Case cases[] = {
        {0.0f, video::SColor(255, 255, 255, 255), 1.0f, {1, 1, 1, 1}},
        {-2.0f, video::SColor(255, 255, 255, 0), 1.0f, {1, 1, 0, 1}},  // yellow tint
        {4.0f, video::SColor(51, 102, 0, 255), 4.0f, {0.4f, 0, 1, 0.2f}},
    };
    for (const Case& c : cases) {
        OGLES2SimpleCB cb;
        cb.OnSetMaterial(materialWith(c.thickness, c.ambient));
        RecordingShaderServices s(driver);
        cb.OnSetConstants(&s, 0);
        EXPECT_EQ(s.names(), (Names{"uWVPMatrix", "uMaterialAmbient", "uThickness", "uTextureUnit0"}));
        EXPECT_EQ(s.floats["uWVPMatrix"].size(), 16u);
        EXPECT_EQ(s.floats["uThickness"], (std::vector<f32>{c.wantSize}));
        ASSERT_EQ(s.floats["uMaterialAmbient"].size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.floats["uMaterialAmbient"][i], c.wantAmbient[i], 1e-6) << i;
        EXPECT_EQ(s.ints["uTextureUnit0"], (std::vector<s32>{0}));
    }
}

TEST_F(SimpleCallbacksNullTest, PlaneCallbackSamplesNoTextureAndAddsTheNormalMatrix) {
    OGLES2PlaneCB cb;
    cb.OnSetMaterial(materialWith(2.0f, video::SColor(255, 255, 0, 0)));
    RecordingShaderServices s(driver);
    cb.OnSetConstants(&s, 0);
    EXPECT_EQ(s.names(), (Names{"uWVPMatrix", "uMaterialAmbient", "uThickness", "uNMatrix"}));
    EXPECT_EQ(s.intSets.count("uTextureUnit0"), 0u);
    EXPECT_EQ(s.floats["uMaterialAmbient"], (std::vector<f32>{1, 0, 0, 1}));
    EXPECT_EQ(s.floats["uThickness"], (std::vector<f32>{2.0f}));
}

TEST_F(SimpleCallbacksNullTest, VertexAndTextureColorCallbackSendsMatrixAndUnit) {
    VertexAndTextureColorCB cb;
    cb.OnSetMaterial(video::SMaterial());
    RecordingShaderServices s(driver);
    cb.OnSetConstants(&s, 0);
    EXPECT_EQ(s.names(), (Names{"uWVPMatrix", "uTextureUnit0"}));
    EXPECT_TRUE(s.sends[0].vertex);
    EXPECT_EQ(s.ints["uTextureUnit0"], (std::vector<s32>{0}));
}

class SimpleCallbacksGLTest : public GLDeviceTest {};

// The normal matrix is the world matrix transposed, not inverted.
TEST_F(SimpleCallbacksGLTest, MatricesFollowTheDriverTransforms) {
    core::matrix4 P, V, W;
    P.buildProjectionMatrixOrthoLH(8, 6, 0, 10);
    V.setTranslation({1, 2, 3});
    W.setRotationDegrees({10, 20, 30});
    W.setScale({2, 2, 2});
    driver->setTransform(video::ETS_PROJECTION, P);
    driver->setTransform(video::ETS_VIEW, V);
    driver->setTransform(video::ETS_WORLD, W);
    const core::matrix4 wvp = P * V * W;
    const core::matrix4 transposed = W.getTransposed();

    OGLES2PlaneCB plane;
    VertexAndTextureColorCB vtc;
    RecordingShaderServices s(driver), t(driver);
    plane.OnSetConstants(&s, 0);
    vtc.OnSetConstants(&t, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(s.floats["uWVPMatrix"][i], wvp[i], 1e-5) << i;
        EXPECT_NEAR(t.floats["uWVPMatrix"][i], wvp[i], 1e-5) << i;
        EXPECT_FLOAT_EQ(s.floats["uNMatrix"][i], transposed[i]) << i;
    }
}
