// The panel shell's modal views on a null device: the manual's loop, the
// full-screen details view and the markup manual pages, driven by events
// queued before a loop starts or posted by a test element on a given frame.
#include "PanelTestSupport.h"
#include "support/DebugOutputOn.h"
#include "support/FrameHook.h"

#include "core/EventReceiver.h"
#include "core/LanguageManager.h"
#include "gui/docs/AMLBox.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/NotificationBox.h"
#include "panels/Skin.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/menu/Menu.h"
#include "panels/RecordingMenuHost.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

RecordingMenuHost nullMenuHost;

class FakeMenu : public Menu {
public:
    FakeMenu(Context* context, CallLog* log) : Menu(context->panelEnvironment(), nullMenuHost, false), log(log) {}
    void setVisible(bool visible) override { log->push_back(visible ? "menu shown" : "menu hidden"); }
    CallLog* log;
};

SEvent keyUp(EKEY_CODE key) {
    SEvent e = keyDownEvent(key);
    e.KeyInput.PressedDown = false;
    return e;
}

// A left click in the element's centre, as the window system reports it.
void clickOn(IrrlichtDevice* device, gui::IGUIElement* e) {
    const core::position2d<s32> p = e->getAbsolutePosition().getCenter();
    device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, p.X, p.Y, 0));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, EMBSM_LEFT));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
}

class ModalViewsTest : public PanelShellTest {
protected:
    void SetUp() override {
        home.write("media/doc/index.hti", "The manual's start page.");
        home.write("media/doc/About.hti", "About this program.");
        PanelShellTest::SetUp();
        addKinds(2);
        load(layoutText({{0, 0, false, 0, 0, 0.5, 1}, {1, 0, false, 0.5, 0, 1, 1}}));
        take();
        while (events()->isEventAvailable()) events()->popEvent();
    }
    void TearDown() override {
        context->setShallExit(false);
        PanelShellTest::TearDown();
    }

