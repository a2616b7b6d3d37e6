// The two built-in keyboard layouts: their keys, and how they lie on landscape,
// portrait and short screens.
#include "core/Context.h"
#include "gui/widgets/TouchKeyboard.h"

#include "gui/widgets/DialogTestSupport.h"
#include "support/AcceptedPreferences.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <iterator>
#include <memory>
#include <string>

using namespace irr;
using Rect = core::rect<int>;

TEST(BuiltInKeyboards, TextKeyboardAndKeypadInThatOrder) {
    ASSERT_EQ(keyBoardDefs.size(), 2u);
    const KeyboardDefinition& text = keyBoardDefs[0];
    EXPECT_EQ(text.columns, 10);
    EXPECT_EQ(text.sideMargin, 0.0);
    EXPECT_EQ(text.editTypes, (std::set<int>{-3, -5, -6}));
    ASSERT_EQ(text.rows.size(), 5u);
    for (const auto& row : text.rows) {
        double width = 0.0;
        for (const KeyDefinition& k : row) width += k.width;
        EXPECT_EQ(width, 10.0) << "every row fills the ten columns";
    }
    const KeyboardDefinition& keypad = keyBoardDefs[1];
    EXPECT_EQ(keypad.columns, 4);
    EXPECT_EQ(keypad.editTypes, (std::set<int>{-1, -2}));
    ASSERT_EQ(keypad.rows.size(), 4u);
    for (const auto& row : keypad.rows) EXPECT_EQ(row.size(), 4u);
}

TEST(BuiltInKeyboards, KeysThatDoNotTypeTheirOwnLabel) {
    struct Case {
        size_t keyboard, row, index;
        wchar_t character, shifted;
        EKEY_CODE code;
        double width;
        const char* texture;
    };
    const Case cases[] = {
        {0, 0, 4, L'5', L'/', KEY_KEY_5, 1.0, ""},
        {0, 2, 9, L'=', L'+', KEY_ADD, 1.0, ""},
        {0, 3, 7, L',', L';', KEY_COMMA, 1.0, ""},
        {0, 3, 8, L'.', L':', KEY_PERIOD, 1.0, ""},
        {0, 3, 9, L'-', L'_', KEY_MINUS, 1.0, ""},
        {0, 4, 0, 0, 0, KEY_SHIFT, 1.0, "media/shift.png"},
        {0, 4, 1, 0, 0, KEY_LEFT, 1.0, "media/arrow_left.png"},
        {0, 4, 2, 0, 0, KEY_RIGHT, 1.0, "media/arrow_right.png"},
        {0, 4, 3, L' ', L' ', KEY_SPACE, 4.0, "media/alpha_dot.png"},
        {0, 4, 4, 1, 1, KEY_RETURN, 2.0, "media/enter.png"},
        {0, 4, 5, 8, 8, KEY_BACK, 1.0, "media/backspace.png"},
        {1, 0, 3, 8, 8, KEY_BACK, 1.0, "media/backspace.png"},
        {1, 1, 3, L'-', 0, KEY_MINUS, 1.0, ""},
        {1, 2, 3, 1, 1, KEY_RETURN, 1.0, "media/enter.png"},
        {1, 3, 0, L'.', 0, KEY_PERIOD, 1.0, ""},
        {1, 3, 1, L'0', 0, KEY_KEY_0, 1.0, ""},
        {1, 3, 3, 0, 0, KEY_RIGHT, 1.0, "media/arrow_right.png"},
    };
    for (const Case& c : cases) {
        const KeyDefinition& k = keyBoardDefs[c.keyboard].rows[c.row][c.index];
        SCOPED_TRACE(std::to_string(c.keyboard) + "/" + std::to_string(c.row) + "/" + std::to_string(c.index));
        EXPECT_EQ(k.character, c.character);
        EXPECT_EQ(k.shiftedCharacter, c.shifted);
        EXPECT_EQ(k.keyCode, c.code);
        EXPECT_EQ(k.width, c.width);
        EXPECT_EQ(k.texture, c.texture);
    }
}

