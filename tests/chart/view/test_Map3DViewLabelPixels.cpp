// The frame's labels drawn on a real OpenGL device (run under Xvfb): the
// camera stands at the own ship looking north; labels ahead appear over the
// screen centre with their box, farther ones first (nearer ones cover them),
// faded towards the end of the view range; a label behind the camera or on
// top of the own ship draws nothing.
#include "support/EngineFixtures.h"

#include "chart/view/Map3DView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using irr::video::SColor;

constexpr double kMetresPerDegree = 111120.0;

class Map3DLabelPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        camera = device->getSceneManager()->addCameraSceneNode(nullptr, {0, 500, 0}, {0, 500, 100});
        camera->setNearValue(1.0f);
        camera->setFarValue(60000.0f);
    }
    void use(Map3DView& map) {
        map.position = own;
        map.altitude = 500.0;
        map.setCamera(camera);
    }
    // metres north (negative: south) of the own ship, at its altitude.
    static ChartPosition north(double metres) { return {own.longitude, own.latitude + metres / kMetresPerDegree}; }
    void draw(Map3DView& map) {
        renderFrame([&] {
            device->getSceneManager()->drawAll();
            map.drawLabels();
        });
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
            saveFrame(std::string(folder) + "/map3d-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                      ".png");
    }
    int count(const std::function<bool(SColor)>& pred) const { return countPixels(0, 0, kWidth, kHeight, pred); }
    static std::function<bool(SColor)> like(SColor c, int tolerance = 12) {
        return [c, tolerance](SColor p) { return colorNear(p, c, tolerance); };
    }
    static std::function<bool(SColor)> lit() {
        return [](SColor p) { return p.getRed() + p.getGreen() + p.getBlue() > 30; };
    }

    static constexpr ChartPosition own{11.0, 47.0};
    irr::scene::ICameraSceneNode* camera = nullptr;
    SColor red{0xffff0000};
};

TEST_F(Map3DLabelPixelTest, TextAndBoxOverTheScreenCentreTheBoxInvertedWithoutItsColour) {
    Map3DView map(device);
    use(map);
    map.renderLabel("EDAA", north(1000), 500.0, 400.0, 0, false, &red, true, nullptr, 1000.0);
    draw(map);
    EXPECT_GT(count(like(SColor(0xffff0000))), 5) << "the red text";
    const int cyan = count(like(SColor(0xff00ffff)));
    EXPECT_GT(cyan, 50) << "the box: the text colour inverted";
    // The box sits over the centre column, its bottom edge near the centre row.
    EXPECT_TRUE(colorNear(pixel(kWidth / 2, kHeight / 2 - 4), SColor(0xff00ffff), 12) ||
                colorNear(pixel(kWidth / 2, kHeight / 2 - 4), SColor(0xffff0000), 12));
    EXPECT_EQ(countPixels(0, kHeight / 2 + 8, kWidth, kHeight, lit()), 0) << "nothing below the anchor";
}

TEST_F(Map3DLabelPixelTest, BehindTheCameraOrOnTheOwnShipNothingIsDrawn) {
    Map3DView map(device);
    use(map);
    map.renderLabel("behind", north(-1000), 500.0, 400.0, 0, true, &red, true, nullptr, 1000.0);
    map.renderLabel("here", {own.longitude, own.latitude + 0.5 / kMetresPerDegree}, 500.0, 400.0, 0, true, &red, true,
                    nullptr, 0.5);
    ASSERT_EQ(map.getLabels().size(), 2u);
    draw(map);
    EXPECT_EQ(count(lit()), 0);
}

TEST_F(Map3DLabelPixelTest, FadedTowardsTheEndOfTheViewRange) {
    // 950 m of a 1000 m range: the text at half, a box without colour at a quarter.
    Map3DView map(device, 1000.0);
    use(map);
    map.renderLabel("FADE", north(950), 500.0, 400.0, 0, false, &red, true, nullptr, 950.0);
    draw(map);
    EXPECT_GT(count(like(SColor(0xff003f3f), 6)), 50) << "the box at alpha 64";
    EXPECT_EQ(count(like(SColor(0xff00ffff), 40)), 0) << "no opaque box";
    EXPECT_EQ(count([](SColor p) { return p.getRed() > 160; }), 0) << "no opaque text";
    EXPECT_GT(count([](SColor p) { return p.getRed() > 90 && p.getGreen() < 70; }), 3) << "the half-faded text";

    map.clearLabels();
    map.renderLabel("GONE", north(1000), 500.0, 400.0, 0, false, &red, true, nullptr, 1000.0);
    draw(map);
    EXPECT_EQ(count(lit()), 0) << "at the view range the label is fully transparent";
}

