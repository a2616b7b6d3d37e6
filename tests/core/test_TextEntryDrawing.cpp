// Pixel probes of the on-screen keyboards under Xvfb: where the built-in
// layouts lie, pressed keys, the keypad's margin bands, the preview band, key
// pictures and the small shifted labels. Frames are written to the temporary
// folder ("quarven-keyboard-*.png") for a look by eye.
#include "TextEntryDrawingFixture.h"
#include "core/Context.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/TouchKeyboard.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <iterator>
#include <string>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

const video::SColor kWhite(255, 255, 255, 255);
const video::SColor kBlack(255, 0, 0, 0);
const video::SColor kBand(255, 200, 200, 200);  // white at alpha 200 over black

bool isDark(video::SColor c) { return c.getRed() < 100 && c.getGreen() < 100 && c.getBlue() < 100; }

std::string framePath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("quarven-keyboard-" + name + ".png")).string();
}

}  // namespace

class KeyboardDrawingTest : public TextEntryDrawingTest {
protected:
    void TearDown() override {
        keyboard.reset();
        keyBoardDefs[1].sideMargin = savedMargin;
        TextEntryDrawingTest::TearDown();
    }

    // The built-in layout for a screen of the given size (drawn into the
    // top-left part of the frame when smaller than it).
    void build(size_t index, u32 width, u32 height, double keypadMargin = 2.0) {
        driver->OnResize(core::dimension2d<u32>(width, height));
        keyBoardDefs[1].sideMargin = keypadMargin;
        keyboard = std::make_unique<TouchKeyboard>(context.get(), kWhite, keyBoardDefs[index]);
    }
    void draw(const std::string& name) {
        renderFrame([this] { keyboard->render(); });
        saveFrame(framePath(name));
    }
    const TouchKey& key(size_t row, size_t index) const {
        return *std::next(keyboard->getRows()[row].begin(), static_cast<long>(index));
    }
    int darkPixels(const Rect& r) const {
        return countPixels(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y, isDark);
    }
    // A point just inside the key's outline, away from its labels.
    video::SColor keyFill(const TouchKey& k) const {
        const Rect& r = k.getRectangle();
        return pixel(r.UpperLeftCorner.X + 3, r.LowerRightCorner.Y - 3);
    }

    std::unique_ptr<TouchKeyboard> keyboard;
    double savedMargin = keyBoardDefs[1].sideMargin;
};

TEST_F(KeyboardDrawingTest, BothLayoutsFillTheBottomInLandscapeAndPortrait) {
    struct Case {
        const char* name;
        size_t index;
        u32 width, height;
        double margin;
        int top;
        int left, right;  // the keys' horizontal extent
    };
    const Case cases[] = {
        {"text-landscape", 0, 320, 240, 0.0, 120, 0, 320},
        {"text-portrait", 0, 180, 240, 0.0, 120, 0, 180},
        {"keypad-landscape", 1, 320, 240, 2.0, 120, 80, 240},
        {"keypad-portrait", 1, 180, 240, 1.0, 120, 30, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.index, c.width, c.height, c.margin);
        ASSERT_EQ(keyboard->getTop(), c.top);
        draw(c.name);
        for (const auto& row : keyboard->getRows()) {
            for (const TouchKey& k : row) EXPECT_TRUE(colorNear(keyFill(k), kWhite, 12)) << "key at " << k.getRectangle().UpperLeftCorner.X;
        }
        // Nothing above the keys (no box has the focus, so no preview band).
        EXPECT_EQ(countPixels(0, 0, c.width, c.top, [](video::SColor p) { return !colorNear(p, kBlack, 4); }), 0);
        // The outline: half the key colour, one pixel inside the key.
        EXPECT_TRUE(colorNear(pixel(c.left + 1, c.top + 10), video::SColor(255, 127, 127, 127), 12));
        EXPECT_TRUE(colorNear(pixel(c.right - 1, c.top + 10), video::SColor(255, 127, 127, 127), 12));
    }
}

TEST_F(KeyboardDrawingTest, PressedKeyIsDarkerThanItsNeighbours) {
    build(0, 320, 240);
    const TouchKey& w = key(1, 1);
    const core::position2d<s32> c = w.getRectangle().getCenter();
    SEvent press{};
    press.EventType = EET_MOUSE_INPUT_EVENT;
    press.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
    press.MouseInput.X = c.X;
    press.MouseInput.Y = c.Y;
    press.MouseInput.ButtonStates = EMBSM_LEFT;
    EXPECT_FALSE(keyboard->processEvent(press));
    draw("pressed");
    EXPECT_TRUE(colorNear(keyFill(w), video::SColor(255, 191, 191, 191), 6));
    EXPECT_TRUE(colorNear(keyFill(key(1, 0)), kWhite, 6));
    EXPECT_TRUE(colorNear(keyFill(key(1, 2)), kWhite, 6));
    EXPECT_TRUE(colorNear(keyFill(key(0, 1)), kWhite, 6));
}

