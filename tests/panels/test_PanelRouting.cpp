#include "PanelTestSupport.h"

#include "core/EventReceiver.h"

using irr::core::rect;

class PanelRoutingTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addKinds(3);
        // Page 0: A, B, C; page 1: A.
        load(layoutText({{0, 0, false, 0, 0, 1, 1},
                         {1, 0, false, 0, 0, 1, 1},
                         {0, 1, false, 0, 0, 1, 1},
                         {2, 0, false, 0, 0, 1, 1}}));
        take();
    }

    // Which panels saw the event, in order; the answer of the manager.
    std::pair<CallLog, bool> route(const irr::SEvent& event) {
        const bool passedOn = pm->processEvent(event);
        return {take(), passedOn};
    }
};

TEST_F(PanelRoutingTest, PanelsOfTheShownPageHearTheEventLastFirstUntilOneConsumesIt) {
    const irr::SEvent k = key(irr::KEY_KEY_A);
    EXPECT_EQ(route(k), std::make_pair(CallLog{"C@P3 event", "B@P1 event", "A@P0 event"}, true));
    panel(1)->consumes = true;
    EXPECT_EQ(route(k), std::make_pair(CallLog{"C@P3 event", "B@P1 event"}, false));
    pm->nextPage();
    take();
    EXPECT_EQ(route(k), std::make_pair(CallLog{"A@P2 event"}, true));
}

TEST_F(PanelRoutingTest, TheInputLockStopsMouseEventsButNotKeys) {
    pm->setLock(true);
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 5, 5)), std::make_pair(CallLog{}, false));
    EXPECT_EQ(route(key(irr::KEY_KEY_A)).first.size(), 3u);
    pm->setLock(false);
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 5, 5)).first.size(), 3u);
}

TEST_F(PanelRoutingTest, AVisibleDialogUnderThePointerTakesThePressAndItsRelease) {
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    irr::gui::IGUIWindow* dialog = env->addWindow(rect<irr::s32>(100, 100, 300, 300));
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300)), std::make_pair(CallLog{}, false));  // edge
    dialog->setVisible(false);
    // The release at the same place keeps the answer of the press: no new test.
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 300)), std::make_pair(CallLog{}, false));
    // Elsewhere the (now hidden) dialog is tested again and takes nothing.
    EXPECT_EQ(route(mouse(irr::EMIE_MOUSE_MOVED, 200, 200)).first.size(), 3u);
    dialog->remove();
}

TEST_F(PanelRoutingTest, GUIHitTestLooksAtChildrenOutsideTheirParent) {
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    irr::gui::IGUIElement* parent = env->addStaticText(L"", rect<irr::s32>(0, 0, 10, 10));
    irr::gui::IGUIElement* child = env->addStaticText(L"", rect<irr::s32>(50, 50, 60, 60), false, true, parent);
    EXPECT_TRUE(isVisibleGUIElementAtMousePosition(parent, {55, 55}));
    EXPECT_TRUE(isVisibleGUIElementAtMousePosition(parent, {10, 10}));
    EXPECT_FALSE(isVisibleGUIElementAtMousePosition(parent, {30, 30}));
    child->setVisible(false);
    EXPECT_FALSE(isVisibleGUIElementAtMousePosition(parent, {55, 55}));
    child->setVisible(true);
    parent->setVisible(false);
    EXPECT_FALSE(isVisibleGUIElementAtMousePosition(parent, {55, 55}));
    parent->remove();
}