TEST_F(Map3DLabelPixelTest, NearerLabelsCoverFartherOnes) {
    Map3DView map(device);
    use(map);
    SColor green(0xff00ff00), blue(0xff0000ff), white(0xffffffff);
    // Queued near first: the queue, not the call order, decides.
    map.renderLabel("WWWW", north(1000), 500.0, 400.0, 0, false, &white, true, &green, 1000.0);
    map.renderLabel("WWWW", north(2000), 500.0, 400.0, 0, false, &white, true, &blue, 2000.0);
    draw(map);
    EXPECT_GT(count(like(green)), 50);
    // The farther box stands 1 px higher: only its top edge shows.
    EXPECT_LT(count(like(blue)), count(like(green)) / 4);
}

TEST_F(Map3DLabelPixelTest, TheStickReachesDownToTheGroundPoint) {
    Map3DView map(device);
    use(map);
    SColor box(0xff00ff00);
    // Anchor at the own altitude, stick end 300 m lower: well below the screen centre.
    map.renderLabel("POLE", north(1000), 500.0, 200.0, 0, true, &red, false, &box, 1000.0);
    draw(map);
    EXPECT_GT(countPixels(kWidth / 2 - 3, kHeight / 2 + 10, kWidth / 2 + 4, kHeight, like(box)), 20);
    EXPECT_EQ(countPixels(0, 0, kWidth / 2 - 20, kHeight, like(box)), 0) << "a vertical stick";
}

class RecordingPainter : public Map3DLabelPainter {
public:
    void drawStick(const irr::core::vector2d<irr::s32>& t, const irr::core::vector2d<irr::s32>& b, int w,
                   SColor c) override {
        top = t;
        bottom = b;
        width = w;
        stickColor = c;
        ++sticks;
    }
    void drawBox(const irr::core::rect<irr::s32>& r, const irr::core::rect<irr::s32>& c, SColor col) override {
        box = r;
        clip = c;
        boxColor = col;
        ++boxes;
    }
    irr::core::vector2d<irr::s32> top, bottom;
    int width = 0, sticks = 0, boxes = 0;
    irr::core::rect<irr::s32> box, clip;
    SColor stickColor, boxColor;
};

TEST_F(Map3DLabelPixelTest, APainterGetsTheFadedInvertedBoxAndStickAndTheViewportComesBack) {
    Map3DView map(device, 1000.0);
    use(map);
    RecordingPainter painter;
    map.setLabelPainter(&painter);
    // 950 m of 1000 m: alpha 128 for the text, the inverted box faded twice to 64.
    map.renderLabel("FADE", north(950), 500.0, 400.0, 0, true, &red, true, nullptr, 950.0);
    const irr::core::recti viewport(40, 30, kWidth - 40, kHeight - 30);
    renderFrame([&] {
        device->getSceneManager()->drawAll();
        device->getVideoDriver()->setViewPort(viewport);
        map.drawLabels();
        EXPECT_EQ(device->getVideoDriver()->getViewPort(), viewport);
    });
    ASSERT_EQ(painter.boxes, 1);
    ASSERT_EQ(painter.sticks, 1);
    EXPECT_EQ(painter.boxColor, SColor(64, 0, 255, 255));
    EXPECT_EQ(painter.stickColor, painter.boxColor);
    EXPECT_EQ(painter.width, int(0.0044271499999999995 * map.screenDiagonalScale + 0.5));
    EXPECT_EQ(painter.clip, viewport) << "the box is clipped to the view's viewport";
    // The box is centred on the anchor in screen coordinates (viewport corner added).
    EXPECT_NEAR(painter.box.getCenter().X, viewport.UpperLeftCorner.X + viewport.getWidth() / 2, 2);
    EXPECT_GT(painter.bottom.Y, painter.top.Y) << "the stick runs down to the ground point";
}

} // namespace
