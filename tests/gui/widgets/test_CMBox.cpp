#include "gui/widgets/CMBox.h"

#include "DialogTestSupport.h"
#include "gui/draw/EngineCompat.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <cmath>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

// The engine's skin with every font taken away (the engine's own skins never give up theirs).
class FontlessSkin : public gui::IGUISkin {
public:
    explicit FontlessSkin(gui::IGUISkin* base) : base(base) { base->grab(); }
    ~FontlessSkin() override { base->drop(); }

    video::SColor getColor(gui::EGUI_DEFAULT_COLOR c) const override { return base->getColor(c); }
    void setColor(gui::EGUI_DEFAULT_COLOR w, video::SColor c) override { base->setColor(w, c); }
    s32 getSize(gui::EGUI_DEFAULT_SIZE s) const override { return base->getSize(s); }
    const wchar_t* getDefaultText(gui::EGUI_DEFAULT_TEXT t) const override { return base->getDefaultText(t); }
    void setDefaultText(gui::EGUI_DEFAULT_TEXT w, const wchar_t* t) override { base->setDefaultText(w, t); }
    void setSize(gui::EGUI_DEFAULT_SIZE w, s32 s) override { base->setSize(w, s); }
    gui::IGUIFont* getFont(gui::EGUI_DEFAULT_FONT) const override { return nullptr; }
    void setFont(gui::IGUIFont*, gui::EGUI_DEFAULT_FONT) override {}
    gui::IGUISpriteBank* getSpriteBank() const override { return base->getSpriteBank(); }
    void setSpriteBank(gui::IGUISpriteBank* b) override { base->setSpriteBank(b); }
    u32 getIcon(gui::EGUI_DEFAULT_ICON i) const override { return base->getIcon(i); }
    void setIcon(gui::EGUI_DEFAULT_ICON i, u32 n) override { base->setIcon(i, n); }
    void draw3DButtonPaneStandard(gui::IGUIElement*, const Rect&, const Rect*) override {}
    void draw3DButtonPanePressed(gui::IGUIElement*, const Rect&, const Rect*) override {}
    void draw3DSunkenPane(gui::IGUIElement*, video::SColor, bool, bool, const Rect&, const Rect*) override {}
    Rect draw3DWindowBackground(gui::IGUIElement*, bool, video::SColor, const Rect& r, const Rect*,
                                Rect* client) override {
        if (client) *client = r;
        return r;
    }
    void draw3DMenuPane(gui::IGUIElement*, const Rect&, const Rect*) override {}
    void draw3DToolBar(gui::IGUIElement*, const Rect&, const Rect*) override {}
    void draw3DTabButton(gui::IGUIElement*, bool, const Rect&, const Rect*, gui::EGUI_ALIGNMENT) override {}
    void draw3DTabBody(gui::IGUIElement*, bool, bool, const Rect&, const Rect*, s32, gui::EGUI_ALIGNMENT) override {}
    void drawIcon(gui::IGUIElement*, gui::EGUI_DEFAULT_ICON, const core::position2di, u32, u32, bool,
                  const Rect*) override {}
    void draw2DRectangle(gui::IGUIElement*, const video::SColor&, const Rect&, const Rect*) override {}

private:
    gui::IGUISkin* base;
};

}  // namespace

class CMBoxTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        device->setEventReceiver(&app);
        font = env->getSkin()->getFont();
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        device->setEventReceiver(nullptr);
        NullDeviceTest::TearDown();
    }

    CMBox* open(const wchar_t* text, const wchar_t* positive, const wchar_t* negative, bool modal = true,
                float widthFraction = 0.75f, float heightFraction = 0.75f) {
        CMBox* box = new CMBox(device, text, widthFraction, heightFraction, positive, negative, 11, 12, modal,
                               gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        box->setPositiveCallback([this] { ++positiveCalls; });
        box->setNegativeCallback([this] { ++negativeCalls; });
        return box;
    }

    bool isOpen(CMBox* box) const {
        for (gui::IGUIElement* e : env->getRootGUIElement()->getChildren()) {
            if (e == box) return true;
        }
        return false;
    }

    int answers(gui::EGUI_EVENT_TYPE type) const { return static_cast<int>(app.guiEvents(type).size()); }

    void backKey() { typeKey(device, kKeyBrowserBack, 0); }

    // The screen changes size and a frame is drawn.
    void resizeScreen(u32 w, u32 h) {
        driver->OnResize(core::dimension2d<u32>(w, h));
        env->drawAll();
    }

    s32 margin() const { return 10; }  // sqrt(1280 x 720) x 0.01, rounded
    s32 minButtonHeight() const { return 47; }  // sqrt(1280 x 720) x 0.049410625, truncated

    gui::IGUIEnvironment* env = nullptr;
    gui::IGUIFont* font = nullptr;
    RecordingReceiver app;
    int positiveCalls = 0;
    int negativeCalls = 0;
};

