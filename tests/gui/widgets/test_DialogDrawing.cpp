// Dialogs and the swipe input on the OpenGL device (Xvfb). Set
// QUARVEN_SNAPSHOT_DIR to keep the frames as msgbox.png, layout.png and wipe.png.
#include "DialogTestSupport.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FontTestSupport.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/WipeInput.h"
#include "support/EngineFixtures.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_DialogDrawing {

using namespace irr;
using Rect = core::rect<s32>;

namespace {

bool isDark(video::SColor c) { return c.getRed() < 80 && c.getGreen() < 80 && c.getBlue() < 80; }

}  // namespace

class DialogGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env = device->getGUIEnvironment();
    }

    void snapshot(const char* name) {
        if (const char* dir = std::getenv("QUARVEN_SNAPSHOT_DIR")) {
            EXPECT_TRUE(saveFrame(std::string(dir) + "/" + name));
        }
    }

    int countIn(const Rect& r, const std::function<bool(video::SColor)>& pred) const {
        return countPixels(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y, pred);
    }

    gui::IGUIEnvironment* env = nullptr;
};

TEST_F(DialogGLTest, MessageBoxShowsTextAndButtons) {
    CMBox* box = new CMBox(device, L"Traffic alert: check the airspace ahead before you continue.", 0.75f, 0.75f,
                           L"Continue", L"Cancel", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    const video::SColor clear(255, 0, 0, 0);
    renderFrame([&] { env->drawAll(); }, clear);
    snapshot("msgbox.png");

    const Rect window = box->getWindow()->getAbsolutePosition();
    EXPECT_LE(window.getWidth(), static_cast<s32>(kWidth * 0.75f + 0.5f));
    // The window pane covers its rectangle; the screen around it stays clear.
    EXPECT_FALSE(colorNear(pixel(window.UpperLeftCorner.X + 3, window.LowerRightCorner.Y - 3), clear));
    EXPECT_TRUE(colorNear(pixel(2, 2), clear));
    // Dark glyphs in the text area and on both buttons.
    EXPECT_GT(countIn(box->getTextElement()->getAbsolutePosition(), isDark), 50);
    for (gui::IGUIButton* b : {box->getPositiveButton(), box->getNegativeButton()}) {
        const Rect r = b->getAbsolutePosition();
        EXPECT_GT(countIn(r, isDark), 10) << rectText(r);
        EXPECT_LE(r.LowerRightCorner.Y, window.LowerRightCorner.Y);
        EXPECT_GE(r.UpperLeftCorner.X, window.UpperLeftCorner.X);
        EXPECT_LE(r.LowerRightCorner.X, window.LowerRightCorner.X);
    }
}

TEST_F(DialogGLTest, LayoutWindowShowsItsElements) {
    IniFile layout;
    layout.setFromString(
        "EleCount = 6\nRatio = 1.5\n"
        "[E0]\nType = Text\nId = title\nText = Approach\\ setup\nRect = 0.05,0.03,0.95,0.15\nHAlign = Center\n"
        "VAlign = Center\n"
        "[E1]\nType = EditBox\nId = alt\nEditType = INT_EDIT\nDefault = 1500\nRect = 0.05,0.2,0.45,0.35\n"
        "[E2]\nType = CheckBox\nId = metric\nText = Metric\nDefault = 1\nHides = 1\nSwitches = -1\n"
        "Rect = 0.55,0.2,0.95,0.35\n"
        "[E3]\nType = ListBox\nId = list\nVisibilityDomain = 1\nRect = 0.05,0.4,0.95,0.75\n"
        "[E4]\nType = Button\nId = cancel\nText = Cancel\nRect = 0.05,0.8,0.45,0.95\n"
        "[E5]\nType = Button\nId = ok\nText = OK\nRect = 0.55,0.8,0.95,0.95\n");
    gui::IGUIWindow* window = addWindowForRatio(env, &layout, Rect(0, 0, kWidth, kHeight), true, nullptr, -1);
    const Rect w = window->getRelativePosition();
    GUI gui(env, &layout, Rect(0, 0, w.getWidth(), w.getHeight()), window, true);
    static_cast<gui::IGUIListBox*>(gui.getElement("list"))->addItem(L"EDDF 25C");
    const video::SColor clear(255, 0, 0, 0);
    renderFrame([&] { env->drawAll(); }, clear);
    snapshot("layout.png");

    EXPECT_EQ(w, Rect(0, 13, 320, 227));
    const Rect edit = gui.getElement("alt")->getAbsolutePosition();
    // The edit box's light field holds the dark digits of 1500.
    EXPECT_GT(countIn(edit, [](video::SColor c) { return c.getRed() > 200 && c.getGreen() > 200; }),
              edit.getArea() / 2);
    EXPECT_GT(countIn(edit, isDark), 10);
    for (const char* id : {"title", "cancel", "ok", "list"}) {
        EXPECT_GT(countIn(gui.getElement(id)->getAbsolutePosition(), isDark), 10) << id;
    }
    window->remove();
}

TEST_F(DialogGLTest, SwipeInputDrawsKeysStripAndPreview) {
    Drawer2D::initStaticVars();
    Drawer2D drawer(device);
    FontManagerHolder fonts(device);
    TestAppContext context(device, 40, 40, QUARVEN_SOURCE_DIR);
    context.drawer = &drawer;
    context.font = fonts.manager->getFont(productFontPath("Roboto/Roboto.fnt").c_str());
    ASSERT_NE(context.font, nullptr);
    context.font->setDefaultMaterialType(fonts.manager->getSDFFMaterialType());
    gui::IGUIEditBox* box = env->addEditBox(L"42", Rect(10, 100, 150, 130), true, nullptr, INT_EDIT);
    env->setFocus(box);
    const video::SColor red(255, 220, 0, 0);
    WipeInput input(&context, red, 10);
    renderFrame([&] { input.render(); });
    snapshot("wipe.png");

    EXPECT_TRUE(colorNear(pixel(295, 200), red));  // the strip
    // Three keys with their dark pictures on red.
    for (const Rect& key : {Rect(270, 0, 320, 50), Rect(220, 0, 270, 50), Rect(170, 0, 220, 50)}) {
        EXPECT_TRUE(colorNear(pixel(key.UpperLeftCorner.X + 4, key.UpperLeftCorner.Y + 4), red)) << rectText(key);
        EXPECT_GT(countIn(key, isDark), 20) << rectText(key);
    }
    // The preview box below the keys: red with the box's text in black.
    const Rect preview(170, 50, 270, 70);
    EXPECT_GT(countIn(preview, [&](video::SColor c) { return colorNear(c, red); }), 100);
    EXPECT_GT(countIn(preview, isDark), 10);

    // A press in the strip dims it to half.
    input.processEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 295, 200, EMBSM_LEFT));
    renderFrame([&] { input.render(); });
    EXPECT_TRUE(colorNear(pixel(295, 200), video::SColor(255, 110, 0, 0)));
    box->remove();
}

