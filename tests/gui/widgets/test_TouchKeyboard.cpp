#include "gui/widgets/TouchKeyboard.h"

#include "TextInputTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace irr;
using Rect = core::rect<int>;
using text_input_test::SteppedKeyClock;

namespace {

// Four rows, the third empty; the last row holds a wide Space and the keys that
// edit rather than type.
KeyboardDefinition testDefinition() {
    KeyboardDefinition d;
    d.columns = 10;
    d.sideMargin = 0.5;
    d.editTypes = {-3, -6};
    const wchar_t* digits = L"1234567890";
    const wchar_t* shifted = L"!@#$/^&*()";
    d.rows.resize(4);
    for (int i = 0; i < 10; ++i) {
        d.rows[0].push_back({digits[i], shifted[i], static_cast<EKEY_CODE>(KEY_KEY_0 + (i + 1) % 10), 1.0, ""});
    }
    for (wchar_t c : std::wstring(L"qwertyuiop")) {
        d.rows[1].push_back({c, static_cast<wchar_t>(c - 32), static_cast<EKEY_CODE>(c - 32), 1.0, ""});
    }
    d.rows[3] = {{0, 0, KEY_SHIFT, 1.0, ""},         {L'a', L'A', KEY_KEY_A, 1.0, ""}, {L' ', L' ', KEY_SPACE, 3.0, ""},
                 {1, 1, KEY_RETURN, 1.0, ""},        {8, 8, KEY_BACK, 1.0, ""},         {0, 0, KEY_LEFT, 1.0, ""},
                 {0, 0, KEY_RIGHT, 1.0, ""}};
    return d;
}

enum Key { kShift, kA, kSpace, kEnter, kBack, kLeft, kRight };

}  // namespace

class TouchKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { open(1000, 800, 60); }
    void TearDown() override { close(); }

    void open(u32 width, u32 height, int buttonHeight) {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.WindowSize = core::dimension2d<u32>(width, height);
        p.LoggingLevel = ELL_NONE;
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        device->setEventReceiver(&posted);
        context = std::make_unique<dialog_test::TestAppContext>(device, 100, buttonHeight, QUARVEN_SOURCE_DIR);
        keyboard = std::make_unique<TouchKeyboard>(context.get(), video::SColor(255, 255, 255, 255), testDefinition());
    }
    void close() {
        keyboard.reset();
        context.reset();
        if (device) {
            device->setEventReceiver(nullptr);
            device->closeDevice();
            device->drop();
            device = nullptr;
        }
    }

    const TouchKey& key(size_t row, size_t index) const {
        return *std::next(keyboard->getRows()[row].begin(), static_cast<long>(index));
    }
    bool mouse(EMOUSE_INPUT_EVENT type, core::position2d<s32> p, u32 buttons) {
        return keyboard->processEvent(mouseEvent(type, p.X, p.Y, buttons));
    }
    bool press(const TouchKey& k) { return mouse(EMIE_LMOUSE_PRESSED_DOWN, k.getRectangle().getCenter(), EMBSM_LEFT); }
    bool release(const TouchKey& k) { return mouse(EMIE_LMOUSE_LEFT_UP, k.getRectangle().getCenter(), 0); }
    void tap(const TouchKey& k) {
        press(k);
        release(k);
        keyboard->render();  // the next frame shows the shift state
    }
    // The posted key events as "+c" (press) and "-c" (release); Backspace is "B".
    std::string typed() const {
        std::string out;
        for (const SEvent::SKeyInput& k : posted.keys()) {
            out += k.PressedDown ? '+' : '-';
            out += k.Key == KEY_BACK ? 'B' : k.Char >= 32 ? static_cast<char>(k.Char) : '?';
        }
        return out;
    }

    SteppedKeyClock clock;
    IrrlichtDevice* device = nullptr;
    dialog_test::RecordingReceiver posted;
    std::unique_ptr<dialog_test::TestAppContext> context;
    std::unique_ptr<TouchKeyboard> keyboard;
};

