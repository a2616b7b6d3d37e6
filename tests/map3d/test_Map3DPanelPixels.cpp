// The 3D view panel drawn on a real OpenGL device (run under Xvfb): in its own
// rectangle only, the sky box's sky above the middle and its haze below; with
// the sky box off, the panel's black background; no phantom model ahead; and
// a label in the skin's "label3DBg" box on its stick, with the program's materials.
// Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "FlatSquare.h"
#include "Map3DFixture.h"

#include "core/ContextMap3DHost.h"
#include "core/Context.h"
#include "gui/materials/MaterialManager.h"
#include "map3d/Map3DLabelSkin.h"
#include "navigation/NullProcedure.h"
#include "util/mathUtils.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>

#include <cstdlib>

namespace {

using irr::video::SColor;

bool skyBlue(SColor c) { return c.getBlue() > c.getRed() + 40 && c.getBlue() > 150; }
bool haze(SColor c) {
    return std::abs(int(c.getRed()) - int(c.getGreen())) < 20 && std::abs(int(c.getGreen()) - int(c.getBlue())) < 30 &&
           c.getRed() > 60 && c.getRed() < 200;
}

} // namespace

TEST_F(Map3DPixelTest, TheSkyBoxFillsThePanelRectangleAlone) {
    std::unique_ptr<Map3D> panel = create(std::string("useSkyBox = 1\n") + kWithoutFlightDisplay);
    // The right half of the frame; the left half keeps the frame's grey.
    renderFrame([&] { panel->render(irr::core::rect<irr::s32>(160, 0, 320, 240)); }, SColor(255, 255, 0, 255));
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/map3d-sky.png");
    // Beside the cockpit markings down the middle (ladder, centre symbol) and
    // the separator on the left edge, where the panel borders the rest of the screen.
    for (int x0 : {161, 285}) {
        const int x1 = x0 == 161 ? 200 : 320, w = x1 - x0;
        EXPECT_EQ(countPixels(x0, 0, x1, 100, skyBlue), w * 100) << "sky above the horizon, from x " << x0;
        EXPECT_EQ(countPixels(x0, 140, x1, 240, haze), w * 100) << "haze below it, from x " << x0;
    }
    EXPECT_EQ(countPixels(0, 0, 160, 240, [](SColor c) { return c == SColor(255, 255, 0, 255); }), 160 * 240)
        << "nothing outside the panel";
    // Outside the panel's own pass its sky and models are hidden again.
    EXPECT_FALSE(panel->skyNode->isVisible());
    EXPECT_FALSE(panel->trafficNode->isVisible());
}

TEST_F(Map3DPixelTest, WithoutTheSkyBoxThePanelShowsItsBackground) {
    std::unique_ptr<Map3D> panel = create(std::string("useSkyBox = 0\n") + kWithoutFlightDisplay);
    renderFrame([&] { panel->render(irr::core::rect<irr::s32>(0, 0, 320, 240)); }, SColor(255, 255, 0, 255));
    // Every pixel off the cockpit markings (the ladder and centre symbol down
    // the middle, the zero-pitch line across): no traffic model or course box
    // stands at the scene's origin ahead of the camera.
    const auto black = [](SColor c) { return c == SColor(255, 0, 0, 0); };
    for (int x0 : {0, 200}) {
        EXPECT_EQ(countPixels(x0, 0, x0 + 120, 110, black), 120 * 110) << "above the horizon, from x " << x0;
        EXPECT_EQ(countPixels(x0, 130, x0 + 120, 240, black), 120 * 110) << "below it, from x " << x0;
    }
}