TEST_F(KeyboardDrawingTest, KeypadMarginsAreFilledWithTheBandColour) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        portrait ? build(1, 180, 240, 1.0) : build(1, 320, 240, 2.0);
        draw(portrait ? "keypad-margins-portrait" : "keypad-margins");
        const int margin = portrait ? 30 : 80;
        const int width = portrait ? 180 : 320;
        EXPECT_TRUE(colorNear(pixel(margin / 2, 200), kBand, 6));
        EXPECT_TRUE(colorNear(pixel(margin - 1, 125), kBand, 6));
        EXPECT_TRUE(colorNear(pixel(width - margin / 2, 200), kBand, 6));
        EXPECT_TRUE(colorNear(pixel(width - margin, 230), kBand, 6));
        EXPECT_TRUE(colorNear(pixel(margin / 2, 110), kBlack, 4)) << "not above the keys";
    }
    build(0, 320, 240);  // the text keyboard has no margin
    draw("text-no-margin");
    EXPECT_FALSE(colorNear(pixel(2, 200), kBand, 6));
}

TEST_F(KeyboardDrawingTest, PreviewBandShowsTheFocusedBoxTextExceptForPasswordsAndMultiLineBoxes) {
    build(0, 320, 240);
    gui::IGUIEditBox* box = env->addEditBox(L"EDDF", Rect(10, 10, 200, 40), true, nullptr, STRING_EDIT);
    env->setFocus(box);
    draw("preview");
    const int top = keyboard->getTop();
    EXPECT_TRUE(colorNear(pixel(3, top - 2), kBand, 6));
    EXPECT_TRUE(colorNear(pixel(316, top - 2), kBand, 6));
    EXPECT_TRUE(colorNear(pixel(3, top - 7), kBand, 6));
    // The text, black, in the middle of the band; the band is a little taller than an "O".
    int bandTop = top - 1;
    while (bandTop > 0 && !colorNear(pixel(3, bandTop - 1), kBlack, 4)) --bandTop;
    EXPECT_GE(top - bandTop, 10);
    EXPECT_LE(top - bandTop, 30);
    EXPECT_GT(darkPixels(Rect(120, bandTop, 200, top)), 15);
    EXPECT_EQ(darkPixels(Rect(0, bandTop, 100, top)), 0);

    box->setID(MULTILINE_STRING_EDIT);
    draw("preview-multiline");
    EXPECT_TRUE(colorNear(pixel(3, top - 2), kBlack, 4));
    box->setID(STRING_EDIT);
    box->setPasswordBox(true);
    draw("preview-password");
    EXPECT_TRUE(colorNear(pixel(3, top - 2), kBlack, 4));
    EXPECT_EQ(darkPixels(Rect(0, 0, 320, top)), 320 * top) << "the password is never shown";
}

TEST_F(KeyboardDrawingTest, TexturedKeysShowTheirPictures) {
    build(0, 320, 240);
    draw("pictures");
    for (size_t i = 0; i < 6; ++i) {
        const TouchKey& k = key(4, i);
        ASSERT_NE(k.getOverrideTexture(), nullptr) << i;
        EXPECT_GE(darkPixels(k.getRectangle()), 6) << "picture of key " << i;
    }
    // Without its picture the key has no label at all: no dark pixels.
    for (auto& k : const_cast<std::list<TouchKey>&>(keyboard->getRows()[4])) k.setOverrideTexture(nullptr);
    draw("no-pictures");
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(darkPixels(key(4, i).getRectangle()), 0) << i;
}

TEST_F(KeyboardDrawingTest, DigitKeysShowTheirShiftedCharacterSmallInTheUpperLeftQuarter) {
    build(0, 320, 240);
    draw("shifted-labels");
    // A strip along the key's top left, above the lower-case letters of the
    // centred labels and left of their ascenders.
    auto corner = [](const TouchKey& k) {
        const Rect& r = k.getRectangle();
        return Rect(r.UpperLeftCorner.X + 3, r.UpperLeftCorner.Y + 2, r.UpperLeftCorner.X + r.getWidth() * 3 / 8,
                    r.UpperLeftCorner.Y + r.getHeight() * 7 / 24);
    };
    auto marked = [this](const Rect& r) {
        return countPixels(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y,
                           [](video::SColor p) { return p.getRed() < 200; });
    };
    for (size_t i = 0; i < 10; ++i) EXPECT_GT(marked(corner(key(0, i))), 3) << "digit key " << i;
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(marked(corner(key(1, i))), 0) << "letter key " << i;
}
