#include "gui/draw/PolyShaderCallback.h"

#include "gui/draw/Drawer2D.h"
#include "support/EngineFixtures.h"
#include "support/RecordingShaderServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PolyShaderCallback {

using namespace irr;

namespace {

using V2 = core::vector2d<f32>;

const video::SColor kWhite(255, 255, 255, 255);

using RecordingServices = RecordingShaderServices;

f32 smoothstep(f32 e0, f32 e1, f32 x) {
    const f32 t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Alpha factor of the stroke shaders at texture coordinate v.
f32 fade(f32 v, f32 aa) { return smoothstep(0.0f, aa, v) - smoothstep(1.0f - aa, 1.0f, v); }

Drawer2D::PointList horizontalLine(f32 y) {
    Drawer2D::PointList p;
    p.push_back(V2(20, y));
    p.push_back(V2(300, y));
    return p;
}

}  // namespace

TEST(PolyShaderTexts, UntexturedVariantIsTheFragmentTextWithOneDefine) {
    EXPECT_STREQ(kPolygonNoTextureDefine, "#define NO_TEXTURE\n");
    EXPECT_EQ(std::string(kPolygonNoTextureDefine).size(), 19u);
    const std::string fs = kPolygonFragmentShader;
    EXPECT_NE(fs.find("smoothstep(0.0,uAADelta,vTextureCoord0.y)-smoothstep(1.0-uAADelta,1.0,vTextureCoord0.y)"),
              std::string::npos);
    EXPECT_EQ(std::string(kPolygonVertexShader).rfind("#ifdef GL_ES\n", 0), 0u);
}

class PolyShaderGLTest : public GLDeviceTest {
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
    video::E_MATERIAL_TYPE strokeMaterial(Drawer2D& d, video::ITexture* tex) {
        Drawer2D::MeshBuffer mb;
        d.fillPolygonMeshBuffer(&mb, horizontalLine(10), kWhite, 2.0f, 1.0f, tex, false, 0.5f, true, 0.0f);
        return mb.Material.MaterialType;
    }
    // Draws a 40 px stroke along y = 120 (band 100 .. 140) with the given
    // anti-aliasing width and returns the green channel of column 160, rows 96 .. 143.
    std::vector<u32> strokeProfile(f32 aa, video::ITexture* tex = nullptr) {
        drawer->setDefaultPolygonAAValue(aa);
        renderFrame([&] { drawer->drawPolygon(horizontalLine(120), kWhite, 40.0f, 0.01f, tex, false, 0.5f, true); });
        std::vector<u32> out;
        for (int y = 96; y < 144; ++y) out.push_back(pixel(160, y).getGreen());
        return out;
    }

