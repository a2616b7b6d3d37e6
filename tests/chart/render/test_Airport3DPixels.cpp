// The airport in the 3D view drawn by OpenGL into a render target (run under
// Xvfb): a scene camera at the own position looking north at an airport with
// two runways; pixels are probed where the thresholds project.
#include "RendererTestSupport.h"
#include "AirportFixtures.h"

#include "chart/render/AirportRenderer.h"
#include "chart/view/Map3DView.h"
#include "util/mathUtils.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneCollisionManager.h>
#include <ISceneManager.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using irr::video::SColor;

class Airport3DPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fakes = std::make_unique<rendertest::LookFakes>(device);
        renderer = std::make_unique<AirportRenderer>(fakes->look);
        view = std::make_unique<Map3DView>(device, 25000.0);
        view->position = {11.0, 47.0};
        view->altitude = kEye;
        scene = device->getSceneManager();
        camera = scene->addCameraSceneNode(nullptr, {0, float(kEye), 0}, {0, 0, 2500});
        camera->setAspectRatio(float(kWidth) / float(kHeight));
        camera->setFarValue(30000.0f);
    }
    void TearDown() override {
        renderer.reset();
        view.reset();
        fakes.reset();
        GLDeviceTest::TearDown();
    }
    static double north(double metres) { return 47.0 + metres / 111194.94; }
    static double east(double metres) { return 11.0 + metres / (111194.94 * std::cos(47.0 * M_PI / 180.0)); }
    // The screen pixel of a chart position at the airport's elevation.
    irr::core::vector2d<int> project(const ChartPosition& p, double height) {
        irr::core::vector3d<double> v = ChartPosition2Vector3df64(view->position, p, height, 10000.0);
        return scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            {float(v.X), float(v.Y), float(v.Z)}, camera);
    }
    void draw(AirportElement& a) {
        renderFrame(
            [&] {
                camera->OnAnimate(0);
                camera->render();  // the view and projection of this frame
                renderer->render3D(&a, view.get(), 5);
            },
            kSky);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/airport-3d.png");
    }
    bool isSky(SColor c) const {
        return std::abs(int(c.getRed()) - int(kSky.getRed())) < 20 && std::abs(int(c.getBlue()) - int(kSky.getBlue())) < 20;
    }

    static constexpr double kEye = 60.0;  // metres; the airport lies at 0 ft
    const SColor kSky{0xff6090d0};
    std::unique_ptr<rendertest::LookFakes> fakes;
    std::unique_ptr<AirportRenderer> renderer;
    std::unique_ptr<Map3DView> view;
    irr::scene::ISceneManager* scene = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
};

TEST_F(Airport3DPixelTest, RunwaysLieWhereTheThresholdsProjectWithTheirNumbers) {
    ASSERT_NE(renderer->getAirportNode(), nullptr);
    // A runway straight north from 150 m ahead (number 0 from its bearing) and
    // one west to east across the view 450 m ahead with its designator "09".
    Runway north36 = rendertest::runwayBetween(Runway::SOLID, {east(-60), north(150)}, {east(-60), north(1350)});
    north36.width = 150;
    Runway cross = rendertest::runwayBetween(Runway::SOLID, {east(0), north(450)}, {east(350), north(450)});
    cross.name0 = "09";
    cross.width = 150;
    auto a = rendertest::airport({north36, cross});
    a->position = {11.0, north(2000)};
    a->elevation = 0;
    draw(*a);
    EXPECT_FALSE(renderer->getAirportNode()->isVisible());
    ASSERT_NE(renderer->getRunwayNumberTexture(9), nullptr);
    EXPECT_EQ(renderer->getAirportNode()->getMesh()->getMeshBuffer(0)->getMaterial().getTexture(0),
              renderer->getRunwayNumberTexture(9)) << "the number of the runway drawn last";

    for (const Runway& r : a->runways) {
        irr::core::vector2d<int> p0 = project(r.threshold0, 0.0), p1 = project(r.threshold1, 0.0);
        ASSERT_TRUE(p0.X > 0 && p0.X < int(kWidth) && p0.Y > 0 && p0.Y < int(kHeight)) << p0.X << "," << p0.Y;
        // Along the runway its surface is drawn (the texture's clamped edge:
        // black); the number, white, lies in the first eighth from end 0.
        int ground = 0;
        for (double f = 0.02; f < 0.98; f += 0.02)
            ground += isSky(pixel(int(p0.X + f * (p1.X - p0.X)), int(p0.Y + f * (p1.Y - p0.Y)))) ? 0 : 1;
        auto white = [](SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
        // Half-way through the first eighth, on the ground.
        ChartPosition inNumber{r.threshold0.longitude + (r.threshold1.longitude - r.threshold0.longitude) / 16.0,
                               r.threshold0.latitude + (r.threshold1.latitude - r.threshold0.latitude) / 16.0};
        irr::core::vector2d<int> number = project(inNumber, 0.0);
        int numberWhite = countPixels(std::max(0, number.X - 8), std::max(0, number.Y - 4), std::min<int>(kWidth, number.X + 9),
                                  std::min<int>(kHeight, number.Y + 5),
                                  white);
        int farWhite = countPixels(std::max(0, p1.X - 8), std::max(0, p1.Y - 4), std::min<int>(kWidth, p1.X + 9),
                                     std::min<int>(kHeight, p1.Y + 5),
                                     white);
        EXPECT_GT(ground, 40) << "runway " << r.name0 << " drawn along its axis";
        SColor middle = pixel((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2);
        EXPECT_LT(middle.getRed() + middle.getGreen() + middle.getBlue(), 60u) << "dark surface mid-runway";
        EXPECT_GT(numberWhite, 0) << "runway " << r.name0 << " shows its number at end 0";
        EXPECT_EQ(farWhite, 0) << "runway " << r.name0 << " has no number at end 1";
    }
    // Beside the runways only sky and nothing of the model.
    EXPECT_TRUE(isSky(pixel(5, 5)));
    // The label waits in the queue for the view's label pass.
    EXPECT_EQ(view->getLabels().size(), 1u);
}

} // namespace
