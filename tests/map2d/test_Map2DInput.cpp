// The 2D map's pointer input beside other panels, its long-tap menu and the
// look of its lock, on a null device.
#include "Map2DTestSupport.h"
#include "gui/widgets/DialogTestSupport.h"

#include <IGUIEnvironment.h>

#include <gtest/gtest.h>

namespace {

using dialog_test::guiEvent;

// The map on the right half of the screen, as on the demo page; the gauges lie left of x = 640.
class Map2DBesidePanelsTest : public Map2DTest {
protected:
    void SetUp() override {
        Map2DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        panel = irr::core::rect<irr::s32>(640, 0, 1280, 720);
        setPosition(11.0, 47.0);
        frame();
    }
    bool buttonsShown() const { return map->getButton(Map2D::ZOOM_IN)->isVisible(); }
};

TEST_F(Map2DBesidePanelsTest, PointerEventsOutsideTheMapGoOnUnlessItHasThePress) {
    const irr::s32 left = 320, inside = 960, y = 300;
    struct Step {
        irr::EMOUSE_INPUT_EVENT kind;
        irr::s32 x;
        bool goesOn;  // processEvent's answer: not consumed
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool buttons;  // the tap showed the map's buttons
        bool moved;    // the view was dragged
    } cases[] = {
        {"a tap on a gauge", {{irr::EMIE_LMOUSE_PRESSED_DOWN, left, true}, {irr::EMIE_LMOUSE_LEFT_UP, left, true}},
         false, false},
        {"a tap on the map's left edge",
         {{irr::EMIE_LMOUSE_PRESSED_DOWN, 640, false}, {irr::EMIE_LMOUSE_LEFT_UP, 640, false}}, true, false},
        {"a tap one pixel left of it",
         {{irr::EMIE_LMOUSE_PRESSED_DOWN, 639, true}, {irr::EMIE_LMOUSE_LEFT_UP, 639, true}}, false, false},
        {"a drag from a gauge onto the map",
         {{irr::EMIE_LMOUSE_PRESSED_DOWN, left, true},
          {irr::EMIE_MOUSE_MOVED, inside, true},
          {irr::EMIE_LMOUSE_LEFT_UP, inside, true}},
         false, false},
        {"a drag from the map onto a gauge: the map keeps it",
         {{irr::EMIE_LMOUSE_PRESSED_DOWN, inside, false},
          {irr::EMIE_MOUSE_MOVED, left, false},
          {irr::EMIE_LMOUSE_LEFT_UP, left, false}},
         false, true},
        {"the wheel over a gauge", {{irr::EMIE_MOUSE_WHEEL, left, true}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->OnHideGUI();
        press(Map2D::CENTRE);
        frame();
        const ChartPosition centre = map->getView().getCentre();
        const double span = map->getView().getLatitudeSpan();
        for (const Step& s : c.steps) {
            irr::SEvent e = mouse(s.kind, s.x, y);
            e.MouseInput.Wheel = 1.0f;
            EXPECT_EQ(event(e), s.goesOn) << s.x;
        }
        EXPECT_EQ(buttonsShown(), c.buttons);
        EXPECT_EQ(map->getView().getCentre().longitude != centre.longitude, c.moved);
        EXPECT_EQ(map->getView().getLatitudeSpan(), span) << "no zoom";
    }
}

TEST_F(Map2DBesidePanelsTest, TheLockButtonShowsTheLock) {
    irr::gui::IGUIButton* lock = map->getButton(Map2D::LOCK);
    tap(960, 300);
    frame();
    EXPECT_FALSE(lock->isPressed());
    press(Map2D::LOCK);
    EXPECT_TRUE(context->panelManager()->isAccidentalChangeLocked());
    EXPECT_TRUE(lock->isPressed()) << "locked: the button stays down";
    frame();
    EXPECT_TRUE(lock->isPressed());
    // Released from elsewhere (another map, a reload): the next frame shows it.
    context->panelManager()->setAccidentalChangeLock(false);
    frame();
    EXPECT_FALSE(lock->isPressed());
    press(Map2D::LOCK);
    press(Map2D::LOCK);
    EXPECT_FALSE(context->panelManager()->isAccidentalChangeLocked());
    EXPECT_FALSE(lock->isPressed());
}

TEST_F(Map2DBesidePanelsTest, TheLongTapMenuLiesOnTheMapBesideThePressInTheStandardLook) {
    // Presses near the map's corners and in its middle (panel pixels), a waypoint under each.
    const irr::core::vector2d<int> presses[] = {{40, 40}, {600, 40}, {40, 680}, {600, 680}, {320, 360}};
    std::vector<std::pair<int, int>> leaf;
    int id = 1;
    for (const auto& p : presses) {
        const ChartPosition at = map->calcChartPositionFromScreenCoordinates({float(p.X), float(p.Y)}, false);
        source.addElement(id, at.longitude, at.latitude);
        leaf.push_back({id++, 3});
    }
    source.addLeaf(leaf);
    frame();
    LongTapMenu* menu = map->getLongTapMenu();
    ASSERT_NE(menu, nullptr);
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        map->openLongTapMenu(p);
        ASSERT_TRUE(menu->isOpen());
        const irr::core::rect<irr::s32> dialog = (*menu->getWindow()->getChildren().begin())->getAbsolutePosition();
        const irr::core::vector2d<irr::s32> press = p + panel.UpperLeftCorner;
        irr::core::rect<irr::s32> onMap = dialog;
        onMap.clipAgainst(panel);
        EXPECT_EQ(onMap, dialog) << "on the map, clear of the gauges: " << dialog.UpperLeftCorner.X << ","
                                 << dialog.UpperLeftCorner.Y << " " << dialog.LowerRightCorner.X << ","
                                 << dialog.LowerRightCorner.Y;
        EXPECT_TRUE(dialog.UpperLeftCorner.X == press.X || dialog.LowerRightCorner.X == press.X) << "a corner at the press";
        EXPECT_TRUE(dialog.UpperLeftCorner.Y == press.Y || dialog.LowerRightCorner.Y == press.Y) << "a corner at the press";
        for (irr::gui::IGUIButton* b : menu->getButtons()) EXPECT_EQ(b->getID(), -1) << "the skin's standard style";
        map->OnHideGUI();
    }
}

// Elements under a long press at the own ship: a VOR (listed first) and a waypoint.
class LongTapMenuTest : public Map2DTest {
protected:
    void SetUp() override {
        Map2DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setPosition(11.0, 47.0);
        source.addElement(1, 11.001, 47.0);
        source.addElement(2, 11.0, 47.001, 6);
        source.addLeaf({{1, 3}, {2, 6}});
        frame();
        menu = map->getLongTapMenu();
        ASSERT_NE(menu, nullptr);
        map->openLongTapMenu(map->calcScreenCoordinates(11.0, 47.0, false));
        ASSERT_TRUE(menu->isOpen());
    }
    irr::gui::IGUIElement* root() const { return device->getGUIEnvironment()->getRootGUIElement(); }

    LongTapMenu* menu = nullptr;
};

TEST_F(LongTapMenuTest, ATappedEntryGivesItsElementAndCloses) {
    EXPECT_EQ(buttonTexts(menu->getButtons()), (std::vector<std::wstring>{L"V2", L"W1"}));
    EXPECT_EQ(menu->getWindow()->getParent(), root()) << "shown at once, no frame loop of its own";
    int chosen = Map2D::kNoSelection;
    EXPECT_FALSE(menu->takeEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, map->getButton(Map2D::CENTRE)), chosen));
    EXPECT_TRUE(menu->isOpen()) << "another button's click is not the menu's";
    irr::gui::IGUIElement* window = menu->getWindow();
    window->grab();
    EXPECT_TRUE(menu->takeEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, menu->getButtons()[1]), chosen));
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(window->getParent(), nullptr) << "the dialog left the GUI";
    window->drop();
}