    Drawer2D* drawer = nullptr;
};

TEST_F(PolyShaderGLTest, BothMaterialsRegisterOncePerDevice) {
    video::ITexture* tex = makeTexture("white", 1, 1, [](u32, u32) { return kWhite; });
    const video::E_MATERIAL_TYPE textured = strokeMaterial(*drawer, tex);
    const video::E_MATERIAL_TYPE plain = strokeMaterial(*drawer, nullptr);
    EXPECT_GT(static_cast<u32>(textured), static_cast<u32>(video::EMT_ONETEXTURE_BLEND));
    EXPECT_GT(static_cast<u32>(plain), static_cast<u32>(video::EMT_ONETEXTURE_BLEND));
    EXPECT_NE(textured, plain);
    ASSERT_NE(driver->getMaterialRenderer(textured), nullptr);
    EXPECT_TRUE(driver->getMaterialRenderer(textured)->isTransparent());

    const u32 renderers = driver->getMaterialRendererCount();
    Drawer2D second(device);
    EXPECT_EQ(driver->getMaterialRendererCount(), renderers);
    EXPECT_EQ(strokeMaterial(second, tex), textured);
    EXPECT_EQ(strokeMaterial(second, nullptr), plain);
}

TEST_F(PolyShaderGLTest, RefusedProgramIsReportedAndGivesTheBaseType) {
    PolyShaderCallback callback;
    testing::internal::CaptureStderr();
    const video::E_MATERIAL_TYPE id =
        addPolygonShaderMaterial(device, kPolygonVertexShader, "void main() { this is not GLSL }\n", &callback);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(id, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_NE(err.find("Drawer2D polygon"), std::string::npos) << err;
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
}

TEST_F(PolyShaderGLTest, CallbackSetsMatrixTextureUnitAndClampedWidth) {
    core::matrix4 P, V, W;
    P.buildProjectionMatrixPerspectiveFovLH(1.0f, 1.5f, 1.0f, 100.0f);
    V.setTranslation(core::vector3df(1, 2, 3));
    W.setScale(core::vector3df(2, 3, 4));
    driver->setTransform(video::ETS_PROJECTION, P);
    driver->setTransform(video::ETS_VIEW, V);
    driver->setTransform(video::ETS_WORLD, W);
    const core::matrix4 wvp = P * V * W;

    struct Case {
        f32 shininess;
        f32 expected;
    };
    for (const Case& c : {Case{0.0f, 0.0001f}, Case{-3.0f, 0.0001f}, Case{0.25f, 0.25f}}) {
        PolyShaderWithTextureCallback textured;
        textured.init(device);
        video::SMaterial m;
        m.Shininess = c.shininess;
        textured.OnSetMaterial(m);
        RecordingServices services(driver);
        textured.OnSetConstants(&services, 0);
        ASSERT_EQ(services.floats["uWVPMatrix"].size(), 16u);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(services.floats["uWVPMatrix"][i], wvp[i]) << i;
        ASSERT_EQ(services.floats["uAADelta"].size(), 1u);
        EXPECT_FLOAT_EQ(services.floats["uAADelta"][0], c.expected);
        EXPECT_EQ(services.ints["uTextureUnit0"], std::vector<s32>{0});
        EXPECT_EQ(services.intSets["uTextureUnit0"], 2);  // the textured variant sets it again on its own
    }
    PolyShaderCallback plain;
    plain.init(device);
    RecordingServices services(driver);
    plain.OnSetConstants(&services, 0);
    EXPECT_EQ(services.intSets["uTextureUnit0"], 1);
    EXPECT_FLOAT_EQ(services.floats["uAADelta"][0], 0.0001f);
}

TEST_F(PolyShaderGLTest, StrokeAlphaFadesTowardBothEdges) {
    // Rows 96 .. 143; the band spans y 100 .. 140, so v = (row + 0.5 - 100) / 40.
    const std::vector<u32> soft = strokeProfile(0.25f);
    for (int i = 0; i < static_cast<int>(soft.size()); ++i) {
        const f32 v = (96 + i + 0.5f - 100.0f) / 40.0f;
        const f32 expected = v <= 0.0f || v >= 1.0f ? 0.0f : 255.0f * fade(v, 0.25f);
        EXPECT_NEAR(static_cast<f32>(soft[i]), expected, 6.0f) << "row " << 96 + i << " v " << v;
    }
    // Half strength at v = 0.125 (5 px into the band, between rows 104 and 105).
    EXPECT_NEAR((soft[104 - 96] + soft[105 - 96]) / 2.0f, 127.5f, 12.0f);

    // Width 0 becomes 0.0001: every row inside the band is fully opaque.
    const std::vector<u32> hard = strokeProfile(0.0f);
    for (int i = 0; i < static_cast<int>(hard.size()); ++i) {
        const int y = 96 + i;
        EXPECT_EQ(hard[i], (y >= 100 && y < 140) ? 255u : 0u) << "row " << y;
    }
}

TEST_F(PolyShaderGLTest, TextureAlphaMultipliesVertexAlpha) {
    video::ITexture* halfWhite = makeTexture("halfwhite", 2, 2, [](u32, u32) { return video::SColor(128, 255, 255, 255); });
    const std::vector<u32> profile = strokeProfile(0.1f, halfWhite);
    // Middle of the band (v = 0.5): alpha 0.5 over black.
    EXPECT_NEAR(static_cast<f32>(profile[120 - 96]), 128.0f, 6.0f);
}

}  // namespace test_PolyShaderCallback
