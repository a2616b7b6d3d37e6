// Obstacles in the 3D view on the null driver, recorded where the shared mast
// node is drawn: the 3D pre-test and render3D over the "terrain" and
// "lowObstacles" options and the clearance limit, the sight distance and the
// apparent-size limit, the mast's size from AGL or MSL with its width limit,
// its foot, texture and colour, a group's two masts, and the node's
// materials and hiding.
#include "Map3DTestSupport.h"
#include "NavaidTestSupport.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/view/Map3DView.h"
#include "util/mathUtils.h"

#include <IMeshSceneNode.h>
#include <ITexture.h>

#include <gtest/gtest.h>

#include <cmath>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Obstruction3D {

namespace {

using rendertest::RendererTest;
constexpr double kFoot = 0.3048;

// Notes the node as it stands at each draw instead of drawing it.
class RecordingObstructionRenderer : public ObstructionRenderer {
public:
    using ObstructionRenderer::ObstructionRenderer;
    struct Mast {
        irr::core::vector3df position, scale;
        bool visible;
        std::string texture;
        irr::u32 colour;
    };
    std::vector<Mast> masts;

protected:
    void drawMast3D() override {
        irr::scene::IMeshSceneNode* node = getNode3D();
        const irr::video::SMaterial& m = node->getMaterial(0);
        std::string texture = m.getTexture(0) ? m.getTexture(0)->getName().getPath().c_str() : "";
        masts.push_back({node->getPosition(), node->getScale(), node->isVisible(),
                         texture.substr(texture.find_last_of('/') + 1), m.EmissiveColor.color});
        ObstructionRenderer::drawMast3D();
    }
};

class Obstruction3DTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<RecordingObstructionRenderer>(look());
        ASSERT_NE(renderer->getNode3D(), nullptr) << "media/obstruction.b3d did not load";
        view.position = {11.0, 47.0};
        view.viewRange = 10000.0;
        mast.msl = 2000;
        mast.agl = 300;
        mast.position = north(2000.0);
        above(500);
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    ChartPosition north(double metres) const { return rendertest::northAt(view.position, metres); }
    // The own ship `feet` above the mast's top.
    void above(double feet) { view.altitude = (mast.msl + feet) * kFoot; }
    bool preTest() {
        char data[3];
        mast.writeStaticData(data);
        return renderer->isPotentiallyRenderable3D(1, &view, data);
    }
    size_t drawn() {
        renderer->masts.clear();
        renderer->render3D(&mast, &view, 1);
        EXPECT_FALSE(renderer->getNode3D()->isVisible()) << "the node is hidden after every call";
        return renderer->masts.size();
    }

    Map3DView view;
    ObstructionElement mast;
    std::unique_ptr<RecordingObstructionRenderer> renderer;
};

TEST_F(Obstruction3DTest, OptionsAndClearanceLimitGateThePreTestAndTheDraw) {
    struct Case {
        double aboveFeet;
        bool terrain, low, shown;
    };
    // The pre-test reads the top from the 16-bit code (steps of about half a
    // foot): a foot either side of the limit is clear of that rounding.
    for (const Case& c : {Case{1099, true, false, true}, Case{1101, true, false, false}, Case{-300, true, false, true},
                          Case{5000, true, true, true}, Case{0, false, false, false}, Case{0, false, true, false}}) {
        view.shownCategories.terrain = c.terrain;
        view.shownCategories.lowObstacles = c.low;
        above(c.aboveFeet);
        const std::string what = std::to_string(c.aboveFeet) + (c.terrain ? " terrain" : "") + (c.low ? " low" : "");
        EXPECT_EQ(preTest(), c.shown) << what;
        // Lifted far from the mast, the apparent-size limit must not hide it.
        mast.position = north(500.0);
        EXPECT_EQ(drawn(), c.shown ? 1u : 0u) << what;
    }
    // The draw itself compares with the whole-foot MSL: exactly at the limit and just above.
    view.shownCategories = Map3DCategories{};
    above(1100);
    EXPECT_EQ(drawn(), 1u);
    above(1100.01);
    EXPECT_EQ(drawn(), 0u);
    // The pre-test's edge lies at the decoded top.
    char data[3];
    mast.writeStaticData(data);
    const double top = decode16BitAltitude(uint16_t(static_cast<unsigned char>(data[1]) |
                                                    (static_cast<unsigned char>(data[2]) << 8)));
    view.altitude = top + 1100 * kFoot;
    EXPECT_TRUE(renderer->isPotentiallyRenderable3D(1, &view, data));
    view.altitude = top + 1100.01 * kFoot;
    EXPECT_FALSE(renderer->isPotentiallyRenderable3D(1, &view, data));
}

TEST_F(Obstruction3DTest, SightDistanceAndApparentSizeLimit) {
    mast.agl = 3000;  // 914.4 m high, 200 m wide: large enough to reach the sight distance
    above(0);
    mast.position = north(9999.99);
    ASSERT_LT(calcDistance2(view.position, mast.position), view.viewRange);
    EXPECT_EQ(drawn(), 1u);
    mast.position = north(view.viewRange);
    ASSERT_GE(calcDistance2(view.position, mast.position), view.viewRange);
    EXPECT_EQ(drawn(), 0u);

    // 300 ft high and wide, 500 ft below: w h / (d^2 + c^2) against 0.0005.
    mast.agl = 300;
    above(500);
    const double w = 300 * kFoot, c = 500 * kFoot;
    const double edge = std::sqrt(w * w / ObstructionRenderer::kSmallestApparentSize - c * c);
    mast.position = north(edge - 0.01);
    EXPECT_EQ(drawn(), 1u) << calcDistance2(view.position, mast.position);
    mast.position = north(edge + 0.01);
    EXPECT_EQ(drawn(), 0u) << calcDistance2(view.position, mast.position);
}

