// The airport in the 3D view on the null driver: the pre-test with the
// target override, the runway number, what the shared runway node carries
// after a draw, and the label queued by distance. The pixels are checked
// under Xvfb (test_Airport3DPixels.cpp).
#include "AirportFixtures.h"
#include "RendererTestSupport.h"

#include "chart/render/AirportRenderer.h"
#include "chart/view/Map3DView.h"
#include "navigation/ProcedureManager.h"
#include "util/mathUtils.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneManager.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace rendertest;

class Airport3DTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<AirportRenderer>(look());
        view.position = {11.0, 47.0};
        view.altitude = 1000.0;
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    static double north(double metres) { return 47.0 + metres / 111194.94; }
    static double east(double metres) { return 11.0 + metres / (111194.94 * std::cos(47.0 * M_PI / 180.0)); }

    Map3DView view{nullptr, 25000.0};
    std::unique_ptr<AirportRenderer> renderer;
};

TEST_F(Airport3DTest, PreTestFromStaticDataOptionsAndTarget) {
    // Options as letters: h heliports, p private, g glider, c closed.
    struct Case { const char* what; unsigned bits; const char* options; bool target, shown; } cases[] = {
        {"plain field", 0, "", false, true},
        {"heliport without runways", 2 | 64, "", false, false},
        {"heliport without runways, heliports on", 2 | 64, "h", false, true},
        {"heliport with runways", 2, "", false, true},
        {"private", 4, "", false, false},
        {"private, option on", 4, "p", false, true},
        {"glider field", 8, "", false, false},
        {"towered glider field", 8 | 16, "", false, true},
        {"glider field, option on", 8, "g", false, true},
        {"closed", 1, "", false, false},
        {"closed, option on", 1, "c", false, true},
        {"closed private, both on", 1 | 4, "pc", false, true},
        {"closed private heliport: the target", 1 | 2 | 4 | 64, "", true, true},
    };
    for (const Case& c : cases) {
        std::string o = c.options;
        view.shownCategories.heliports = o.find('h') != std::string::npos;
        view.shownCategories.privateAirports = o.find('p') != std::string::npos;
        view.shownCategories.glider = o.find('g') != std::string::npos;
        view.shownCategories.closed = o.find('c') != std::string::npos;
        setTarget(7, c.target);
        char staticData[3] = {7, char(c.bits), 0};
        EXPECT_EQ(renderer->isPotentiallyRenderable3D(7, &view, staticData), c.shown) << c.what;
        setTarget(7, false);
    }
}

TEST(AirportRunwayNumber, DesignatorDigitsOrBearing) {
    struct Case { const char* name0; double bearing; int index; } cases[] = {
        {"09", 270.0, 9},   // the designator's digits win over the bearing
        {"36", 0.0, 0},
        {"27L", 90.0, 27},
        {"3X", 355.0, 0},   // second byte no digit: round(35.5) = 36, mod 36
        {"", 264.0, 26},
        {"", 4.9, 0},
        {"", 5.0, 1},       // half away from zero
        {"9", 93.0, 9},
        {"", 360.0, 0},
    };
    for (const Case& c : cases) {
        Runway r;
        r.name0 = c.name0;
        EXPECT_EQ(AirportRenderer::runwayNumberIndex(r, c.bearing), c.index) << c.name0 << " " << c.bearing;
    }
}

TEST_F(Airport3DTest, NearAirportLeavesTheLastRunwayOnTheHiddenNode) {
    irr::scene::IMeshSceneNode* node = renderer->getAirportNode();
    ASSERT_NE(node, nullptr) << "media/airport.b3d loaded";
    // 5 km north: a runway to the east, then one to the north with its number from the bearing.
    Runway first = runwayBetween(Runway::SOLID, {east(-500), north(5000)}, {east(500), north(5000)});
    first.name0 = "09";
    Runway second = runwayBetween(Runway::GRASS, {11.0, north(4400)}, {11.0, north(5600)});
    second.width = 100;
    second.length = 3937;
    auto a = airport({first, second});
    a->position = {11.0, north(5000)};
    a->elevation = 1640;
    renderer->render3D(a.get(), &view, 3);
    EXPECT_FALSE(node->isVisible()) << "hidden again after the draw";
    irr::core::vector3df scale = node->getScale();
    EXPECT_NEAR(scale.X, 100 * 0.3048 + 50, 1e-3);
    EXPECT_EQ(scale.Y, 10.0f);
    EXPECT_NEAR(scale.Z, 1200.0, 2.0);
    EXPECT_NEAR(node->getRotation().Y, 0.0, 0.01);
    irr::core::vector3d<double> b =
        ChartPosition2Vector3df64(view.position, a->runways[1].threshold1, 1640 * 0.3048, 10000.0);
    EXPECT_NEAR(node->getPosition().Z, b.Z, 0.5) << "placed at end 1";
    EXPECT_NEAR(node->getPosition().Y, 1640 * 0.3048, 0.01) << "no camera: not lowered";
    EXPECT_EQ(node->getMesh()->getMeshBuffer(0)->getMaterial().getTexture(0), renderer->getRunwayNumberTexture(0));
    // The label on its pole from the own altitude down to the elevation.
    const auto& labels = view.getLabels();
    ASSERT_EQ(labels.size(), 1u);
    const Map3DView::SortedLabel& label = labels.begin()->second;
    EXPECT_EQ(label.text, "EDXY");
    EXPECT_EQ(label.height, 1000.0);
    EXPECT_NEAR(label.stickHeight, 1640 * 0.3048, 1e-9);
    EXPECT_TRUE(label.drawStick);
    EXPECT_TRUE(label.drawBox);
    EXPECT_EQ(label.textColor, irr::video::SColor(0xff000000));
    EXPECT_EQ(label.boxColor, irr::video::SColor(0xffc8c8c8));
    EXPECT_NEAR(label.distance, 5000.0, 5.0);
}