// The boxes' text keeps a margin inside the window's frame on both sides, in
// the buttons' column: drawn on a screen of the cockpit's size, where the
// margin is 10 pixels, for the long and short texts of the package screens'
// questions and messages at the shares of the screen they take.
class DialogTextInsetTest : public DialogGLTest {
protected:
    DialogTextInsetTest() {
        frameWidth = 1280;
        frameHeight = 720;
    }
};

TEST_F(DialogTextInsetTest, TheTextStandsAMarginInsideTheFrameInTheButtonsColumn) {
    struct Case {
        const wchar_t* text;
        float width, height;
        bool twoButtons;
    };
    const Case cases[] = {
        {L"Selected Area: Europe\nDo you want to download chart data for the selected area now?", 0.9f, 0.9f, true},
        {L"Do you really want to move terrain data to:\nSD card\n", 0.5f, 0.5f, true},
        {L"Do you really want to delete OSM-Europe ?", 0.5f, 0.5f, true},
        {L"Files successfully copied.\nOld files will be deleted on next start.", 0.75f, 0.75f, false},
    };
    const s32 margin = 10;  // sqrt(1280 x 720) x 0.01, rounded
    const s32 frame = 4;    // the window pane's own bevel, dark lines at its edges
    // The glyphs, far darker than the pane's grey gradient.
    auto isInk = [](video::SColor c) { return c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        CMBox* box = new CMBox(device, c.text, c.width, c.height, c.twoButtons ? L"Yes" : L"OK",
                               c.twoButtons ? L"No" : nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        renderFrame([&] { env->drawAll(); }, video::SColor(255, 0, 0, 0));
        const Rect window = box->getWindow()->getAbsolutePosition();
        const Rect text = box->getTextElement()->getAbsolutePosition();
        s32 first = window.LowerRightCorner.X, last = window.UpperLeftCorner.X;
        for (s32 y = text.UpperLeftCorner.Y; y < text.LowerRightCorner.Y; ++y)
            for (s32 x = window.UpperLeftCorner.X + frame; x < window.LowerRightCorner.X - frame; ++x)
                if (isInk(pixel(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_LT(first, last) << "no text drawn in " << rectText(text);
        EXPECT_GE(first - window.UpperLeftCorner.X, margin) << rectText(window);
        EXPECT_GE(window.LowerRightCorner.X - 1 - last, margin) << rectText(window);
        gui::IGUIButton* leftButton = c.twoButtons ? box->getNegativeButton() : nullptr;
        if (leftButton) EXPECT_GE(first, leftButton->getAbsolutePosition().UpperLeftCorner.X);
        box->OnNegative();
    }
}

}  // namespace test_DialogDrawing