    EventReceiver* events() { return context->getEventReceiver(); }
    gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }
    gui::IGUIElement* manualWindow() { return pm->getManual().text()->getParent(); }
    gui::IGUIButton* manualOk() {
        for (gui::IGUIElement* child : manualWindow()->getChildren())
            if (child->getType() == gui::EGUIET_BUTTON && std::wstring(child->getText()) == L"Ok")
                return static_cast<gui::IGUIButton*>(child);
        return nullptr;
    }
    void click(gui::IGUIElement* e) { clickOn(device, e); }
    int panelEvents(const CallLog& log) {
        int n = 0;
        for (const std::string& line : log) n += line.find(" event") != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(ModalViewsTest, TheManualIsBuiltWithTheScreenSetUp) {
    ASSERT_NE(pm->getManual().text(), nullptr);
    EXPECT_EQ(pm->getManual().text()->getRelativePosition(), Rect(10, 10, 1270, 720 - context->getRecommendedButtonHeight() - 20));
    EXPECT_EQ(pm->getManual().text()->getDocument().getCurrentFile(), "index.hti");
    ASSERT_NE(manualOk(), nullptr);
    EXPECT_FALSE(pm->getManual().isVisible());
    // The layout load gives it the skin's button-text colour.
    EXPECT_EQ(pm->getManual().text()->getStyle().textColor, env()->getSkin()->getColor(gui::EGDC_BUTTON_TEXT));

    pm->OnScreenChanged(&config);
    ASSERT_NE(pm->getManual().text(), nullptr) << "built again for the new screen";
    EXPECT_EQ(pm->getManual().text()->getParent(), manualWindow());
    EXPECT_EQ(pm->getManual().text()->getStyle().font, pm->getFlexibleFont()) << "the panel font";
}

TEST_F(ModalViewsTest, LowMemoryTakesTheManualBackToItsStartPage) {
    pm->getManual().text()->gotoFile("About.hti", nullptr);
    ASSERT_EQ(pm->getManual().text()->getDocument().getCurrentFile(), "About.hti");
    pm->getManual().OnMustFreeMemory();
    EXPECT_EQ(pm->getManual().text()->getDocument().getCurrentFile(), "index.hti");
}

TEST_F(ModalViewsTest, ManualLoopRefusesMessagesHoldsTheLockAndEndsOnOk) {
    messages->setMessage(this, std::wstring(L"before"), 1, 60000);
    pm->getManual().show();
    std::vector<bool> locked, accepting;
    new FrameHook(env(), [&](int frame) {
        locked.push_back(context->isResizeLocked());
        accepting.push_back(messages->isAcceptMessagesEnabled());
        if (frame == 2) messages->setMessage(this, std::wstring(L"during"), 1, 60000);
        if (frame == 3) click(manualOk());
    });
    pm->blockForManualExit();
    EXPECT_FALSE(pm->getManual().isVisible()) << "ended by Ok";
    ASSERT_GE(locked.size(), 3u);
    for (bool l : locked) EXPECT_TRUE(l);
    for (bool a : accepting) EXPECT_FALSE(a);
    EXPECT_FALSE(context->isResizeLocked());
    EXPECT_TRUE(messages->isAcceptMessagesEnabled()) << "acceptance restored";
    messages->render();
    EXPECT_FALSE(messages->isMessageBoxShown()) << "the earlier message was deleted, the later one refused";
    messages->setMessage(this, std::wstring(L"after"), 1, 60000);
    messages->render();
    EXPECT_TRUE(messages->isMessageBoxShown());
}

// A standing message (the approach's accuracy warning) is not drawn over the
// manual, and is back once the manual is closed with the plan unchanged.
TEST_F(ModalViewsTest, AStandingMessageIsBackAfterTheManual) {
    messages->setMessage(this, std::wstring(L"WARNING: Approach procedure\nwith medium accuracy"), 2, -1);
    pm->getManual().show();
    std::vector<bool> shown;
    new FrameHook(env(), [&](int frame) {
        messages->render();
        shown.push_back(messages->isMessageBoxShown());
        if (frame == 2) click(manualOk());
    });
    pm->blockForManualExit();
    ASSERT_FALSE(pm->getManual().isVisible());
    for (bool s : shown) EXPECT_FALSE(s) << "a box over the manual";
    messages->render();
    EXPECT_TRUE(messages->isMessageBoxShown());
    EXPECT_EQ(messages->getMessageBoxText(), L"WARNING: Approach procedure\nwith medium accuracy");
}

// A drag scrolls the page and leaves the manual where it is: a tap that comes
// in the same frame as the drag's end, before the loop's next frame, still
// hits the button under the finger.
TEST_F(ModalViewsTest, ADragInTheManualMovesNoButtonFromUnderTheNextTap) {
    pm->getManual().show();
    const Rect before = manualWindow()->getAbsolutePosition();
    const core::position2d<s32> ok = manualOk()->getAbsolutePosition().getCenter();
    const Rect content = pm->getManual().text()->getContentRect();
    const s32 x = content.UpperLeftCorner.X + 20, y = content.LowerRightCorner.Y - 40;
    device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x, y, 0));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y, EMBSM_LEFT));
    for (s32 dy : {100, 200}) device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x, y - dy, EMBSM_LEFT));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y - 200, 0));
    EXPECT_EQ(manualWindow()->getAbsolutePosition(), before);
    device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, ok.X, ok.Y, 0));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, ok.X, ok.Y, EMBSM_LEFT));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, ok.X, ok.Y, 0));
    while (events()->isEventAvailable()) pm->processEvent(events()->popEvent());
    EXPECT_FALSE(pm->getManual().isVisible()) << "the tap on Ok closed the manual";
}