// The unit is W / (C + 2 M) = 1000 / 11; keys are rounded at both edges from
// unrounded running positions, so widths alternate between 91 and 90.
TEST_F(TouchKeyboardTest, LayoutFromDefinitionAndScreenSize) {
    struct Case {
        u32 width, height;
        int buttonHeight;
        int top;
        Rect firstKey, space, right;
        u32 labelW, labelH;
        double margin;
    };
    const Case cases[] = {
        // 1.5 B = 90 is below 0.5 H / R = 100.
        {1000, 800, 60, 440, Rect(45, 440, 136, 530), Rect(227, 710, 500, 800), Rect(773, 710, 864, 800), 68, 67,
         45.4545},
        // Short screen: the rows take exactly half the height (37.5 each).
        {1000, 300, 60, 150, Rect(45, 150, 136, 188), Rect(227, 263, 500, 300), Rect(773, 263, 864, 300), 68, 28,
         45.4545},
        // Portrait, odd sizes: unit 54.636..., height 1.5 x 33 = 49.5.
        {601, 999, 33, 801, Rect(27, 801, 82, 851), Rect(137, 950, 301, 999), Rect(464, 950, 519, 999), 40, 37,
         27.3182},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        close();
        open(c.width, c.height, c.buttonHeight);
        ASSERT_EQ(keyboard->getRows().size(), 4u);
        EXPECT_EQ(keyboard->getTop(), c.top);
        EXPECT_EQ(key(0, 0).getRectangle(), c.firstKey);
        EXPECT_EQ(key(3, kSpace).getRectangle(), c.space);
        EXPECT_EQ(key(3, kRight).getRectangle(), c.right);
        EXPECT_EQ(keyboard->getLabelSize(), core::dimension2d<u32>(c.labelW, c.labelH));
        EXPECT_NEAR(keyboard->getSideMarginPixels(), c.margin, 1e-3);
        EXPECT_TRUE(keyboard->getRows()[2].empty());
        // Keys of a row follow each other without gaps or overlaps.
        for (const auto& row : keyboard->getRows()) {
            for (auto it = row.begin(); it != row.end() && std::next(it) != row.end(); ++it) {
                EXPECT_EQ(it->getRectangle().LowerRightCorner.X, std::next(it)->getRectangle().UpperLeftCorner.X);
            }
        }
    }
    EXPECT_EQ(key(0, 9).getRectangle(), Rect(519, 801, 574, 851));
    EXPECT_EQ(key(1, 0).getRectangle(), Rect(27, 851, 82, 900));  // 850.5 and 900 rounded
}

// The keys lie over gauges, the map and the dialog's own text: a see-through
// key mixed both layers' glyphs, and the demo set-up's missing colour keys
// (colour 0, alpha 0) drew no keys at all. The pilot's colour is kept; only
// its alpha is raised to what reads over any background.
TEST_F(TouchKeyboardTest, KeysAreFilledOpaqueEnoughWhateverTheColoursAlpha) {
    const struct {
        video::SColor set, filled;
    } cases[] = {
        {video::SColor(0, 0, 0, 0), video::SColor(TouchKeyboard::kLeastKeyAlpha, 0, 0, 0)},
        {video::SColor(160, 0, 255, 0), video::SColor(TouchKeyboard::kLeastKeyAlpha, 0, 255, 0)},
        {video::SColor(255, 200, 200, 200), video::SColor(255, 200, 200, 200)},
        {video::SColor(240, 10, 20, 30), video::SColor(240, 10, 20, 30)},
    };
    for (const auto& c : cases) {
        keyboard->setColor(c.set);
        EXPECT_EQ(keyboard->getColor(), c.set) << "the pilot's colour stays as set";
        EXPECT_EQ(keyboard->getKeyColor(), c.filled) << c.set.color;
    }
    EXPECT_GE(TouchKeyboard::kLeastKeyAlpha, 230u) << "at most a tenth of the background shows through";
}

TEST_F(TouchKeyboardTest, KeysCarryTheirDefinitions) {
    EXPECT_EQ(key(0, 4).getEvent().Char, L'5');
    EXPECT_EQ(key(0, 4).getEvent().Key, KEY_KEY_5);
    EXPECT_EQ(key(3, kBack).getEvent().Char, 8);
    EXPECT_EQ(key(3, kBack).getEvent().Key, KEY_BACK);
    EXPECT_TRUE(keyboard->isPreferredInput(-3));
    EXPECT_TRUE(keyboard->isPreferredInput(-6));
    EXPECT_FALSE(keyboard->isPreferredInput(-1));
    EXPECT_FALSE(keyboard->isShiftOn());
}

