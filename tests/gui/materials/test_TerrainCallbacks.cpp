#include "gui/materials/OGLES2TerrainCB.h"
#include "gui/materials/OGLTerrain2DCB.h"
#include "gui/materials/TerrainGradient.h"
#include "support/EngineFixtures.h"
#include "support/RecordingShaderServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace irr;

namespace {

using Names = std::vector<std::string>;

// Sends that go to the vertex stage, by name.
Names vertexSends(const RecordingShaderServices& s) {
    Names out;
    for (const auto& send : s.sends) {
        if (send.vertex) out.push_back(send.name);
    }
    return out;
}

}  // namespace

TEST(TerrainGradient, BandIsWidenedToAtLeastOneThousandMetres) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float mn, avg, mx;
        float wantMin, wantAvg, wantMax;
    };
    const Case cases[] = {
        {"flat", 500, 500, 500, 500, 501, 1500},
        {"narrow: stretched about the floor-average middle", 200, 300, 400, 0, 300, 1000},
        {"wide enough: unchanged", 0, 800, 2000, 0, 800, 2000},
        {"exactly 1000 m: unchanged", 100, 150, 1100, 100, 150, 1100},
        {"min above avg", 500, 400, 600, 950, 400, 1950},
        {"no width, avg apart", 700, 300, 700, 0, 300, 1000},
    };
    for (const Case& c : cases) {
        float mn = c.mn, avg = c.avg, mx = c.mx;
        correctHeightLimitsForTerrainGradient(mn, avg, mx);
        EXPECT_NEAR(mn, c.wantMin, 1e-3) << c.what;
        EXPECT_NEAR(avg, c.wantAvg, 1e-3) << c.what;
        EXPECT_NEAR(mx, c.wantMax, 1e-3) << c.what;
    }
    // Heights that are not numbers still give a finite band of 1000 m or more.
    for (const auto& heights : {std::vector<float>{nan, 300, 400}, std::vector<float>{nan, nan, nan},
                                std::vector<float>{100, nan, 2000}, std::vector<float>{0, 0, nan}}) {
        float mn = heights[0], avg = heights[1], mx = heights[2];
        correctHeightLimitsForTerrainGradient(mn, avg, mx);
        EXPECT_TRUE(std::isfinite(mn) && std::isfinite(avg) && std::isfinite(mx));
        EXPECT_GE(mx - mn, 1000.0f - 1e-3f) << mn << " " << mx;
    }
}

TEST(TerrainCallbackSetters, TwoDimensionalCallbackKeepsHeightsInUnitsOf255Metres) {
    OGLTerrain2DCB cb2d;
    cb2d.setHeightLimits(0, 800, 2000, 510);
    EXPECT_FLOAT_EQ(cb2d.getMinH(), 0.0f);
    EXPECT_NEAR(cb2d.getMaxH(), 7.843f, 1e-3);
    EXPECT_FLOAT_EQ(cb2d.getAltitude(), 2.0f);
    // The band correction happens in metres, before the division.
    cb2d.setHeightLimits(200, 300, 400, 0);
    EXPECT_FLOAT_EQ(cb2d.getMinH(), 0.0f);
    EXPECT_NEAR(cb2d.getMaxH(), 1000.0f / 255.0f, 1e-5);

    OGLES2TerrainCB cb3d;
    cb3d.setHeightLimits(200, 300, 400, 1234);
    EXPECT_FLOAT_EQ(cb3d.getMinH(), 0.0f);
    EXPECT_FLOAT_EQ(cb3d.getMaxH(), 1000.0f);
    EXPECT_FLOAT_EQ(cb3d.getAltitude(), 1234.0f);
}