// Each built-in layout on a null device of the given size with the given
// recommended button height.
TEST(BuiltInKeyboards, LayoutOnLandscapePortraitAndShortScreens) {
    struct Case {
        const char* name;
        size_t keyboard;
        double sideMargin;
        u32 width, height;
        int buttonHeight;
        int top;
        Rect first, lastOfFirstRow, widest, last;
        u32 labelW, labelH;
    };
    const Case cases[] = {
        // Key height 1.5 x 47 = 70.5; the bottom edge rounds to one past the screen.
        {"text landscape", 0, 0.0, 1280, 720, 47, 368, Rect(0, 368, 128, 439), Rect(1152, 368, 1280, 439),
         Rect(384, 650, 896, 721), Rect(1152, 650, 1280, 721), 96, 52},
        {"text portrait", 0, 0.0, 720, 1280, 47, 928, Rect(0, 928, 72, 999), Rect(648, 928, 720, 999),
         Rect(216, 1210, 504, 1281), Rect(648, 1210, 720, 1281), 54, 52},
        // Five rows on 300 pixels: 30 each, half the screen.
        {"text short", 0, 0.0, 1000, 300, 60, 150, Rect(0, 150, 100, 180), Rect(900, 150, 1000, 180),
         Rect(300, 270, 700, 300), Rect(900, 270, 1000, 300), 75, 22},
        {"text odd", 0, 0.0, 1023, 701, 43, 379, Rect(0, 379, 102, 444), Rect(921, 379, 1023, 444),
         Rect(307, 637, 716, 702), Rect(921, 637, 1023, 702), 76, 48},
        // Two columns of margin on each side: eight column widths across.
        {"keypad landscape", 1, 2.0, 1280, 720, 47, 438, Rect(320, 438, 480, 509), Rect(800, 438, 960, 509),
         Rect(480, 650, 640, 720), Rect(800, 650, 960, 720), 120, 52},
        {"keypad portrait", 1, 1.0, 720, 1280, 47, 998, Rect(120, 998, 240, 1069), Rect(480, 998, 600, 1069),
         Rect(240, 1210, 360, 1280), Rect(480, 1210, 600, 1280), 90, 52},
        {"keypad short", 1, 2.0, 1000, 300, 60, 150, Rect(250, 150, 375, 188), Rect(625, 150, 750, 188),
         Rect(375, 263, 500, 300), Rect(625, 263, 750, 300), 93, 28},
        {"keypad odd", 1, 1.0, 601, 999, 37, 777, Rect(100, 777, 200, 833), Rect(401, 777, 501, 833),
         Rect(200, 944, 301, 999), Rect(401, 944, 501, 999), 75, 41},
    };
    const double savedMargin = keyBoardDefs[1].sideMargin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.WindowSize = core::dimension2d<u32>(c.width, c.height);
        p.LoggingLevel = ELL_NONE;
        IrrlichtDevice* device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        {
            dialog_test::TestAppContext context(device, 100, c.buttonHeight, QUARVEN_SOURCE_DIR);
            keyBoardDefs[1].sideMargin = c.sideMargin;
            TouchKeyboard keyboard(&context, video::SColor(255, 255, 255, 255), keyBoardDefs[c.keyboard]);
            const auto& rows = keyboard.getRows();
            EXPECT_EQ(keyboard.getTop(), c.top);
            EXPECT_EQ(rows.front().front().getRectangle(), c.first);
            EXPECT_EQ(rows.front().back().getRectangle(), c.lastOfFirstRow);
            // The text keyboard's Space (four columns); the keypad's second key.
            const TouchKey& widest = *std::next(rows.back().begin(), c.keyboard == 0 ? 3 : 1);
            EXPECT_EQ(widest.getRectangle(), c.widest);
            EXPECT_EQ(rows.back().back().getRectangle(), c.last);
            EXPECT_EQ(keyboard.getLabelSize(), core::dimension2d<u32>(c.labelW, c.labelH));
            EXPECT_LE(c.height - keyboard.getTop(), c.height / 2 + 1) << "never more than half the screen";
        }
        device->closeDevice();
        device->drop();
    }
    keyBoardDefs[1].sideMargin = savedMargin;
}

TEST(BuiltInKeyboards, KeypadMarginFollowsTheOrientation) {
    for (bool portrait : {true, false}) {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.WindowSize = portrait ? core::dimension2d<u32>(600, 1000) : core::dimension2d<u32>(1000, 600);
        p.LoggingLevel = ELL_NONE;
        IrrlichtDevice* device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        {
            TempDir home;
            home.write("Logs/.keep", "");
            acceptPreferences(home.path());
            const std::string program = home.path("quarven");
            Context context(device, program.c_str(), false);
            EXPECT_EQ(keyBoardDefs[1].sideMargin, portrait ? 1.0 : 2.0);
        }
        device->closeDevice();
        device->drop();
    }
}