TEST_F(CMBoxTest, OneCaptionGivesOneCentredButton) {
    CMBox* box = open(L"Sensor lost", L"OK", nullptr);
    ASSERT_TRUE(isOpen(box));
    EXPECT_EQ(box->getReferenceCount(), 1);  // the root's
    EXPECT_EQ(box->getID(), -1);
    EXPECT_EQ(box->getRelativePosition(), Rect(0, 0, kWidth, kHeight));  // modal: covers the screen
    gui::IGUIWindow* window = box->getWindow();
    EXPECT_EQ(window->getParent()->getType(), gui::EGUIET_MODAL_SCREEN);
    EXPECT_EQ(window->getParent()->getParent(), box);
    EXPECT_FALSE(window->getDrawTitlebar());
    EXPECT_FALSE(window->getCloseButton()->isVisible());
    EXPECT_TRUE(window->isNotClipped());
    EXPECT_EQ(box->getNegativeButton(), nullptr);
    gui::IGUIButton* ok = box->getPositiveButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getID(), 11);
    EXPECT_EQ(env->getFocus(), ok);

    const s32 textWidth = static_cast<s32>(font->getDimension(L"Sensor lost").Width);
    const s32 textHeight = static_cast<s32>(font->getDimension(L"Sensor lost").Height);
    const s32 buttonWidth = textWidth / 2 - 5;
    const s32 buttonHeight = std::max<s32>(font->getDimension(L"OK").Height * 10 / 9, minButtonHeight());
    const s32 ww = 2 * margin() + textWidth, wh = 3 * margin() + textHeight + buttonHeight;
    EXPECT_EQ(window->getAbsolutePosition(), Rect(640 - ww / 2, 360 - wh / 2, 640 - ww / 2 + ww, 360 - wh / 2 + wh))
        << rectText(window->getAbsolutePosition());
    const s32 top = textHeight + 2 * margin();
    EXPECT_EQ(ok->getRelativePosition(), Rect(10 + textWidth / 2 - buttonWidth / 2, top,
                                              10 + textWidth / 2 + buttonWidth / 2, top + buttonHeight));
    const s32 dX = env->getSkin()->getSize(gui::EGDS_TEXT_DISTANCE_X);
    EXPECT_EQ(box->getTextElement()->getRelativePosition(),
              Rect(margin(), margin(), margin() + textWidth + dX, margin() + textHeight));
    EXPECT_EQ(std::wstring(box->getTextElement()->getText()), L"Sensor lost");
}

TEST_F(CMBoxTest, TwoCaptionsPutNegativeLeftAndPositiveRight) {
    CMBox* box = open(L"Delete the flight plan with all its procedures?", L"Yes", L"No", false);
    EXPECT_LE(box->getRelativePosition().getWidth(), 1);  // not modal: no area (the engine's minimum is 1 x 1)
    EXPECT_LE(box->getRelativePosition().getHeight(), 1);
    EXPECT_EQ(box->getWindow()->getParent(), box);
    gui::IGUIButton* yes = box->getPositiveButton();
    gui::IGUIButton* no = box->getNegativeButton();
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->getID(), 12);
    const Rect y = yes->getRelativePosition(), n = no->getRelativePosition();
    EXPECT_EQ(n.UpperLeftCorner.X, 10);
    EXPECT_EQ(y.getWidth(), n.getWidth());
    EXPECT_EQ(y.UpperLeftCorner.Y, n.UpperLeftCorner.Y);
    EXPECT_EQ(y.LowerRightCorner.X - 10, box->getTextElement()->getRelativePosition().getWidth() -
                                             env->getSkin()->getSize(gui::EGDS_TEXT_DISTANCE_X));
    EXPECT_EQ(std::wstring(yes->getText()), L"Yes");
    EXPECT_EQ(std::wstring(no->getText()), L"No");
}

TEST_F(CMBoxTest, ButtonsStayInsideTheWindowOnSmallScreens) {
    driver->OnResize(core::dimension2d<u32>(400, 300));  // a margin of 3 pixels
    CMBox* box = open(L"Save the changes?", L"Yes", L"No");
    const s32 width = box->getWindow()->getRelativePosition().getWidth();
    EXPECT_EQ(box->getNegativeButton()->getRelativePosition().UpperLeftCorner.X, 3);
    EXPECT_EQ(box->getPositiveButton()->getRelativePosition().LowerRightCorner.X, width - 3);
}