TEST_F(Obstruction3DTest, MastSizeFootTextureAndColour) {
    struct Case {
        int agl, msl;
        double height, width;
        const char* texture;
    };
    const Case cases[] = {
        {300, 2000, 300 * kFoot, 300 * kFoot, "low_obstruction_white_border.png"},
        {10, 2000, 10 * kFoot, 10 * kFoot, "low_obstruction_white_border.png"},
        {9, 2000, 2000 * kFoot, 200.0, "low_obstruction_white_border.png"},  // from sea level to the top
        {1000, 3000, 1000 * kFoot, 200.0, "low_obstruction_white_border.png"},
        {1001, 3000, 1001 * kFoot, 200.0, "high_obstruction_white_border.png"},
    };
    view.shownCategories.lowObstacles = true;
    for (const Case& c : cases) {
        mast.agl = c.agl, mast.msl = c.msl;
        mast.position = north(100.0);
        above(100);
        ASSERT_EQ(drawn(), 1u) << c.agl;
        const RecordingObstructionRenderer::Mast& m = renderer->masts[0];
        EXPECT_TRUE(m.visible);
        EXPECT_NEAR(m.scale.X, c.width, 1e-3) << c.agl;
        EXPECT_NEAR(m.scale.Y, c.height, 1e-3) << c.agl;
        EXPECT_NEAR(m.scale.Z, c.width, 1e-3) << c.agl;
        const irr::core::vector3df foot =
            ChartPosition2Vector3df(view.position, mast.position, float(c.msl * kFoot - c.height));
        EXPECT_TRUE(m.position.equals(foot, 1e-2f)) << c.agl << ": " << m.position.Y;
        EXPECT_NEAR(m.position.Z, 100.0, 1.0) << "north of the own ship";
        EXPECT_EQ(m.texture, c.texture) << c.agl;
        EXPECT_EQ(m.colour, ObstructionRenderer::calcColor(100 * kFoot).color) << c.agl;
    }
    // The colour follows the clearance.
    for (double feet : {0.0, 300.0, 1000.0}) {
        mast.agl = 300, mast.msl = 2000;
        above(feet);
        ASSERT_EQ(drawn(), 1u);
        EXPECT_EQ(renderer->masts[0].colour, ObstructionRenderer::calcColor(feet * kFoot).color) << feet;
    }
}

TEST_F(Obstruction3DTest, GroupIsTwoMastsHalfAWidthEitherSide) {
    mast.group = true;
    ASSERT_EQ(drawn(), 2u);
    const auto& a = renderer->masts[0];
    const auto& b = renderer->masts[1];
    const float w = float(300 * kFoot);
    const irr::core::vector3df foot = ChartPosition2Vector3df(view.position, mast.position, float(1700 * kFoot));
    EXPECT_TRUE(a.position.equals(foot + irr::core::vector3df(w / 2, 0, 0), 1e-2f));
    EXPECT_TRUE(b.position.equals(foot - irr::core::vector3df(w / 2, 0, 0), 1e-2f));
    EXPECT_EQ(a.scale, b.scale);
}

TEST_F(Obstruction3DTest, NodeMaterialsAndHiddenUntilDrawn) {
    irr::scene::IMeshSceneNode* node = renderer->getNode3D();
    EXPECT_FALSE(node->isVisible());
    ASSERT_GE(node->getMaterialCount(), 1u);
    for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
        const irr::video::SMaterial& m = node->getMaterial(i);
        EXPECT_EQ(m.MaterialType, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);  // "Alpha"
        EXPECT_TRUE(m.Lighting);
        EXPECT_FALSE(m.BackfaceCulling);
        EXPECT_EQ(m.ColorMaterial, irr::video::ECM_NONE);
        EXPECT_EQ(m.TextureLayer[0].TextureWrapU, irr::video::ETC_CLAMP_TO_EDGE);
        EXPECT_EQ(m.TextureLayer[1].TextureWrapV, irr::video::ETC_CLAMP_TO_EDGE);
        EXPECT_EQ(m.AmbientColor.color, 0xff808080u);
        EXPECT_EQ(m.EmissiveColor.color, 0xff000000u);
    }
    renderer->setColor3D(irr::video::SColor(0xff123456));
    const irr::video::SMaterial& m = node->getMaterial(0);
    for (irr::u32 colour : {m.AmbientColor.color, m.DiffuseColor.color, m.EmissiveColor.color, m.SpecularColor.color})
        EXPECT_EQ(colour, 0xff123456u);
    // Nothing in range leaves it hidden as well.
    mast.position = north(50000.0);
    EXPECT_EQ(drawn(), 0u);
}

TEST_F(Obstruction3DTest, RemovedFromTheSceneWithTheRenderer) {
    irr::scene::ISceneNode* root = device->getSceneManager()->getRootSceneNode();
    const size_t before = root->getChildren().size();
    renderer.reset();
    EXPECT_EQ(root->getChildren().size(), before - 1);
}

} // namespace

}  // namespace test_Obstruction3D