TEST_F(ModalViewsTest, ManualLoopEndsOnTheBackKeyQueuedBeforeItStarts) {
    pm->getManual().show();
    EXPECT_EQ(events()->getBackButton(), manualOk());
    device->postEventFromUser(keyUp(kKeyBrowserBack));
    pm->blockForManualExit();
    EXPECT_FALSE(pm->getManual().isVisible());
    EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(ModalViewsTest, ManualLoopEndsOnAnExitRequest) {
    pm->getManual().show();
    new FrameHook(env(), [&](int frame) {
        if (frame == 2) context->setShallExit(true);
    });
    pm->blockForManualExit();
    EXPECT_TRUE(pm->getManual().isVisible()) << "left at once, the manual still open";
    EXPECT_FALSE(context->isResizeLocked());
    EXPECT_TRUE(messages->isAcceptMessagesEnabled());
}

TEST_F(ModalViewsTest, DetailsViewHidesThePageAndRoutesAroundThePanelsUntilBack) {
    pm->setMenu(std::make_unique<FakeMenu>(context, &calls));
    ASSERT_NE(pm->details().getDetailsView(), nullptr);
    EXPECT_TRUE(pm->details().getDetailsView()->getBackPressedState()) << "idle";
    const s32 y = 720 - context->getRecommendedButtonHeight() - 15;
    const Rect attitude(1280 - 213 - 5, y - 213, 1275, y), compass(1280 - 426 - 5, y - 213, 1280 - 213 - 5, y);
    CallLog during;
    bool overlaysShown = false, viewShowing = false;
    Rect attitudeAt, compassAt, weatherAt, descriptionAt;
    new FrameHook(env(), [&](int frame) {
        if (frame == 1) {
            if (CHyperTextElement* weather = pm->details().getDetailsView()->getWeatherView())
                weatherAt = weather->getAbsolutePosition();
            if (CHyperTextElement* description = pm->details().getDetailsView()->getDescriptionView())
                descriptionAt = description->getAbsolutePosition();
            during = take();
            overlaysShown = pm->getInstrumentOverlays().isAttitudeIndicatorVisible() && pm->getInstrumentOverlays().isCompassVisible();
            attitudeAt = pm->getInstrumentOverlays().getAttitudeIndicatorRect();
            compassAt = pm->getInstrumentOverlays().getCompassRect();
            viewShowing = !pm->details().getDetailsView()->getBackPressedState();
            // A tap on an overlay goes through the routing (it minimises the overlays).
            const core::position2d<s32> p = attitude.getCenter();
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, EMBSM_LEFT));
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
            device->postEventFromUser(keyDownEvent(KEY_KEY_X));
        }
        if (frame == 3) device->postEventFromUser(keyUp(kKeyBrowserBack));
    });
    pm->details().showDetails(42);
    const CallLog after = take();

    EXPECT_NE(std::find(during.begin(), during.end(), "A@P0 OnHideGUI"), during.end());
    EXPECT_NE(std::find(during.begin(), during.end(), "B@P1 OnHideGUI"), during.end());
    EXPECT_NE(std::find(during.begin(), during.end(), "menu hidden"), during.end());
    EXPECT_TRUE(overlaysShown);
    EXPECT_EQ(attitudeAt, attitude) << rectText(attitudeAt);
    EXPECT_EQ(compassAt, compass) << rectText(compassAt);
    // The page's texts are laid out beside the instruments, not under them.
    for (const Rect& text : {weatherAt, descriptionAt}) {
        EXPECT_GT(text.getArea(), 0) << rectText(text);
        EXPECT_FALSE(text.isRectCollided(attitude) || text.isRectCollided(compass)) << rectText(text);
    }
    EXPECT_TRUE(viewShowing);
    EXPECT_EQ(pm->details().getDetailsView()->getChartElementId(), 42);
    EXPECT_TRUE(pm->getInstrumentOverlays().areMinimized()) << "the routing saw the tap";
    EXPECT_EQ(panelEvents(during) + panelEvents(after), 0) << "never to the page panels " << testing::PrintToString(during) << testing::PrintToString(after);

    EXPECT_TRUE(pm->details().getDetailsView()->getBackPressedState()) << "ended by back";
    EXPECT_NE(std::find(after.begin(), after.end(), "menu shown"), after.end());
    EXPECT_FALSE(pm->getInstrumentOverlays().isAttitudeIndicatorVisible());
    EXPECT_FALSE(pm->getInstrumentOverlays().isCompassVisible());
    EXPECT_FALSE(context->isResizeLocked());

    pm->processEvent(keyDownEvent(KEY_KEY_Y));
    EXPECT_EQ(panelEvents(take()), 2) << "the page panels get events again";
}