TEST_F(CMBoxTest, WithoutPositiveCaptionThereAreNoButtons) {
    for (const wchar_t* negative : {static_cast<const wchar_t*>(nullptr), L"Cancel"}) {
        CMBox* box = open(L"Loading", nullptr, negative);
        EXPECT_EQ(box->getPositiveButton(), nullptr);
        EXPECT_EQ(box->getNegativeButton(), nullptr);
        EXPECT_EQ(env->getFocus(), box->getWindow());
        backKey();  // gone without an answer
        EXPECT_FALSE(isOpen(box));
    }
    EXPECT_EQ(positiveCalls + negativeCalls, 0);
    EXPECT_EQ(answers(gui::EGET_MESSAGEBOX_YES) + answers(gui::EGET_MESSAGEBOX_NO), 0);
}

TEST_F(CMBoxTest, LongTextsWrapAndTallTextsAreCut) {
    std::wstring text;
    for (int i = 0; i < 400; ++i) text += L"Terrain data missing for this area. ";
    CMBox* box = open(text.c_str(), L"OK", nullptr, true, 0.75f, 0.5f);
    const Rect w = box->getWindow()->getAbsolutePosition();
    EXPECT_LE(w.getWidth(), static_cast<s32>(kWidth * 0.75f + 0.5f));
    EXPECT_LE(w.getHeight(), 360);
    EXPECT_GE(w.getHeight(), 358);  // the whole share: the text takes what the button leaves
    const std::wstring shown = box->getTextElement()->getText();
    EXPECT_NE(shown.find(L'\n'), std::wstring::npos);
    EXPECT_GT(font->getDimension(shown.c_str()).Height, static_cast<u32>(w.getHeight()));
    EXPECT_LE(box->getPositiveButton()->getAbsolutePosition().LowerRightCorner.Y, w.LowerRightCorner.Y);
}

TEST_F(CMBoxTest, PositiveButtonAnswersOnce) {
    CMBox* box = open(L"Save the changes?", L"Yes", L"No");
    gui::IGUIButton* yes = box->getPositiveButton();
    clickOn(device, yes);
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(positiveCalls, 1);
    EXPECT_EQ(negativeCalls, 0);
    const auto yesEvents = app.guiEvents(gui::EGET_MESSAGEBOX_YES);
    ASSERT_EQ(yesEvents.size(), 1u);
    EXPECT_EQ(yesEvents[0].Caller, box);
    EXPECT_EQ(yesEvents[0].Element, yes);
    // The click itself reached the application first.
    EXPECT_EQ(app.guiEvents(gui::EGET_BUTTON_CLICKED).size(), 1u);
    clickAt(device, core::position2d<s32>(640, 360));  // nothing left to answer
    EXPECT_EQ(positiveCalls, 1);
}

TEST_F(CMBoxTest, NegativeButtonAndBackKeyAnswerNegatively) {
    CMBox* box = open(L"Save the changes?", L"Yes", L"No");
    clickOn(device, box->getNegativeButton());
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(negativeCalls, 1);
    EXPECT_EQ(answers(gui::EGET_MESSAGEBOX_NO), 1);

    box = open(L"Save the changes?", L"Yes", L"No");
    device->postEventFromUser(keyEvent(kKeyBrowserBack, 0, true));  // the press does nothing
    EXPECT_TRUE(isOpen(box));
    device->postEventFromUser(keyEvent(kKeyBrowserBack, 0, false));
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(negativeCalls, 2);
    EXPECT_EQ(positiveCalls, 0);
}

TEST_F(CMBoxTest, BackKeyAnswersAOneButtonBoxPositively) {
    CMBox* box = open(L"GPS lost", L"OK", nullptr);
    backKey();
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(positiveCalls, 1);
    EXPECT_EQ(answers(gui::EGET_MESSAGEBOX_YES), 1);
}

TEST_F(CMBoxTest, AScreenChangeClosesAtTheNextEvent) {
    CMBox* box = open(L"GPS lost", L"OK", nullptr);
    env->drawAll();
    typeKey(device, KEY_KEY_A, L'a');
    EXPECT_TRUE(isOpen(box));
    resizeScreen(720, 1280);
    EXPECT_TRUE(isOpen(box));  // not before an event reaches it
    typeKey(device, KEY_KEY_A, L'a');
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(positiveCalls, 1);

    box = open(L"Save the changes?", L"Yes", L"No");  // made at the new size
    resizeScreen(kWidth, kHeight);
    typeKey(device, KEY_KEY_A, L'a');
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(negativeCalls, 1);
}