TEST_F(PanelRoutingTest, ATapOnAVisibleOverlayTogglesItsSize) {
    rect<irr::s32> place(10, 10, 110, 110);
    pm->getInstrumentOverlays().setAttitudeIndicator(true, &place);
    // The press goes on to the panels; the release after it is the overlay's.
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 50)).first.size(), 3u);
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_LEFT_UP, 110, 110)), std::make_pair(CallLog{}, false));
    EXPECT_TRUE(pm->getInstrumentOverlays().areMinimized());
    // Minimised, the overlay sits in the lower right corner: (1280 - 82, 720 - 82) to (1280, 720).
    route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 1250, 700));
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_LEFT_UP, 1250, 700)).second, false);
    EXPECT_FALSE(pm->getInstrumentOverlays().areMinimized());
    // A press outside clears the pressed state: its release on the overlay is a plain event.
    route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 50));
    route(mouse(irr::EMIE_MOUSE_MOVED, 500, 500));
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_LEFT_UP, 50, 50)).first.size(), 3u);
    EXPECT_FALSE(pm->getInstrumentOverlays().areMinimized());
}

// Beside the manual the overlays leave their caller's place for the right of
// the screen below the top band (1280 x 720: buttons 47 high, gauges 213 wide).
TEST_F(PanelRoutingTest, WhileTheManualIsShownTheOverlaysStandBesideIt) {
    rect<irr::s32> place(10, 10, 110, 110);
    InstrumentOverlays& overlays = pm->getInstrumentOverlays();
    overlays.setAttitudeIndicator(true, &place);
    overlays.setCompass(true, &place);
    ASSERT_FALSE(pm->getManual().isVisible());
    EXPECT_EQ(overlays.getAttitudeIndicatorRect(), place);
    pm->getManual().show();
    ASSERT_TRUE(pm->getManual().isVisible());
    EXPECT_EQ(overlays.getAttitudeIndicatorRect(), rect<irr::s32>(1280 - 213 - 15, 62, 1280 - 15, 62 + 213));
    EXPECT_EQ(overlays.getCompassRect(), rect<irr::s32>(1280 - 426 - 15, 62, 1280 - 213 - 15, 62 + 213));
    // Minimised, they keep to the corner even beside the manual.
    route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 1200, 100));
    route(mouse(irr::EMIE_LMOUSE_LEFT_UP, 1200, 100));
    EXPECT_TRUE(overlays.areMinimized());
    EXPECT_EQ(overlays.getAttitudeIndicatorRect(), rect<irr::s32>(1280 - 82, 720 - 82, 1280, 720));
}

TEST_F(PanelRoutingTest, ATapWhereAHiddenOverlayWouldBeChangesNothing) {
    rect<irr::s32> place(10, 10, 110, 110);
    pm->getInstrumentOverlays().setCompass(false, &place);
    route(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 50, 50));
    EXPECT_EQ(route(mouse(irr::EMIE_LMOUSE_LEFT_UP, 50, 50)).first.size(), 3u);
    EXPECT_FALSE(pm->getInstrumentOverlays().areMinimized());
}

TEST_F(PanelRoutingTest, TheManualOkButtonClosesTheManualAndGivesTheBackKeyBack) {
    EventReceiver* receiver = context->getEventReceiver();
    irr::gui::IGUIButton* dialogBack = device->getGUIEnvironment()->addButton(rect<irr::s32>(0, 0, 1, 1));
    receiver->setBackButton(dialogBack);
    pm->getManual().show();
    ASSERT_TRUE(pm->getManual().isVisible());
    irr::gui::IGUIButton* ok = receiver->getBackButton();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok, dialogBack);

    // The window cannot be dragged away.
    irr::gui::IGUIElement* window = ok->getParent();
    window->setRelativePosition(rect<irr::s32>(200, 200, 400, 400));
    route(key(irr::KEY_KEY_A));
    EXPECT_EQ(window->getRelativePosition(), rect<irr::s32>(0, 0, 1279, 719));

    irr::SEvent click{};
    click.EventType = irr::EET_GUI_EVENT;
    click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    click.GUIEvent.Caller = ok;
    EXPECT_EQ(route(click).first.size(), 3u);  // routing goes on
    EXPECT_FALSE(pm->getManual().isVisible());
    EXPECT_EQ(receiver->getBackButton(), dialogBack);
    dialogBack->remove();
}
