// The spinning image: its angle by the clock, the quad it turns, and that it
// leaves the drawer as it found it.
#include "gui/widgets/SpinningGUIImage.h"

#include "WidgetTestSupport.h"
#include "gui/draw/Drawer2DTestPeer.h"
#include "gui/widgets/AggregateGUIElement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

class SpinningImageTest : public WidgetTest {
protected:
    void TearDown() override {
        if (device) env->clear();  // images do not hold their textures
        WidgetTest::TearDown();
    }
    SpinningGUIImage* spinner(f64 frequency, video::ITexture* texture, bool keepAspect = true) {
        return adopt(new SpinningGUIImage(frequency, drawer, texture, env, 1.0f, keepAspect, -1,
                                          video::SColor(255, 255, 255, 255), nullptr, nullptr, R(0, 0, 1, 1)));
    }
    // A column whose one slot is 100 x 50 at (20, 30).
    void slot(IAggregatableGUIElement* e) {
        adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, false, {e}, {}, false, kStyleNeither, nullptr,
                                      nullptr, R(20, 30, 121, 81)));
    }
    // The turned quad's centre, side lengths and angle (degrees, mathematical sense on screen).
    struct Quad {
        f32 cx, cy, width, height, angle;
    };
    Quad lastQuad() {
        const auto& v = Drawer2DTestPeer::quadBuffer(*drawer).Vertices;
        EXPECT_EQ(v.size(), 4u);
        if (v.size() != 4) return {};
        Quad q;
        q.cx = (v[0].Pos.X + v[1].Pos.X + v[2].Pos.X + v[3].Pos.X) / 4;
        q.cy = (v[0].Pos.Y + v[1].Pos.Y + v[2].Pos.Y + v[3].Pos.Y) / 4;
        q.width = (v[1].Pos - v[0].Pos).getLength();
        q.height = (v[2].Pos - v[0].Pos).getLength();
        q.angle = static_cast<f32>(std::atan2(-(v[1].Pos.Y - v[0].Pos.Y), v[1].Pos.X - v[0].Pos.X) * 180.0 / M_PI);
        return q;
    }
    FakeTexture square{32, 32};
};

// Angles compared modulo a whole turn.
static f32 turnDifference(f32 a, f32 b) {
    f32 d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

TEST_F(SpinningImageTest, TheAngleFollowsTheClock) {
    SpinningGUIImage* s = spinner(0.5, &square);
    struct Case {
        f64 frequency, time, degrees;
    };
    const Case cases[] = {
        {0.5, 2.0, 360.0}, {0.5, 4.0, 720.0}, {0.5, 3.0, 540.0},  // whole turns agree; 3 s is half a turn on
        {-0.3, 1.0, -108.0}, {-0.3, 10.0, -1080.0}, {0.0, 5.0, 0.0}, {2.0, 0.125, 90.0},
    };
    for (const Case& c : cases) {
        s->setFrequency(c.frequency);
        TestClock::now() = c.time;
        EXPECT_NEAR(s->getAngle(), c.degrees, 1e-3) << c.frequency << " at " << c.time;
    }
    TestClock::now() = 2.0;
    s->setFrequency(0.5);
    const f32 at2 = s->getAngle();
    TestClock::now() = 4.0;
    EXPECT_NEAR(turnDifference(s->getAngle(), at2), 0.0f, 1e-3);
    TestClock::now() = 3.0;
    EXPECT_NEAR(std::fabs(turnDifference(s->getAngle(), at2)), 180.0f, 1e-3);
}

TEST_F(SpinningImageTest, ASquareTextureInAWideSlotTurnsAsACentredSquare) {
    SpinningGUIImage* s = spinner(0.25, &square);  // a quarter turn per second
    slot(s);
    TestClock::now() = 0.5;  // 45 degrees
    frame();
    EXPECT_EQ(s->getAbsolutePosition(), R(45, 30, 95, 80));  // the container fits it to its ratio
    Quad q = lastQuad();
    EXPECT_NEAR(q.width, 50.0f, 1e-3);
    EXPECT_NEAR(q.height, 50.0f, 1e-3);
    // Drawer coordinates start at the viewport's corner; the null driver keeps
    // the whole screen as its viewport, so they are screen coordinates here.
    EXPECT_NEAR(q.cx, 70.0f, 1e-3);
    EXPECT_NEAR(q.cy, 55.0f, 1e-3);
    EXPECT_NEAR(turnDifference(q.angle, 45.0f), 0.0f, 1e-2);

    TestClock::now() = 3.0;  // three quarter turns
    frame();
    q = lastQuad();
    EXPECT_NEAR(turnDifference(q.angle, 270.0f), 0.0f, 1e-2);
    EXPECT_NEAR(q.cx, 70.0f, 1e-3);

    // Not keeping the aspect, the whole slot turns.
    SpinningGUIImage* stretched = spinner(0.0, &square, false);
    slot(stretched);
    frame();
    q = lastQuad();
    EXPECT_NEAR(q.width, 100.0f, 1e-3);
    EXPECT_NEAR(q.height, 50.0f, 1e-3);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(drawer->getColor(i), video::SColor(255, 255, 255, 255));
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    EXPECT_EQ(m.TextureLayer[0].TextureWrapU, video::ETC_REPEAT);
}

TEST_F(SpinningImageTest, WithoutTextureNothingIsDrawnAndTheDrawerIsUntouched) {
    slot(spinner(1.0, nullptr));
    const video::SColor red(255, 255, 0, 0);
    drawer->setColor(red);
    drawer->setTextureWrap(video::ETC_MIRROR, video::ETC_MIRROR);
    Drawer2DTestPeer::quadBuffer(*drawer).Vertices.set_used(0);
    env->drawAll();
    EXPECT_EQ(Drawer2DTestPeer::quadBuffer(*drawer).Vertices.size(), 0u);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(drawer->getColor(i), red);
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    EXPECT_EQ(m.TextureLayer[0].TextureWrapU, video::ETC_MIRROR);
    EXPECT_EQ(m.TextureLayer[0].TextureWrapV, video::ETC_MIRROR);
}