TEST_F(Map3DPixelTest, NearTerrainCoversTheWideTerrainBehindItUnderItsHaze) {
    const SColor green(0xff00c000), red(0xffc00000), sky(0xff000000);
    // The coarse wide terrain pokes 50 m above the near one: only drawing it
    // on the far plane after the near one, where the near one left the depth
    // clear, keeps it from showing through.
    FlatSquare near(10000.0f, green), wide(50000.0f, red, 50.0f); // outlive the panel's nodes
    std::unique_ptr<Map3D> panel = create("useSkyBox = 0\nterrain = 1\n");
    // The plain material in place of the shader: the vertex colours show which terrain is seen.
    panel->terrainMaterial = irr::video::EMT_SOLID;
    panel->view.getPosition() = ChartPosition{11.35, 47.26};
    panel->buildTerrainNode(&near.mesh, panel->view.getPosition(), 0.0, 10000.0);
    panel->buildWideTerrainNode(&wide.mesh, panel->view.getPosition());
    // 2000 m up, looking down at the ground 6 km ahead: the near edge (10 km)
    // lies some thirty rows below the horizon.
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, {0, 2000, 0}, {0, 0, 6000});
    camera->setFarValue(100000.0f);
    camera->setAspectRatio(float(kWidth) / float(kHeight));
    renderFrame([&] {
        scene->setActiveCamera(camera);
        scene->drawAll();
        panel->renderSceneContent();
    }, sky);
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/map3d-terrain.png");
    auto near_ = [](SColor want, int tolerance) { return [=](SColor c) { return colorNear(c, want, tolerance); }; };
    EXPECT_EQ(countPixels(0, 0, kWidth, 55, near_(sky, 4)), int(kWidth) * 55) << "the sky above the horizon";
    EXPECT_EQ(countPixels(0, 72, kWidth, 92, near_(red, 8)), int(kWidth) * 20) << "the wide terrain beyond the near";
    EXPECT_EQ(countPixels(0, 140, kWidth, kHeight, near_(green, 8)), int(kWidth) * int(kHeight - 140))
        << "the near terrain below, never pierced by the wide one";
    // Towards its edge the near terrain fades into the haze colour.
    int hazed = 0;
    for (int y = 92; y < 140; ++y) {
        const SColor c = pixel(int(kWidth) / 2, y);
        if (!colorNear(c, green, 8) && !colorNear(c, red, 8) && c.getRed() > 60 && c.getGreen() > 40) ++hazed;
    }
    EXPECT_GT(hazed, 2) << "haze between the near terrain and its edge";
    camera->remove();
}

namespace {

class StraightCourse : public NullProcedure {
public:
    StraightCourse() : NullProcedure(nullptr) {}
    Type getType() override { return DIRECT; }
};

} // namespace

TEST_F(Map3DPixelTest, TheCourseBoxesStandAheadInTheirColour) {
    std::unique_ptr<Map3D> panel = create(std::string("useSkyBox = 0\n") + kWithoutFlightDisplay);
    panel->view.getPosition() = ChartPosition{11.35, 47.26};
    panel->view.getAltitude() = 1000.0;
    StraightCourse course;
    for (double north : {0.0, 6000.0}) {
        CourseElement c;
        c.position = Vector3df642ChartPosition(panel->view.getPosition(), irr::core::vector3d<double>(0, 0, north));
        c.altitude = 1000.0;
        course.courseList.push_back(c);
    }
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, {0, 1000, -300}, {0, 1000, 1000});
    camera->setFarValue(100000.0f);
    camera->setAspectRatio(float(kWidth) / float(kHeight));
    renderFrame([&] {
        scene->setActiveCamera(camera);
        scene->drawAll();
        panel->renderProcedure(&course);
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/map3d-boxes.png");
    const auto magenta = [](SColor c) { return c.getRed() > 120 && c.getBlue() > 120 && c.getGreen() < 60; };
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, magenta), 200) << "the box frames ahead";
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight / 2 - 40, magenta), 0) << "nothing far above the course";
    camera->remove();
}

// The setup list's preview: the committed picture stretched into the rectangle it is handed, nothing around it.
TEST_F(Map3DPixelTest, ThePreviewFillsItsRectangleAlone) {
    const SColor clear(255, 255, 0, 255);
    // Half the picture's 256 x 144, away from the frame's corner.
    const irr::core::rect<irr::s32> box(40, 30, 168, 102);
    renderFrame([&] { factory->renderPreview(box); }, clear);
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/map3d-preview.png");
    const auto sky = [](SColor c) { return c.getBlue() > c.getRed() + 40 && c.getBlue() > 120; };
    const auto grass = [](SColor c) { return c.getGreen() > c.getRed() + 30 && c.getGreen() > c.getBlue() + 30; };
    // The sky across the picture's top, the green foreground across its bottom (beside the tapes).
    EXPECT_EQ(countPixels(60, 31, 150, 36, sky), 90 * 5) << "sky at the top of the rectangle";
    EXPECT_EQ(countPixels(60, 97, 150, 101, grass), 90 * 4) << "the foreground at its bottom: scaled, not cut";
    const auto untouched = [&](SColor c) { return c == clear; };
    const int w = int(kWidth), h = int(kHeight);
    EXPECT_EQ(countPixels(0, 0, w, 30, untouched), w * 30) << "above";
    EXPECT_EQ(countPixels(0, 102, w, h, untouched), w * (h - 102)) << "below";
    EXPECT_EQ(countPixels(0, 30, 40, 102, untouched), 40 * 72) << "left";
    EXPECT_EQ(countPixels(168, 30, w, 102, untouched), (w - 168) * 72) << "right";
}

