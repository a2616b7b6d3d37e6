// Obstacles in the 3D view on a real OpenGL device (run under Xvfb), before
// the 3D view exists: a scene camera at the own position and altitude looking
// north, the frame drawn into an off-screen render target, render3D of masts
// ahead at known distances. The mast's pixels lie where its projection falls,
// in the clearance colour; nothing is drawn beyond the sight distance, below
// the apparent-size limit or with "terrain" off; a group is two masts; the
// shared node stays hidden for the scene's own drawing.
#include "RendererTestSupport.h"
#include "Map3DTestSupport.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/view/Map3DView.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneManager.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Obstruction3DPixels {

namespace {

constexpr double kFoot = 0.3048;

class Obstruction3DPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fakes = std::make_unique<rendertest::LookFakes>(device);
        renderer = std::make_unique<ObstructionRenderer>(fakes->look);
        ASSERT_NE(renderer->getNode3D(), nullptr) << "media/obstruction.b3d did not load";
        view = std::make_unique<Map3DView>(device, 10000.0);
        view->position = {11.0, 47.0};
        scene = device->getSceneManager();
        camera = scene->addCameraSceneNode(nullptr);
        camera->setAspectRatio(float(kWidth) / float(kHeight));
        camera->setNearValue(1.0f);
        camera->setFarValue(30000.0f);
        mast.msl = 2000;
        mast.agl = 300;
        mast.position = rendertest::northAt(view->position, 200.0);
        above(100);
    }
    void TearDown() override {
        renderer.reset();
        view.reset();
        fakes.reset();
        GLDeviceTest::TearDown();
    }
    // The own ship, and the camera with it, `feet` above the mast's top, looking north.
    void above(double feet) {
        view->altitude = (mast.msl + feet) * kFoot;
        const float y = float(view->altitude);
        camera->setPosition({0.0f, y, 0.0f});
        camera->setTarget({0.0f, y, 1000.0f});
        camera->updateAbsolutePosition();
    }
    // One frame of the obstacle's render3D; the number of lit pixels.
    int drawObstacle(const std::string& name) {
        renderFrame([&] {
            camera->render();  // the camera's view and projection into the driver
            renderer->render3D(&mast, view.get(), 1);
        });
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
        EXPECT_FALSE(renderer->getNode3D()->isVisible()) << name;
        return lit();
    }
    int lit() const {
        return countPixels(0, 0, int(kWidth), int(kHeight), [](irr::video::SColor c) {
            return c.getRed() + c.getGreen() + c.getBlue() > 60;
        });
    }
    // The pixel where a point of the local frame (x east, y up, z north, metres) projects.
    irr::core::vector2d<int> project(const irr::core::vector3df& p) const {
        irr::core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
        float v[4] = {p.X, p.Y, p.Z, 1.0f};
        m.multiplyWith1x4Matrix(v);
        return {int((v[0] / v[3] + 1.0f) * 0.5f * kWidth), int((1.0f - v[1] / v[3]) * 0.5f * kHeight)};
    }
    // Where the middle of a mast standing at east offset dx projects.
    irr::core::vector2d<int> middle(float dx = 0.0f) const {
        const double height = mast.agl * kFoot;
        irr::core::vector3df foot = ChartPosition2Vector3df(view->position, mast.position, float(mast.msl * kFoot - height));
        return project(foot + irr::core::vector3df(dx, float(height / 2), 0.0f));
    }
    static bool near(irr::video::SColor got, irr::u32 want) { return colorNear(got, irr::video::SColor(want), 40); }

    std::unique_ptr<rendertest::LookFakes> fakes;
    std::unique_ptr<ObstructionRenderer> renderer;
    std::unique_ptr<Map3DView> view;
    irr::scene::ISceneManager* scene = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
    ObstructionElement mast;
};

TEST_F(Obstruction3DPixelTest, MastWhereItsProjectionFallsInTheClearanceColour) {
    struct Case {
        double aboveFeet;
        irr::u32 colour;
    };
    for (const Case& c : {Case{100, 0xffff0000}, Case{450, ObstructionRenderer::calcColor(450 * kFoot).color},
                          Case{1000, 0xff00ff00}}) {
        above(c.aboveFeet);
        // Far enough that the mast stays inside the camera's field of view below the horizon.
        mast.position = rendertest::northAt(view->position, 200.0 + 2 * c.aboveFeet * kFoot);
        const int count = drawObstacle("obstacle3d-" + std::to_string(int(c.aboveFeet)));
        const irr::core::vector2d<int> at = middle();
        EXPECT_TRUE(near(pixel(at.X, at.Y), c.colour)) << c.aboveFeet << " ft: " << std::hex << pixel(at.X, at.Y).color;
        // The mast is about 91 m wide: a fair part of the frame, and nothing beside it.
        EXPECT_GT(count, 50) << c.aboveFeet;
        const int w = int(kWidth);
        EXPECT_EQ(countPixels(0, 0, w / 8, int(kHeight), [](irr::video::SColor p) { return p.getRed() + p.getGreen() > 60; }), 0);
    }
}

TEST_F(Obstruction3DPixelTest, NothingBeyondSightNorBelowTheSizeLimitNorWithTerrainOff) {
    view->viewRange = 199.0;
    EXPECT_EQ(drawObstacle("obstacle3d-beyond"), 0);
    view->viewRange = 201.0;
    EXPECT_GT(drawObstacle("obstacle3d-within"), 0);

    // 100 ft high and wide, 100 ft below: drawn at 1200 m (a few pixels), not at 1600 m.
    view->viewRange = 10000.0;
    mast.agl = 100;
    above(100);
    mast.position = rendertest::northAt(view->position, 1200.0);
    EXPECT_GT(drawObstacle("obstacle3d-small-near"), 0);
    mast.position = rendertest::northAt(view->position, 1600.0);
    EXPECT_EQ(drawObstacle("obstacle3d-small-far"), 0);

    mast.agl = 300;
    mast.position = rendertest::northAt(view->position, 200.0);
    view->shownCategories.terrain = false;
    EXPECT_EQ(drawObstacle("obstacle3d-terrain-off"), 0);
}

TEST_F(Obstruction3DPixelTest, GroupIsTwoMastsSideBySide) {
    const float w = float(mast.agl * kFoot);
    drawObstacle("obstacle3d-single");
    EXPECT_TRUE(near(pixel(middle().X, middle().Y), 0xffff0000));
    EXPECT_FALSE(near(pixel(middle(w / 2).X, middle(w / 2).Y), 0xffff0000)) << "beside a single mast";

    mast.group = true;
    drawObstacle("obstacle3d-group");
    EXPECT_TRUE(near(pixel(middle(w / 2).X, middle(w / 2).Y), 0xffff0000));
    EXPECT_TRUE(near(pixel(middle(-w / 2).X, middle(-w / 2).Y), 0xffff0000));
    // Between the two towers' bodies the symbols are transparent.
    EXPECT_FALSE(near(pixel(middle().X, middle().Y), 0xffff0000));
}

TEST_F(Obstruction3DPixelTest, SharedNodeStaysHiddenForTheScenesOwnDrawing) {
    drawObstacle("obstacle3d-before-scene");
    renderFrame([&] { scene->drawAll(); });
    EXPECT_EQ(lit(), 0);
}

} // namespace

}  // namespace test_Obstruction3DPixels