TEST_F(Airport3DTest, RunwaysLoweredBelowTheCameraNearAnEnd) {
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, {0, 200, 0});
    camera->updateAbsolutePosition();
    irr::scene::IMeshSceneNode* node = renderer->getAirportNode();
    ASSERT_NE(node, nullptr);
    // 1000 ft elevation (305 m) above a camera at 200 m: within the length of end 0.
    Runway r = runwayBetween(Runway::SOLID, {11.0, north(500)}, {11.0, north(1500)});
    r.length = 3281;
    auto a = airport({r});
    a->position = {11.0, north(1000)};
    a->elevation = 1000;
    renderer->render3D(a.get(), &view, 3);
    EXPECT_NEAR(node->getPosition().Y, 199.0, 1e-3);
    // Farther than a runway length from both ends: the elevation stays.
    a->runways[0].length = 1000;
    renderer->render3D(a.get(), &view, 3);
    EXPECT_NEAR(node->getPosition().Y, 1000 * 0.3048, 1e-3);
    camera->remove();
}

TEST_F(Airport3DTest, EstimatedParallelRunwaysSetApart) {
    irr::scene::IMeshSceneNode* node = renderer->getAirportNode();
    ASSERT_NE(node, nullptr);
    float across[2];
    for (int side = 0; side < 2; ++side) {
        Runway r = runway(Runway::SOLID, 90, 6000);
        r.width = 150;
        r.name0 = side == 0 ? "09L" : "09R";
        auto a = airport({r});
        a->position = {11.0, north(3000)};
        renderer->render3D(a.get(), &view, 3);
        across[side] = node->getPosition().Z;
    }
    // Four widths (600 ft) capped at 300 ft between them, north of each other.
    EXPECT_GT(across[0] - across[1], 50.0f);
}

TEST_F(Airport3DTest, LabelOnlyBeyond14KmAndNothingBeyondTheViewRange) {
    irr::scene::IMeshSceneNode* node = renderer->getAirportNode();
    ASSERT_NE(node, nullptr);
    auto a = airport({runwayBetween(Runway::SOLID, {east(-500), 47.0}, {east(500), 47.0})});
    const irr::core::vector3df untouched = node->getScale();
    for (double metres : {14100.0, 24900.0}) {
        view.clearLabels();
        a->position = {11.0, north(metres)};
        a->runways[0].threshold0.latitude = a->runways[0].threshold1.latitude = north(metres);
        renderer->render3D(a.get(), &view, 3);
        EXPECT_EQ(view.getLabels().size(), 1u) << metres;
        EXPECT_EQ(node->getScale(), untouched) << "no runway drawn at " << metres;
    }
    view.clearLabels();
    a->position = {11.0, north(25100)};
    renderer->render3D(a.get(), &view, 3);
    EXPECT_TRUE(view.getLabels().empty());
    // Hidden by the options unless it is the target; an airport without ident or name gets no label.
    a->position = {11.0, north(3000)};
    a->isPrivate = true;
    renderer->render3D(a.get(), &view, 3);
    EXPECT_TRUE(view.getLabels().empty());
    setTarget(3, true);
    renderer->render3D(a.get(), &view, 3);
    EXPECT_EQ(view.getLabels().size(), 1u);
    setTarget(3, false);
    view.clearLabels();
    a->isPrivate = false;
    a->ident.clear(), a->name.clear();
    renderer->render3D(a.get(), &view, 3);
    EXPECT_TRUE(view.getLabels().empty());
}

} // namespace