TEST_F(Map3DPixelTest, ALabelStandsInItsSkinnedBoxOnAStickDownToItsFoot) {
    std::unique_ptr<Map3D> panel = create(std::string("useSkyBox = 0\n") + kWithoutFlightDisplay);
    ASSERT_NE(panel->labelBackgroundTexture, nullptr) << "the skin's \"label3DBg\" box";
    // The program's own vertex-alpha and vertex-and-texture-colour materials in place of the fake host's numbers.
    if (!context->materialManager()) GTEST_SKIP() << "no shader materials on this device";
    const std::unique_ptr<Map3DHost> real = map3DHostOf(context);
    panel->labelSkin = std::make_unique<Map3DLabelSkin>(
        driver, context->panelEnvironment().getDrawer(), panel->roundLineTexture, panel->labelBackgroundTexture,
        real->materialType("VertexAlpha"), real->materialType("VertexAndTextureColor"));
    panel->view.setLabelPainter(panel->labelSkin.get());
    panel->view.getPosition() = ChartPosition{11.35, 47.26};
    panel->view.getAltitude() = 1000.0;
    // 1000 m up, looking level to the north at a label 3 km ahead, 900 m up on a stick from the ground.
    irr::scene::ICameraSceneNode* camera = panel->camera;
    camera->setPosition({0, 1000, 0});
    camera->setTarget({0, 1000, 1000});
    camera->setUpVector({0, 1, 0});
    camera->setAspectRatio(float(kWidth) / float(kHeight));
    camera->setFOV(1.22173f);
    irr::scene::ISceneManager* scene = device->getSceneManager();
    const ChartPosition at = Vector3df642ChartPosition(panel->view.getPosition(), irr::core::vector3d<double>(0, 0, 3000));
    SColor boxColor(0xffc00000);
    panel->view.renderLabel("LOWI", at, 900.0, 0.0, 0, true, nullptr, true, &boxColor, 3000.0);
    renderFrame([&] {
        scene->setActiveCamera(camera);
        camera->updateAbsolutePosition();
        camera->OnAnimate(0);
        camera->render();
        panel->view.drawLabels();
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/map3d-label.png");
    irr::scene::ISceneCollisionManager* projector = scene->getSceneCollisionManager();
    const irr::core::position2di head = projector->getScreenCoordinatesFrom3DPosition({0, 900, 3000}, camera, true);
    const irr::core::position2di foot = projector->getScreenCoordinatesFrom3DPosition({0, 0, 3000}, camera, true);
    ASSERT_TRUE(head.X > 20 && head.X < int(kWidth) - 20 && head.Y > 20 && foot.Y > head.Y + 20 && foot.Y < int(kHeight))
        << head.X << "," << head.Y << " / " << foot.Y;
    const auto red = [](SColor c) { return c.getRed() > 120 && c.getGreen() < 70 && c.getBlue() < 70; };
    // The stick: red in a narrow column between the box and the foot, on most of its rows.
    const int from = head.Y + 6, to = foot.Y - 2;
    int stickRows = 0;
    // A line one pixel wide with soft edges: a dimmer red than the box.
    const auto reddish = [](SColor c) { return c.getRed() > 50 && c.getGreen() < 30 && c.getBlue() < 30; };
    for (int y = from; y < to; ++y) stickRows += countPixels(head.X - 2, y, head.X + 3, y + 1, reddish) > 0 ? 1 : 0;
    EXPECT_GT(stickRows, (to - from) * 3 / 4) << "of " << to - from << " rows below the box";
    EXPECT_EQ(countPixels(head.X + 12, from + 10, head.X + 40, to, reddish), 0) << "nothing red beside the stick";
    // The box: a red field above the label's point, wider than the stick.
    const int boxRed = countPixels(head.X - 40, head.Y - 30, head.X + 40, head.Y + 4, red);
    EXPECT_GT(boxRed, 150) << "the skinned box in its colour";
}