TEST_F(TouchKeyboardTest, TapPostsPressThenRelease) {
    tap(key(0, 0));
    tap(key(1, 2));
    EXPECT_EQ(typed(), "+1-1+e-e");
    EXPECT_EQ(posted.keys()[0].Key, KEY_KEY_1);
    EXPECT_FALSE(posted.keys()[0].Control);
}

TEST_F(TouchKeyboardTest, SlidingToAnotherKeyReleasesTheFirstAndPressesNothing) {
    press(key(1, 0));
    mouse(EMIE_MOUSE_MOVED, key(1, 1).getRectangle().getCenter(), EMBSM_LEFT);
    EXPECT_EQ(typed(), "+q-q");
    release(key(1, 1));
    EXPECT_EQ(typed(), "+q-q-w") << "the lift on the second key is its release only";
}

TEST_F(TouchKeyboardTest, TouchesAboveTheKeysPassAndTouchesOnThemAreConsumed) {
    const s32 top = keyboard->getTop();
    EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN, core::position2d<s32>(500, top - 1), EMBSM_LEFT));
    EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP, core::position2d<s32>(10, top), 0)) << "the side margin";
    EXPECT_FALSE(mouse(EMIE_LMOUSE_PRESSED_DOWN, core::position2d<s32>(500, 650), EMBSM_LEFT)) << "the empty row";
    EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP, core::position2d<s32>(990, 790), 0)) << "right of the last key";
    EXPECT_TRUE(keyboard->processEvent(keyEvent(KEY_KEY_X, L'x', true)));
    EXPECT_TRUE(posted.keys().empty());
}

TEST_F(TouchKeyboardTest, ShiftActsOnTheNextKeyOnly) {
    tap(key(3, kShift));
    EXPECT_TRUE(keyboard->isShiftOn());
    EXPECT_EQ(key(1, 0).getEvent().Char, L'Q');
    EXPECT_EQ(key(0, 4).getEvent().Char, L'/');
    tap(key(0, 4));
    EXPECT_FALSE(keyboard->isShiftOn());
    tap(key(0, 4));
    EXPECT_EQ(typed(), "+?-?+/-/+5-5");  // Shift itself types nothing
    EXPECT_TRUE(posted.keys()[2].Shift);

    tap(key(3, kShift));
    tap(key(3, kShift));
    EXPECT_FALSE(keyboard->isShiftOn()) << "a second Shift takes it back";
    tap(key(3, kA));
    EXPECT_EQ(typed().substr(typed().size() - 4), "+a-a");
}

// A press on a key while another is still held (a second finger): the first is
// released, and what it typed is taken back before the second types, unless the
// second only edits.
TEST_F(TouchKeyboardTest, PressWhileAnotherKeyIsHeldTakesBackTheFirstCharacter) {
    struct Case {
        Key second;
        const char* expected;
    };
    const Case cases[] = {
        {kA, "+q-q+B-B+a"},     {kSpace, "+q-q+B-B+ "},  {kShift, "+q-q+?"}, {kEnter, "+q-q+?"},
        {kBack, "+q-q+B"},      {kLeft, "+q-q+?"},       {kRight, "+q-q+?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        keyboard->OnSelect();
        posted.events.clear();
        press(key(1, 0));
        press(key(3, c.second));
        EXPECT_EQ(typed(), c.expected);
        release(key(3, c.second));
    }
}

TEST_F(TouchKeyboardTest, HeldKeyRepeatsItsPress) {
    press(key(3, kA));
    for (int frame = 0; frame < 200; ++frame) {  // 2 s
        clock.advance(0.01);
        keyboard->render();
    }
    // The press, then repeats at about 0.77, 1.15, 1.38, then every 0.1 s or so.
    const std::string out = typed();
    EXPECT_EQ(out.find('B'), std::string::npos);
    EXPECT_GE(out.size() / 2, 8u);
    EXPECT_LE(out.size() / 2, 11u);
    EXPECT_EQ(out.find('-'), std::string::npos);
}

TEST_F(TouchKeyboardTest, HidingOrShowingForgetsHeldKeys) {
    for (bool hide : {true, false}) {
        press(key(3, kA));
        hide ? keyboard->OnDeSelect() : keyboard->OnSelect();
        EXPECT_FALSE(key(3, kA).isPressed());
        posted.events.clear();
        for (int frame = 0; frame < 200; ++frame) {
            clock.advance(0.01);
            keyboard->render();
        }
        EXPECT_TRUE(posted.keys().empty()) << (hide ? "OnDeSelect" : "OnSelect");
    }
}