TEST_F(LongTapMenuTest, ATapOutsideClosesItAndTheMapForgetsIt) {
    // The tap reaches the map as well (at the long press's place the shell may
    // not ask the GUI again), but it is the menu's.
    const irr::core::vector2d<int> at = map->calcScreenCoordinates(11.0, 47.0, false);
    EXPECT_TRUE(event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y)));
    EXPECT_TRUE(event(mouse(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y)));
    EXPECT_FALSE(map->getButton(Map2D::ZOOM_IN)->isVisible());
    // The release outside the dialog, as the GUI gets it: the wrapper takes itself away.
    const irr::core::rect<irr::s32> dialog = (*menu->getWindow()->getChildren().begin())->getAbsolutePosition();
    device->getGUIEnvironment()->postEventFromUser(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 5, 5));
    device->getGUIEnvironment()->postEventFromUser(mouse(irr::EMIE_LMOUSE_LEFT_UP, 5, 5));
    ASSERT_FALSE(dialog.isPointInside({5, 5}));
    irr::gui::IGUIElement* window = menu->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), nullptr);
    // Its cancel reaches the map through the event queue.
    EXPECT_FALSE(event(guiEvent(irr::gui::EGET_MESSAGEBOX_NO, window)));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(press(Map2D::ZOOM_IN)) << "the map's own buttons work on";
}

TEST_F(LongTapMenuTest, EscapeClosesItWithoutAChoice) {
    auto key = [](irr::EKEY_CODE code, bool down) {
        irr::SEvent e{};
        e.EventType = irr::EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = code;
        e.KeyInput.PressedDown = down;
        return e;
    };
    EXPECT_TRUE(event(key(irr::KEY_KEY_A, false))) << "another key is not the menu's";
    EXPECT_TRUE(menu->isOpen());
    // Both halves of the key are the menu's; it closes on the release.
    EXPECT_FALSE(event(key(irr::KEY_ESCAPE, true)));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_FALSE(event(key(irr::KEY_ESCAPE, false)));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(map->getLongTapMenu()->getWindow(), nullptr);
    // Closed, the key is no longer the map's.
    EXPECT_TRUE(event(key(irr::KEY_ESCAPE, false)));
    EXPECT_FALSE(press(Map2D::ZOOM_IN)) << "the map's own buttons work on";
}

TEST_F(LongTapMenuTest, APageChangeOrAnotherLongPressLeavesOneMenu) {
    const size_t before = root()->getChildren().size();
    map->openLongTapMenu(map->calcScreenCoordinates(11.0, 47.0, false));
    EXPECT_EQ(root()->getChildren().size(), before) << "the new menu replaced the old";
    map->OnPageChange();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(root()->getChildren().size(), before - 1);
    map->openLongTapMenu(map->calcScreenCoordinates(11.5, 47.5, false));
    EXPECT_FALSE(menu->isOpen()) << "nothing under the press: no menu";
}

} // namespace