TEST_F(CMBoxTest, WithoutCloseOnResizeTheBoxStaysOnScreen) {
    CMBox* box = open(L"Logbook entry saved", L"OK", nullptr, false);
    box->setCloseOnScreenResize(false);
    box->getWindow()->setRelativePosition(Rect(1100, 600, 1300, 700));  // dragged partly off the screen
    env->drawAll();
    EXPECT_EQ(box->getWindow()->getRelativePosition(), Rect(1080, 600, 1280, 700));
    resizeScreen(800, 480);
    typeKey(device, KEY_KEY_A, L'a');
    ASSERT_TRUE(isOpen(box));
    EXPECT_EQ(box->getWindow()->getRelativePosition(), Rect(600, 380, 800, 480));
    EXPECT_EQ(positiveCalls, 0);
}

TEST_F(CMBoxTest, AClickTheApplicationHandlesIsNotAnswered) {
    app.handles = [](const SEvent& e) {
        return e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED;
    };
    CMBox* box = open(L"Save the changes?", L"Yes", L"No");
    clickOn(device, box->getPositiveButton());
    EXPECT_TRUE(isOpen(box));
    EXPECT_EQ(positiveCalls, 0);
    app.handles = nullptr;
    clickOn(device, box->getPositiveButton());
    EXPECT_FALSE(isOpen(box));
    EXPECT_EQ(positiveCalls, 1);
}

TEST_F(CMBoxTest, CallbacksMayAnswerAgainOrReplaceThemselves) {
    CMBox* box = open(L"Save the changes?", L"Yes", L"No");
    box->setPositiveCallback([this, box] {
        ++positiveCalls;
        box->setPositiveCallback(nullptr);
        box->OnNegative();  // a second answer is ignored
    });
    clickOn(device, box->getPositiveButton());
    EXPECT_EQ(positiveCalls, 1);
    EXPECT_EQ(negativeCalls, 0);
    EXPECT_EQ(answers(gui::EGET_MESSAGEBOX_NO), 0);

    box = open(L"Empty callback", L"OK", nullptr);
    box->setPositiveCallback(std::function<void()>());
    backKey();
    EXPECT_FALSE(isOpen(box));
}

TEST_F(CMBoxTest, WithoutAFontTheBoxStillAnswers) {
    FontlessSkin* skin = new FontlessSkin(env->getSkin());
    env->setSkin(skin);
    skin->drop();
    testing::internal::CaptureStderr();
    CMBox* box = open(L"Terrain missing", L"OK", nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("CMBox"), std::string::npos);
    EXPECT_NE(err.find("Terrain missing"), std::string::npos);
    gui::IGUIButton* ok = box->getPositiveButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(ok->getAbsolutePosition().getWidth(), 0);
    EXPECT_GT(ok->getAbsolutePosition().getHeight(), 0);
    clickOn(device, ok);
    EXPECT_EQ(positiveCalls, 1);
    EXPECT_FALSE(isOpen(box));
}

TEST_F(CMBoxTest, BringToFrontRecursiveRaisesEveryLevel) {
    gui::IGUIElement* root = env->getRootGUIElement();
    gui::IGUIElement* a = env->addStaticText(L"a", Rect(0, 0, 10, 10));
    env->addStaticText(L"a2", Rect(0, 0, 10, 10));
    gui::IGUIElement* b = env->addStaticText(L"b", Rect(0, 0, 10, 10), false, false, a);
    env->addStaticText(L"b2", Rect(0, 0, 10, 10), false, false, a);
    gui::IGUIElement* c = env->addStaticText(L"c", Rect(0, 0, 10, 10), false, false, b);
    env->addStaticText(L"c2", Rect(0, 0, 10, 10), false, false, b);
    bringToFrontRecursive(c);
    EXPECT_EQ(*b->getChildren().getLast(), c);
    EXPECT_EQ(*a->getChildren().getLast(), b);
    EXPECT_EQ(*root->getChildren().getLast(), a);
}

namespace {

// Counts destructions, to see who owns a box.
class CountedBox : public CMBox {
public:
    explicit CountedBox(int* destroyed)
        : CMBox(nullptr, L"Chart data missing", 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
                gui::EGUIA_UPPERLEFT),
          destroyed(destroyed) {}
    ~CountedBox() override { ++*destroyed; }

private:
    int* destroyed;
};

}  // namespace

TEST(CMBoxWithoutDevice, LivesUntilTheNextBoxWithoutADevice) {
    int first = 0, second = 0;
    testing::internal::CaptureStderr();
    CountedBox* box = new CountedBox(&first);
    box->setPositiveCallback([] {});  // the creator may still use it right after new
    box->OnPositive();                 // nothing to answer with: no parent, no effect
    EXPECT_EQ(first, 0);
    new CountedBox(&second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    new CMBox(nullptr, L"Chart data missing", 0.75f, 0.75f, nullptr, nullptr, -1, -1, false, gui::EGUIA_UPPERLEFT,
              gui::EGUIA_UPPERLEFT);  // releases the second one
    EXPECT_EQ(second, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no device, message not shown: Chart data missing"), std::string::npos);
}