TEST_F(ModalViewsTest, DetailsViewEndsAtOnceOnAnExitRequest) {
    pm->setMenu(std::make_unique<FakeMenu>(context, &calls));
    new FrameHook(env(), [&](int frame) {
        if (frame == 2) context->setShallExit(true);
    });
    pm->details().showDetails(7);
    const CallLog log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu shown"), 0) << "the menu stays hidden";
    EXPECT_TRUE(pm->getInstrumentOverlays().isAttitudeIndicatorVisible()) << "the overlays stay shown";
    EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(ModalViewsTest, DetailsViewEndsWhenTheDeviceStops) {
    new FrameHook(env(), [&](int frame) {
        if (frame == 2) device->closeDevice();
    });
    pm->details().showDetails(7);
    EXPECT_FALSE(pm->getInstrumentOverlays().isAttitudeIndicatorVisible());
    EXPECT_FALSE(context->isResizeLocked());
}

TEST_F(ModalViewsTest, UnloadDeletesTheDetailsViewAndTheNextLoadMakesANewOne) {
    pm->unload();
    EXPECT_EQ(pm->details().getDetailsView(), nullptr);
    pm->processEvent(keyDownEvent(KEY_KEY_Y));  // no details view: nothing to route to
    load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
    EXPECT_NE(pm->details().getDetailsView(), nullptr);
}

TEST_F(ModalViewsTest, AnAnsweredNotificationBoxLeavesThePointerToThePanels) {
    NotificationBox* box = new NotificationBox(120000, device, L"External power lost.", 0.5f, 0.5f, L"Yes", L"No", -1,
                                               -1, true, gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    pm->processEvent(mouse(EMIE_MOUSE_MOVED, 300, 300));
    EXPECT_EQ(panelEvents(take()), 0) << "the box is the GUI under the pointer";
    clickOn(device, box->getNegativeButton());
    take();
    pm->processEvent(mouse(EMIE_MOUSE_MOVED, 301, 301));
    EXPECT_EQ(panelEvents(take()), 2) << "both page panels: nothing of the box is left in the way";
}

namespace {

class AMLManualPageTest : public PanelShellTest {
protected:
    void SetUp() override {
        home.write("media/GUI/lang/languages.cfg", "English,English;\nGerman,Deutsch;\n");
        home.write("media/GUI/lang/English/phrases.bla", "Other::KEY,x;\n");
        home.write("media/GUI/lang/German/phrases.bla", "OK,Jawohl;\n");
        PanelShellTest::SetUp();
    }

    AMLBox* findBox() {
        for (gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (auto* box = dynamic_cast<AMLBox*>(child)) return box;
        return nullptr;
    }
};

}  // namespace

TEST_F(AMLManualPageTest, TheBoxGetsTheLanguageFolderAndPhraseAndThePage) {
    ASSERT_EQ(context->languageManager()->getLanguageCount(), 2u);
    struct Case {
        unsigned language;
        const char* folder;
        const wchar_t* ok;
    } cases[] = {{0, "English", L"OK"}, {1, "German", L"Jawohl"}};
    DebugOutputOn diagnostics;
    for (const Case& c : cases) {
        context->languageManager()->changeLanguage(c.language);
        testing::internal::CaptureStdout();
        gotoAMLManualPage(context->panelEnvironment(), context->languageManager(), "setup.aml");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "goto aml: setup.aml\n");
        AMLBox* box = findBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getLanguageLabel(), c.folder);
        EXPECT_STREQ(box->getButton()->getText(), c.ok) << "the current language's phrase, else the manager's own";
        EXPECT_EQ(box->getFile(), context->getPath("media/amlDoc/") + "setup.aml");
        EXPECT_EQ(box->getLinkId(), context->skin()->getButtonStyle(std::string("lightNormal")));
        EXPECT_TRUE(box->hasTextColor());
        EXPECT_EQ(box->getTextColor(), video::SColor(0xFF000000));
        EXPECT_TRUE(box->isNotClipped());
        EXPECT_EQ(box->getAbsolutePosition(), Rect(0, 0, 1280, 720)) << "modal, over the whole screen";
        clickOn(device, box->getButton());
        EXPECT_EQ(findBox(), nullptr) << "its button closes it";
    }
}
