#include "gui/widgets/TouchKey.h"

#include "TextInputTestSupport.h"
#include "gui/draw/FontTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace irr;
using text_input_test::SteppedKeyClock;

namespace {

SEvent::SMouseInput mouseAt(EMOUSE_INPUT_EVENT kind, s32 x, s32 y, bool leftHeld) {
    SEvent::SMouseInput m{};
    m.Event = kind;
    m.X = x;
    m.Y = y;
    m.ButtonStates = leftHeld ? EMBSM_LEFT : 0;
    return m;
}

}  // namespace

// A key at (100, 50)-(150, 100) on a null device; the widget clock is stepped by hand.
class OnScreenKeyTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        context = std::make_unique<dialog_test::TestAppContext>(device, 40, 40, QUARVEN_SOURCE_DIR);
        key = std::make_unique<TouchKey>(context.get(), L'5', L'/', KEY_KEY_5, core::rect<int>(100, 50, 150, 100),
                                         nullptr);
    }

    bool mouse(EMOUSE_INPUT_EVENT kind, s32 x, s32 y, bool held, bool* inside = nullptr) {
        return key->processMouseEvent(mouseAt(kind, x, y, held), inside);
    }

    SteppedKeyClock clock;
    std::unique_ptr<dialog_test::TestAppContext> context;
    std::unique_ptr<TouchKey> key;
};

TEST_F(OnScreenKeyTest, PressAndReleaseInsideReportTheKeyAndMovesDoNot) {
    bool inside = false;
    EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN, 120, 70, true, &inside));
    EXPECT_TRUE(inside);
    EXPECT_TRUE(key->isPressed());
    EXPECT_TRUE(key->getEvent().PressedDown);
    EXPECT_EQ(key->getEvent().Char, L'5');
    EXPECT_EQ(key->getEvent().Key, KEY_KEY_5);
    EXPECT_FALSE(key->getEvent().Control);

    EXPECT_FALSE(mouse(EMIE_MOUSE_MOVED, 130, 80, true, &inside));
    EXPECT_TRUE(key->isPressed());
    EXPECT_TRUE(mouse(EMIE_LMOUSE_LEFT_UP, 130, 80, false, &inside));
    EXPECT_FALSE(key->isPressed());
    EXPECT_FALSE(key->mousePressedDownOutside());
}

TEST_F(OnScreenKeyTest, EdgesBelongToTheKeyOnlyAtTheTopLeft) {
    struct Case {
        s32 x, y;
        bool inside;
    };
    for (const Case& c : {Case{100, 50, true}, Case{149, 99, true}, Case{150, 70, false}, Case{120, 100, false},
                          Case{99, 70, false}, Case{120, 49, false}}) {
        key->reset();
        bool inside = !c.inside;
        EXPECT_EQ(mouse(EMIE_LMOUSE_PRESSED_DOWN, c.x, c.y, true, &inside), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(inside, c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(OnScreenKeyTest, SlidingOffAPressedKeyReleasesItOnce) {
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 120, 70, true);
    bool inside = true;
    EXPECT_TRUE(mouse(EMIE_MOUSE_MOVED, 200, 70, true, &inside));  // the release of the slide
    EXPECT_FALSE(inside);
    EXPECT_FALSE(key->isPressed());
    EXPECT_TRUE(key->mousePressedDownOutside());
    EXPECT_FALSE(mouse(EMIE_MOUSE_MOVED, 210, 70, true));
    EXPECT_FALSE(mouse(EMIE_MOUSE_MOVED, 120, 70, true));  // back on the key: not pressed again
    EXPECT_FALSE(key->isPressed());
    EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP, 300, 70, false));
    EXPECT_FALSE(key->mousePressedDownOutside());
}

TEST_F(OnScreenKeyTest, ResetForgetsPressAndOutsideFlag) {
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 300, 70, true);
    EXPECT_TRUE(key->mousePressedDownOutside());
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 120, 70, true);
    key->reset();
    EXPECT_FALSE(key->isPressed());
    EXPECT_FALSE(key->mousePressedDownOutside());
    clock.advance(5.0);
    EXPECT_FALSE(key->render(nullptr, true, video::SColor(255, 255, 255, 255)));
}

TEST_F(OnScreenKeyTest, RectangleAndOverrideTextureCanBeReplaced) {
    EXPECT_EQ(key->getOverrideTexture(), nullptr);
    SizedTexture picture(32, 16);
    key->setOverrideTexture(&picture);
    EXPECT_EQ(key->getOverrideTexture(), &picture);
    key->setRectangle(core::rect<int>(0, 0, 10, 10));
    EXPECT_EQ(key->getRectangle(), core::rect<int>(0, 0, 10, 10));
    EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN, 5, 5, true));
    key->setOverrideTexture(nullptr);
    EXPECT_EQ(key->getOverrideTexture(), nullptr);
}

// Frames every 10 ms while the key is held: the seconds after the press at
// which a repeat is due.
TEST_F(OnScreenKeyTest, HeldKeyRepeatsAfterAboutThreeQuartersOfASecondThenFasterUpToTenTimesASecond) {
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 120, 70, true);
    std::vector<double> repeats;
    for (int frame = 1; frame <= 300; ++frame) {
        clock.advance(0.01);
        if (key->render(nullptr, true, video::SColor(255, 200, 200, 200))) repeats.push_back(frame * 0.01);
    }
    ASSERT_GE(repeats.size(), 10u);
    // Nothing during the slowest interval's first stretch; the first repeat where
    // the falling interval meets the time held (1.45 / 1.9 s).
    EXPECT_NEAR(repeats[0], 0.77, 0.011);
    for (size_t i = 1; i < repeats.size(); ++i) {
        const double gap = repeats[i] - repeats[i - 1];
        EXPECT_GE(gap, 0.1 - 1e-9) << "repeat " << i;
        if (i >= 2) {
            EXPECT_LE(gap, repeats[i - 1] - repeats[i - 2] + 1e-9) << "the gaps never grow";
        }
        if (repeats[i - 1] >= 1.5) {
            EXPECT_NEAR(gap, 0.1, 0.011) << "at " << repeats[i];
        }
    }
    // Between 1.5 s and 3.0 s: ten a second.
    const auto late = std::count_if(repeats.begin(), repeats.end(), [](double t) { return t > 1.5 + 1e-9; });
    EXPECT_NEAR(static_cast<double>(late), 15.0, 1.0);

    mouse(EMIE_LMOUSE_LEFT_UP, 120, 70, false);
    clock.advance(2.0);
    EXPECT_FALSE(key->render(nullptr, true, video::SColor(255, 200, 200, 200)));
}