TEST(TerrainCallbackSetters, LightDirectionIsNormalisedAndAZeroOneKept) {
    struct Case {
        core::vector3df in, want;
    };
    const Case cases[] = {
        {{3, -4, 0}, {0.6f, -0.8f, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -1e-20f, 0}, {0, -1, 0}},  // the length in double precision: no underflow to zero
        {{std::nanf(""), 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        OGLTerrain2DCB cb2d;
        OGLES2TerrainCB cb3d;
        cb2d.setLightDirection(c.in);
        cb3d.setLightDirection(c.in);
        for (const core::vector3df& got : {cb2d.getLightDirection(), cb3d.getLightDirection()}) {
            EXPECT_NEAR(got.X, c.want.X, 1e-6);
            EXPECT_NEAR(got.Y, c.want.Y, 1e-6);
            EXPECT_NEAR(got.Z, c.want.Z, 1e-6);
        }
    }
    // Before any setter: (1, -1, -1) normalised.
    EXPECT_NEAR(OGLTerrain2DCB().getLightDirection().Y, -0.57735f, 1e-5);
    EXPECT_NEAR(OGLES2TerrainCB().getLightDirection().Z, -0.57735f, 1e-5);
}

class TerrainCallbackNullTest : public NullDeviceTest {};

TEST_F(TerrainCallbackNullTest, TerrainCallbackSendsEveryUniformInOrderAndReplacesTheAltitudeWithoutWarnings) {
    OGLES2TerrainCB cb;
    cb.setHeightLimits(0, 800, 2000, 900);
    cb.setLightDirection({3, -4, 0});
    video::SMaterial material;
    material.Thickness = 0.0f;
    cb.OnSetMaterial(material);
    RecordingShaderServices s(driver);
    cb.OnSetConstants(&s, 0);
    EXPECT_EQ(s.names(), (Names{"uAltitude", "uWVPMatrix", "uWMatrix", "uThickness", "uTextureUnit0", "uTextureUnit1",
                                "uMinH", "uMaxH", "lightDir", "camPos"}));
    EXPECT_EQ(vertexSends(s), (Names{"uWVPMatrix", "uWMatrix", "uThickness"}));
    EXPECT_EQ(s.floats["uAltitude"], (std::vector<f32>{900.0f}));
    EXPECT_EQ(s.floats["uThickness"], (std::vector<f32>{1.0f}));
    EXPECT_EQ(s.ints["uTextureUnit0"], (std::vector<s32>{0}));
    EXPECT_EQ(s.ints["uTextureUnit1"], (std::vector<s32>{1}));
    EXPECT_EQ(s.floats["uMinH"], (std::vector<f32>{0.0f}));
    EXPECT_EQ(s.floats["uMaxH"], (std::vector<f32>{2000.0f}));
    ASSERT_EQ(s.floats["lightDir"].size(), 3u);
    EXPECT_FLOAT_EQ(s.floats["lightDir"][0], 0.6f);
    EXPECT_FLOAT_EQ(s.floats["lightDir"][1], -0.8f);
    EXPECT_EQ(s.floats["uWVPMatrix"].size(), 16u);
    EXPECT_EQ(s.floats["uWMatrix"].size(), 16u);
    EXPECT_EQ(s.floats["camPos"].size(), 3u);

    material.Thickness = 3.5f;
    cb.OnSetMaterial(material);
    cb.setWarningColorsEnabled(false);
    RecordingShaderServices off(driver);
    cb.OnSetConstants(&off, 0);
    EXPECT_EQ(off.floats["uAltitude"], (std::vector<f32>{100000.0f}));
    EXPECT_EQ(off.floats["uThickness"], (std::vector<f32>{3.5f}));
    EXPECT_FLOAT_EQ(cb.getAltitude(), 900.0f);
    // Every draw sends everything again.
    RecordingShaderServices again(driver);
    cb.setWarningColorsEnabled(true);
    cb.OnSetConstants(&again, 0);
    EXPECT_EQ(again.sends.size(), 10u);
    EXPECT_EQ(again.floats["uAltitude"], (std::vector<f32>{900.0f}));
}

TEST_F(TerrainCallbackNullTest, TwoDimensionalCallbackSendsEveryUniformInOrder) {
    OGLTerrain2DCB cb;
    RecordingShaderServices defaults(driver);
    cb.OnSetConstants(&defaults, 0);
    EXPECT_EQ(defaults.names(), (Names{"uWVPMatrix", "uTextureUnit0", "uTextureUnit1", "uMinH", "uMaxH", "uAltitude",
                                       "normalAlpha", "warnAlpha", "lightDir", "uAmbient", "uAmbientWarnings",
                                       "uWaterColor", "uMinColor"}));
    EXPECT_EQ(vertexSends(defaults), (Names{"uWVPMatrix"}));
    // Defaults: opaque, half ambient, water 0/50/108, black floor.
    EXPECT_EQ(defaults.floats["normalAlpha"], (std::vector<f32>{1.0f}));
    EXPECT_EQ(defaults.floats["warnAlpha"], (std::vector<f32>{1.0f}));
    EXPECT_EQ(defaults.floats["uAmbient"], (std::vector<f32>{0.5f}));
    EXPECT_EQ(defaults.floats["uAmbientWarnings"], (std::vector<f32>{0.5f}));
    EXPECT_EQ(defaults.floats["uWaterColor"], (std::vector<f32>{0.0f, 50.0f / 255.0f, 108.0f / 255.0f}));
    EXPECT_EQ(defaults.floats["uMinColor"], (std::vector<f32>{0.0f, 0.0f, 0.0f}));

    cb.setHeightLimits(0, 800, 2000, 510);
    cb.setAlpha(0.5f, 0.85f);
    cb.setAmbientLight(0.3f, 0.7f);
    // The colours' alpha is not sent.
    cb.setWaterColor(video::SColor(17, 255, 0, 51));
    cb.setMinColor(video::SColor(0, 102, 204, 255));
    cb.setLightDirection({0, 0, -2});
    RecordingShaderServices s(driver);
    cb.OnSetConstants(&s, 0);
    EXPECT_EQ(s.ints["uTextureUnit0"], (std::vector<s32>{0}));
    EXPECT_EQ(s.ints["uTextureUnit1"], (std::vector<s32>{1}));
    EXPECT_EQ(s.floats["uMinH"], (std::vector<f32>{0.0f}));
    EXPECT_NEAR(s.floats["uMaxH"][0], 2000.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(s.floats["uAltitude"][0], 2.0f);
    EXPECT_EQ(s.floats["normalAlpha"], (std::vector<f32>{0.5f}));
    EXPECT_EQ(s.floats["warnAlpha"], (std::vector<f32>{0.85f}));
    EXPECT_EQ(s.floats["lightDir"], (std::vector<f32>{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(s.floats["uAmbient"], (std::vector<f32>{0.3f}));
    EXPECT_EQ(s.floats["uAmbientWarnings"], (std::vector<f32>{0.7f}));
    EXPECT_EQ(s.floats["uWaterColor"], (std::vector<f32>{1.0f, 0.0f, 0.2f}));
    EXPECT_EQ(s.floats["uMinColor"], (std::vector<f32>{0.4f, 0.8f, 1.0f}));

    cb.setWarningColorsEnabled(false);
    RecordingShaderServices off(driver);
    cb.OnSetConstants(&off, 0);
    EXPECT_EQ(off.floats["uAltitude"], (std::vector<f32>{100000.0f}));
    EXPECT_FLOAT_EQ(cb.getAltitude(), 2.0f);
}

class TerrainCallbackGLTest : public GLDeviceTest {};

// The matrices come from the driver's current transforms, and the camera
// position is the view's inverse applied to the origin.
TEST_F(TerrainCallbackGLTest, MatricesAndCameraPositionFollowTheDriverTransforms) {
    core::matrix4 P, V, W;
    P.buildProjectionMatrixPerspectiveFovLH(1.0f, 1.5f, 1.0f, 5000.0f);
    V.buildCameraLookAtMatrixLH({100, 2000, -300}, {0, 0, 0}, {0, 1, 0});
    W.setTranslation({10, 20, 30});
    W.setRotationDegrees({0, 30, 0});
    driver->setTransform(video::ETS_PROJECTION, P);
    driver->setTransform(video::ETS_VIEW, V);
    driver->setTransform(video::ETS_WORLD, W);
    const core::matrix4 wvp = P * V * W;

    OGLES2TerrainCB cb3d;
    RecordingShaderServices s(driver);
    cb3d.OnSetConstants(&s, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(s.floats["uWVPMatrix"][i], wvp[i], 1e-3) << i;
        EXPECT_FLOAT_EQ(s.floats["uWMatrix"][i], W[i]) << i;
    }
    EXPECT_NEAR(s.floats["camPos"][0], 100.0f, 0.05f);
    EXPECT_NEAR(s.floats["camPos"][1], 2000.0f, 0.05f);
    EXPECT_NEAR(s.floats["camPos"][2], -300.0f, 0.05f);

    OGLTerrain2DCB cb2d;
    RecordingShaderServices s2(driver);
    cb2d.OnSetConstants(&s2, 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(s2.floats["uWVPMatrix"][i], wvp[i], 1e-3) << i;
}
