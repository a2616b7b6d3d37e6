// The menu panel on a null device: its geometry per screen, the routing of
// posted events through the shell, the window list, the page and procedure
// commands, and the guard against a screen change inside a command that
// draws frames of its own.
#include "panels/PanelTestSupport.h"
#include "panels/RecordingMenuHost.h"
#include "support/InputEvents.h"

#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "navigation/ProcedureManager.h"
#include "online/stats/QuarvenAppTracker.h"
#include "online/sync/SyncManager.h"
#include "panels/Skin.h"
#include "panels/menu/Menu.h"
#include "weather/FISDataManager.h"
#include "gui/docs/CHyperTextElement.h"

#include <filesystem>
#include <fstream>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

SEvent keyUp(EKEY_CODE key) {
    SEvent e = keyDownEvent(key);
    e.KeyInput.PressedDown = false;
    return e;
}

}  // namespace

class MenuTest : public PanelShellTest {
protected:
    void SetUp() override {}

    // A cockpit of the size with one panel over the whole band.
    void open(u32 width, u32 height, bool coloured = true) {
        start(width, height);
        for (const char* file : {"newMenu.gui", "qnh.gui", "radios.gui", "sync.gui"}) {
            std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/" + file);
            std::stringstream text;
            text << in.rdbuf();
            home.write(std::string("media/GUI/") + file, text.str());
        }
        addKinds(1);
        load(layoutText({{0, 0, height > width, 0, 0, 1, 1}}, coloured ? "useColoredButtons = 1" : ""));
        take();
        menu = pm->getMenu();
        ASSERT_NE(menu, nullptr);
    }

    // Routes the queued events (posted clicks of shortcuts among them) through the shell.
    void drain() {
        EventReceiver* receiver = context->getEventReceiver();
        while (receiver->isEventAvailable()) pm->processEvent(receiver->popEvent());
    }

    void pressKey(EKEY_CODE key) {
        device->postEventFromUser(keyDownEvent(key));
        device->postEventFromUser(keyUp(key));
        drain();
    }

    // Of the menu now in the shell's slot.
    int visibleWindows() const {
        int n = 0;
        for (gui::IGUIWindow* w : pm->getMenu()->menuWindows()) n += w->isVisible() ? 1 : 0;
        return n;
    }

    Menu* menu = nullptr;
};

TEST_F(MenuTest, GeometryOfBandBarWindowsAndPreviewsPerScreen) {
    struct Geometry {
        u32 width, height;
        int bandTop, menuTop;
        Rect setup, right, left, playback, altimeter;
        // The bar in creation order: menu, calibration, next and previous
        // page, radio, flight plan, next procedure, refresh, previous procedure, new procedure.
        std::vector<Rect> bar;
        Rect nextPreview;
    };
    const std::vector<Geometry> cases = {
        {1280, 800, 0, 750, Rect(905, 0, 1280, 750), Rect(876, 0, 1279, 749), Rect(0, 0, 404, 749),
         Rect(876, 570, 1280, 750), Rect(192, 120, 1088, 680),
         {Rect(1152, 750, 1280, 800), Rect(1024, 750, 1152, 800), Rect(896, 750, 1024, 800), Rect(768, 750, 896, 800),
          Rect(640, 750, 768, 800), Rect(512, 750, 640, 800), Rect(384, 750, 512, 800), Rect(256, 750, 384, 800),
          Rect(128, 750, 256, 800), Rect(0, 750, 128, 800)},
         Rect(911, 754, 977, 796)},
        {800, 1280, 50, 1230, Rect(400, 430, 800, 1230), Rect(396, 50, 799, 1229), Rect(0, 50, 404, 1229),
         Rect(396, 1050, 800, 1230), Rect(0, 256, 800, 1024),
         {Rect(640, 1230, 800, 1280), Rect(480, 1230, 640, 1280), Rect(320, 1230, 480, 1280),
          Rect(160, 1230, 320, 1280), Rect(0, 1230, 160, 1280), Rect(640, 0, 800, 50), Rect(480, 0, 640, 50),
          Rect(320, 0, 480, 50), Rect(160, 0, 320, 50), Rect(0, 0, 160, 50)},
         Rect(367, 1234, 393, 1276)},
        // An odd size: every fraction truncates, and the right half counts back from W.
        {1023, 617, 0, 578, Rect(734, 0, 1023, 578), Rect(702, 0, 1022, 577), Rect(0, 0, 321, 577),
         Rect(702, 431, 1023, 578), Rect(153, 92, 869, 524),
         {Rect(920, 578, 1023, 617), Rect(818, 578, 920, 617), Rect(716, 578, 818, 617), Rect(613, 578, 716, 617),
          Rect(511, 578, 613, 617), Rect(409, 578, 511, 617), Rect(306, 578, 409, 617), Rect(204, 578, 306, 617),
          Rect(102, 578, 204, 617), Rect(0, 578, 102, 617)},
         Rect(0, 0, 0, 0)},
    };
    for (const Geometry& g : cases) {
        SCOPED_TRACE(std::to_string(g.width) + "x" + std::to_string(g.height));
        open(g.width, g.height);
        EXPECT_EQ(menu->bandTop, g.bandTop);
        EXPECT_EQ(menu->menuTop, g.menuTop);
        EXPECT_EQ(pm->getPanelBandTop(), g.bandTop);
        EXPECT_EQ(pm->getPanelBandBottom(), g.menuTop);
        EXPECT_EQ(menu->setupWindowRect(), g.setup) << rectText(menu->setupWindowRect());
        EXPECT_EQ(menu->rightColumnRect(), g.right) << rectText(menu->rightColumnRect());
        EXPECT_EQ(menu->leftColumnRect(), g.left) << rectText(menu->leftColumnRect());
        EXPECT_EQ(menu->playbackWindow()->getRelativePosition(), g.playback);
        EXPECT_EQ(menu->altimeterWindow()->getRelativePosition(), g.altimeter)
            << rectText(menu->altimeterWindow()->getRelativePosition());
        EXPECT_EQ(menu->customElementWindow()->getRelativePosition(), g.right);
        EXPECT_EQ(menu->forwardingWindow()->getRelativePosition(), g.right);
        EXPECT_EQ(menu->flightPlanWindow()->getRelativePosition(), g.left);
        for (int i = 0; i < Menu::kBarButtonCount; ++i) {
            const Rect r = menu->barButton(static_cast<Menu::BarButton>(i))->getAbsolutePosition();
            EXPECT_EQ(r, g.bar[static_cast<size_t>(i)]) << i << ": " << rectText(r);
        }
        if (g.nextPreview.getArea() > 0) {
            EXPECT_EQ(menu->nextPreviewRect(), g.nextPreview) << rectText(menu->nextPreviewRect());
        }
        // Both previews have the screen's shape and lie inside their buttons.
        const Rect next = menu->nextPreviewRect(), previous = menu->previousPreviewRect();
        EXPECT_TRUE(menu->barButton(Menu::kNextPage)->getAbsolutePosition().isRectCollided(next));
        EXPECT_NEAR(static_cast<double>(previous.getWidth()) / previous.getHeight(),
                    static_cast<double>(g.width) / g.height, 0.1);
        EXPECT_LE(menu->barButton(Menu::kPreviousPage)->getAbsolutePosition().UpperLeftCorner.X,
                  previous.UpperLeftCorner.X);
        // The panel lies in the band, and every window of the list starts hidden.
        ASSERT_EQ(pm->getPanelRectangles().size(), 1u);
        EXPECT_EQ(pm->getPanelRectangles()[0].UpperLeftCorner.Y, g.bandTop);
        EXPECT_EQ(pm->getPanelRectangles()[0].LowerRightCorner.Y, g.menuTop);
        EXPECT_EQ(visibleWindows(), 0);
        EXPECT_FALSE(menu->altimeterWindow()->isVisible());
        EXPECT_EQ(menu->menuWindows().size(), 6u) << "radio, setup, playback, forwarding, flight plan, custom";
        EXPECT_EQ(menu->menuWindows()[0], menu->radioWindow());
        EXPECT_EQ(menu->menuWindows()[1], menu->setupWindow());
        ASSERT_NE(menu->syncWindow(), nullptr);
        EXPECT_FALSE(menu->syncWindow()->isVisible());
        stop();
    }
}

TEST_F(MenuTest, BarStylesTextsAndSetupIconsColouredAndPlain) {
    const char* coloured[] = {"menuRow", "greenRow", "yellowRow", "yellowRow", "greyRow",
                              "cyanRow", "blueRow",  "orangeRow", "blueRow",   "procRow"};
    const wchar_t* texts[] = {L"", L"Calib.", L"", L"", L"Radio", nullptr, L"Proc. >", L"Refresh", L"< Proc.", L""};
    for (bool colouredButtons : {true, false}) {
        SCOPED_TRACE(colouredButtons ? "coloured" : "plain");
        open(1280, 800, colouredButtons);
        Skin* skin = context->skin();
        ASSERT_NE(skin, nullptr);
        for (int i = 0; i < Menu::kBarButtonCount; ++i) {
            const std::string style = colouredButtons ? coloured[i]
                                      : i == Menu::kMenu ? "menuStdRow"
                                      : i == Menu::kNewProcedure ? "procStdRow"
                                                                 : "stdRow";
            gui::IGUIButton* button = menu->barButton(static_cast<Menu::BarButton>(i));
            EXPECT_EQ(button->getID(), skin->getButtonStyle(style)) << i << " " << style;
            EXPECT_NE(button->getID(), -1) << style << " is registered";
            if (texts[i]) EXPECT_EQ(std::wstring(button->getText()), texts[i]) << i;
        }
        const std::pair<const char*, const char*> icons[] = {
            {"bsetup", "gearNormal"},      {"bchange", "sensorsNormal"},        {"bqnh", "altimeterNormal"},
            {"bweather", "weatherNormal"}, {"bupdatechart", "downloadChartNormal"}, {"bsync", "syncNormal"},
            {"blogbook", "logbookNormal"}, {"bmanual", "helpNormal"}};
        for (const auto& icon : icons) {
            gui::IGUIButton* button = menu->setupIcon(icon.first);
            ASSERT_NE(button, nullptr) << icon.first;
            EXPECT_EQ(button->getID(), skin->getButtonStyle(icon.second)) << icon.first;
            EXPECT_EQ(button->getParent(), menu->setupWindow());
        }
        stop();
    }
}

TEST_F(MenuTest, FlightPlanLabelFitsItsButtonOrShortens) {
    // M = W x (0.1 landscape, 0.2 portrait) x 0.9, rounded.
    struct Case {
        u32 width, height;
        double m;
    } cases[] = {{1280, 800, 115}, {800, 1280, 144}, {500, 400, 45}, {200, 150, 18}};
    for (const Case& c : cases) {
        open(c.width, c.height);
        const u32 textWidth = device->getGUIEnvironment()->getSkin()->getFont()->getDimension(L"FlightPlan").Width;
        const std::wstring expected = textWidth <= c.m ? L"FlightPlan" : L"FPL";
        EXPECT_EQ(std::wstring(menu->barButton(Menu::kFlightPlan)->getText()), expected)
            << c.width << "x" << c.height << " text width " << textWidth;
        stop();
    }
    // No legible font writes ten letters in 18 pixels: the short text.
    open(200, 150);
    EXPECT_EQ(std::wstring(menu->barButton(Menu::kFlightPlan)->getText()), L"FPL");
}

TEST_F(MenuTest, RoutingOfPostedEventsWithAndWithoutAnOpenWindow) {
    open(1280, 800);
    gui::IGUIWindow* setup = menu->setupWindow();
    const auto openSetup = [&] {
        pm->processEvent(buttonClickEvent(menu->barButton(Menu::kMenu)));
        ASSERT_TRUE(setup->isVisible());
    };
    struct Case {
        const char* what;
        bool setupOpen;
        SEvent event;
        bool passedOn;      // the menu's answer
        bool setupAfter;    // the setup window still open
        bool panelHearsIt;  // routed through the shell, the page panel gets the event
    };
    // Inside an open window the menu passes the release on, and the window
    // (a GUI element under the pointer) takes it before the panels.
    const std::vector<Case> cases = {
        {"release in the band, nothing open", false, mouse(EMIE_LMOUSE_LEFT_UP, 300, 300), true, false, true},
        {"press in the band, nothing open", false, mouse(EMIE_LMOUSE_PRESSED_DOWN, 300, 300), true, false, true},
        {"release inside the open window", true, mouse(EMIE_LMOUSE_LEFT_UP, 1000, 300), true, true, false},
        {"release on the window's edge", true, mouse(EMIE_LMOUSE_LEFT_UP, 905, 300), true, true, false},
        {"release in the band outside it", true, mouse(EMIE_LMOUSE_LEFT_UP, 300, 300), false, false, false},
        {"release on the menu row", true, mouse(EMIE_LMOUSE_LEFT_UP, 300, 770), false, true, false},
        {"move with a window open", true, mouse(EMIE_MOUSE_MOVED, 300, 300), false, true, false},
        {"press with a window open", true, mouse(EMIE_LMOUSE_PRESSED_DOWN, 300, 300), false, true, false},
        {"Back with nothing open", false, keyUp(kKeyBrowserBack), false, false, false},
        {"Back closes the window", true, keyUp(kKeyBrowserBack), false, false, false},
        {"Back pressed (not released)", true, keyDownEvent(kKeyBrowserBack), true, true, true},
        {"another key", true, keyDownEvent(KEY_KEY_X), true, true, true},
    };
    const auto prepare = [&](const Case& c) {
        menu->hideMenuWindows();
        device->getGUIEnvironment()->setFocus(nullptr);
        if (c.setupOpen) openSetup();
        take();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c);
        EXPECT_EQ(menu->processEvent(c.event), c.passedOn);
        EXPECT_EQ(setup->isVisible(), c.setupAfter);
        prepare(c);
        pm->processEvent(c.event);
        EXPECT_EQ(setup->isVisible(), c.setupAfter);
        const CallLog log = take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "A@P0 event"), c.panelHearsIt ? 1 : 0)
            << testing::PrintToString(log);
    }
    // Back with the focus on an element and nothing open: the focus goes.
    device->getGUIEnvironment()->setFocus(menu->barButton(Menu::kRadio));
    EXPECT_FALSE(pm->processEvent(keyUp(kKeyBrowserBack)));
    EXPECT_EQ(device->getGUIEnvironment()->getFocus(), nullptr);
}

TEST_F(MenuTest, MenuButtonTogglesTheSetupWindowAndClosesTheOthers) {
    open(1280, 800);
    gui::IGUIWindow* setup = menu->setupWindow();
    menu->hideGUIWindowsExcept(menu->forwardingWindow(), menu->rightColumnRect());
    EXPECT_TRUE(menu->forwardingWindow()->isVisible());
    // F10 closes the other window and opens the setup window; again closes it.
    pressKey(KEY_F10);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(menu->forwardingWindow()->isVisible());
    EXPECT_EQ(setup->getRelativePosition(), menu->setupWindowRect());
    EXPECT_EQ(device->getGUIEnvironment()->getFocus(), setup);
    pressKey(KEY_F10);
    EXPECT_FALSE(setup->isVisible());
    EXPECT_EQ(visibleWindows(), 0);
    // The altimeter window is not in the list: closing the menu windows leaves it.
    menu->showAltimeterSettings();
    pressKey(KEY_F10);
    pressKey(KEY_F10);
    EXPECT_TRUE(menu->altimeterWindow()->isVisible());
    // A hidden bar takes no function keys.
    menu->setVisible(false);
    pressKey(KEY_F10);
    EXPECT_FALSE(setup->isVisible());
}

TEST_F(MenuTest, PageButtonsAndKeysWrapThroughThePages) {
    start(1280, 800);
    addKinds(1);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}, {0, 1, false, 0, 0, 1, 1}, {0, 2, false, 0, 0, 1, 1}}));
    menu = pm->getMenu();
    ASSERT_EQ(pm->getPageCount(), 3);
    pressKey(KEY_F8);
    EXPECT_EQ(pm->getCurrentPage(), 1);
    pm->processEvent(buttonClickEvent(menu->barButton(Menu::kNextPage)));
    EXPECT_EQ(pm->getCurrentPage(), 2);
    pressKey(KEY_F8);
    EXPECT_EQ(pm->getCurrentPage(), 0) << "wraps to the first page";
    pressKey(KEY_F7);
    EXPECT_EQ(pm->getCurrentPage(), 2) << "wraps to the last page";
    device->getGUIEnvironment()->setFocus(menu->barButton(Menu::kPreviousPage));
    pm->processEvent(buttonClickEvent(menu->barButton(Menu::kPreviousPage)));
    EXPECT_EQ(pm->getCurrentPage(), 1);
    EXPECT_EQ(device->getGUIEnvironment()->getFocus(), nullptr) << "the button does not keep the focus";
}

TEST_F(MenuTest, EscapeClicksTheSetupIconEvenWhenCoveredButNotWhenHidden) {
    open(1280, 800);
    RecordingMenuHost host(context->shortcutManager());
    pm->setMenu(std::make_unique<Menu>(context->panelEnvironment(), host, true));
    menu = pm->getMenu();
    gui::IGUIButton* bsetup = menu->setupIcon("bsetup");
    ASSERT_NE(bsetup, nullptr);
    // Count the clicks the Escape key posts for the icon.
    const auto clicksOfEscape = [&] {
        device->postEventFromUser(keyDownEvent(KEY_ESCAPE));
        device->postEventFromUser(keyUp(KEY_ESCAPE));
        int clicks = 0;
        EventReceiver* receiver = context->getEventReceiver();
        while (receiver->isEventAvailable()) {
            const SEvent e = receiver->popEvent();
            if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                e.GUIEvent.Caller == bsetup)
                ++clicks;
        }
        return clicks;
    };
    EXPECT_EQ(clicksOfEscape(), 0) << "the setup window is hidden";
    pm->processEvent(buttonClickEvent(menu->barButton(Menu::kMenu)));
    EXPECT_EQ(clicksOfEscape(), 1);
    gui::IGUIWindow* cover =
        device->getGUIEnvironment()->addWindow(bsetup->getAbsolutePosition(), false, L"cover", nullptr, -1);
    EXPECT_EQ(clicksOfEscape(), 1) << "covered, yet clicked";
    cover->remove();
    bsetup->setEnabled(false);
    EXPECT_EQ(clicksOfEscape(), 0) << "disabled";
}

TEST_F(MenuTest, BringToFrontAndPreviewsYieldToModalDialogsAndOverlappingWindows) {
    open(1280, 800);
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    gui::IGUIElement* root = env->getRootGUIElement();
    gui::IGUIWindow* flightPlan = menu->flightPlanWindow();
    const auto last = [root] { return *root->getChildren().getLast(); };
    flightPlan->setVisible(true);
    bringToFront(env, flightPlan);
    EXPECT_EQ(last(), flightPlan);
    // A modal dialog keeps the order as it is.
    gui::IGUIWindow* modal = env->addWindow(Rect(100, 100, 300, 300), true, L"modal", nullptr, -1);
    gui::IGUIElement* modalScreen = modal->getParent();
    ASSERT_EQ(modalScreen->getType(), gui::EGUIET_MODAL_SCREEN);
    EXPECT_TRUE(isThereAModalScreen(root));
    bringToFront(env, flightPlan);
    EXPECT_EQ(last(), modalScreen);
    // The window inside the modal screen overlaps a preview: it is not drawn.
    EXPECT_FALSE(checkGUIOverlap(root, menu->nextPreviewRect()));
    modal->setRelativePosition(menu->nextPreviewRect());
    EXPECT_TRUE(checkGUIOverlap(root, menu->nextPreviewRect()));
    modalScreen->remove();
    EXPECT_FALSE(isThereAModalScreen(root));
    // Edges touching count; a hidden window does not.
    struct Case {
        Rect window;
        bool visible;
        bool overlaps;
    } cases[] = {{Rect(0, 0, 10, 10), true, false},
                 {Rect(0, 0, 50, 50), true, true},
                 {Rect(50, 50, 60, 60), true, true},
                 {Rect(51, 20, 60, 60), true, false},
                 {Rect(0, 0, 100, 100), false, false},
                 {Rect(30, 0, 40, 100), true, true}};
    const Rect target(20, 20, 50, 50);
    menu->hideMenuWindows();
    for (const Case& c : cases) {
        gui::IGUIWindow* w = env->addWindow(c.window, false, L"", nullptr, -1);
        w->setVisible(c.visible);
        EXPECT_EQ(checkGUIOverlap(root, target), c.overlaps) << rectText(c.window);
        w->remove();
    }
    // A hidden window's visible child is not truly visible either.
    gui::IGUIWindow* outer = env->addWindow(Rect(0, 0, 100, 100), false, L"", nullptr, -1);
    env->addWindow(Rect(0, 0, 100, 100), false, L"", outer, -1);
    outer->setVisible(false);
    EXPECT_FALSE(checkGUIOverlap(root, target));
    outer->remove();
}

TEST_F(MenuTest, ProcedureButtonsStepThePlanAndNewProcedureIsRefusedWhileItsDialogIsOpen) {
    open(1280, 800);
    RecordingMenuHost host;
    pm->setMenu(std::make_unique<Menu>(context->panelEnvironment(), host, true));
    menu = pm->getMenu();
    // Each bar command counts once, with its field; the page buttons too.
    const std::pair<Menu::BarButton, std::string> counted[] = {{Menu::kRefresh, "count 2"},
                                                               {Menu::kNextProcedure, "count 3"},
                                                               {Menu::kPreviousProcedure, "count 1"},
                                                               {Menu::kNextPage, "count 7"},
                                                               {Menu::kPreviousPage, "count 6"},
                                                               {Menu::kMenu, "count 9"}};
    for (const auto& c : counted) {
        host.log.clear();
        EXPECT_TRUE(pm->processEvent(buttonClickEvent(menu->barButton(c.first))));
        EXPECT_EQ(host.log, std::vector<std::string>{c.second});
    }
    // The radio button counts too, and passes the click on.
    host.log.clear();
    EXPECT_TRUE(menu->processEvent(buttonClickEvent(menu->barButton(Menu::kRadio))));
    EXPECT_EQ(host.log, std::vector<std::string>{"count 5"});
}

TEST_F(MenuTest, AScreenChangeInsideTheWeatherDialogEndsTheCommandConsumedWithoutTouchingTheMenu) {
    open(1280, 800);
    RecordingMenuHost host;
    pm->setMenu(std::make_unique<Menu>(context->panelEnvironment(), host, true));
    menu = pm->getMenu();
    gui::IGUIButton* bweather = menu->setupIcon("bweather");
    ASSERT_NE(bweather, nullptr);
    // Without a screen change the command passes the click on and leaves no callback.
    EXPECT_TRUE(pm->processEvent(buttonClickEvent(bweather)));
    EXPECT_EQ(host.log, (std::vector<std::string>{"count 13", "weather dialog"}));
    EXPECT_TRUE(host.callbacks.empty());
    // A rotation while the dialog runs: the shell rebuilds its menu (the old
    // one is freed; the sanitizers see any later touch of it).
    host.duringWeatherDialog = [&] {
        host.fireResizeCallbacks();
        pm->setMenu(std::make_unique<Menu>(context->panelEnvironment(), host, false));
    };
    bweather = pm->getMenu()->setupIcon("bweather");
    EXPECT_FALSE(pm->processEvent(buttonClickEvent(bweather))) << "consumed";
    EXPECT_TRUE(host.callbacks.empty()) << "the guard removed its callback";
    ASSERT_NE(pm->getMenu(), nullptr);
    EXPECT_EQ(pm->getMenu()->barButton(Menu::kMenu)->getID(), context->skin()->getButtonStyle("menuStdRow"))
        << "the new menu is the one in the slot";
    EXPECT_EQ(visibleWindows(), 0);
}

TEST_F(MenuTest, PreviewsShowTheNeighbouringPagesUnlessAWindowOrTheHiddenBarKeepsThemOff) {
    start(1280, 800);
    addKinds(2);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}, {1, 1, false, 0, 0, 1, 1}}));
    menu = pm->getMenu();
    const auto previews = [&] {
        take();
        pm->RenderAfterGUI();
        // The panel's place in the miniature, up to its bottom (the band is not the whole screen).
        CallLog shown;
        for (const std::string& line : take())
            if (line.rfind("preview ", 0) == 0) shown.push_back(line.substr(0, line.rfind(',')));
        return shown;
    };
    const auto from = [](const Rect& r) {
        return "preview B " + std::to_string(r.UpperLeftCorner.X) + "," + std::to_string(r.UpperLeftCorner.Y) + "," +
               std::to_string(r.LowerRightCorner.X);
    };
    // Two pages: both buttons lead to page 1, each drawn into its own rectangle.
    EXPECT_EQ(previews(), (CallLog{from(menu->nextPreviewRect()), from(menu->previousPreviewRect())}));
    // A window whose edge touches the next-page preview keeps only that one off.
    const Rect next = menu->nextPreviewRect();
    gui::IGUIWindow* cover = device->getGUIEnvironment()->addWindow(
        Rect(next.LowerRightCorner.X, 0, next.LowerRightCorner.X + 40, next.UpperLeftCorner.Y + 1), false, L"", nullptr,
        -1);
    EXPECT_EQ(previews(), CallLog{from(menu->previousPreviewRect())});
    cover->remove();
    // The details view (or any full-screen view) hides the bar, and the previews with it.
    menu->setVisible(false);
    EXPECT_TRUE(previews().empty());
    menu->setVisible(true);
    pm->getManual().show();
    EXPECT_TRUE(previews().empty()) << "not over the manual";
}

// The weather icon over the real context: the shell's menu host opens the
// weather manager's dialog, the shell hands the dialog its events, and a
// screen change while it is open (the window turned to portrait) ends it with
// the dialog flag and message acceptance as they were and the new bar shown.
TEST_F(MenuTest, TheWeatherIconOpensTheDialogAndAScreenChangeEndsIt) {
    for (const char* file : {"weather.gui", "weather_portrait.gui"}) {
        std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/" + file);
        std::stringstream text;
        text << in.rdbuf();
        home.write(std::string("media/GUI/") + file, text.str());
    }
    open(1280, 800);
    FISDataManager* weather = context->fisDataManager();
    ASSERT_NE(weather, nullptr);
    ASSERT_NE(weather->getDialogElement("close"), nullptr) << "the layout was read from the home";
    const bool accepting = messages->isAcceptMessagesEnabled();

    EXPECT_TRUE(pm->processEvent(buttonClickEvent(menu->setupIcon("bweather"))));
    EXPECT_TRUE(weather->isDialogOpen());
    EXPECT_TRUE(messages->isSuppressed());
    EXPECT_FALSE(menu->barButton(Menu::kMenu)->isVisible());
    EXPECT_EQ(visibleWindows(), 0) << "the menu's windows closed";
    EXPECT_FALSE(pm->processEvent(buttonClickEvent(weather->getDialogElement("close")))) << "consumed";
    EXPECT_FALSE(weather->isDialogOpen());
    EXPECT_FALSE(messages->isSuppressed());
    EXPECT_TRUE(menu->barButton(Menu::kMenu)->isVisible());

    pm->processEvent(buttonClickEvent(menu->setupIcon("bweather")));
    ASSERT_TRUE(weather->isDialogOpen());
    device->getVideoDriver()->OnResize(core::dimension2d<u32>(800, 1280));
    context->yieldAndUpdate();
    context->frames().timing().screenChangeTime -= 2.0;  // the size has stood still long enough
    context->yieldAndUpdate();
    EXPECT_TRUE(context->isPortrait());
    EXPECT_FALSE(weather->isDialogOpen());
    EXPECT_FALSE(messages->isSuppressed());
    EXPECT_EQ(messages->isAcceptMessagesEnabled(), accepting);
    ASSERT_NE(weather->getDialogWindow(), nullptr);
    EXPECT_EQ(weather->getDialogWindow()->getRelativePosition(), Rect(0, 0, 800, 1280));
    ASSERT_NE(pm->getMenu(), nullptr);
    EXPECT_TRUE(pm->getMenu()->barButton(Menu::kMenu)->isVisible());
    // The rebuilt dialog answers in the new screen's layout.
    pm->processEvent(buttonClickEvent(pm->getMenu()->setupIcon("bweather")));
    EXPECT_TRUE(weather->isDialogOpen());
    EXPECT_GT(weather->getPageView()->getAbsolutePosition().UpperLeftCorner.Y,
              weather->getDialogElement("airportEdit")->getAbsolutePosition().LowerRightCorner.Y)
        << "portrait: the page below the controls";
}

// The sync icon shows the menu's sync window (built over the context) and
// counts its use; a screen change takes the window away with its menu.
TEST_F(MenuTest, TheSyncIconOpensTheSyncWindowWhichGoesWithItsMenu) {
    open(1280, 800);
    SyncManager* sync = menu->syncWindow();
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(sync->getKindList(), nullptr) << "the layout was read from the home";
    EXPECT_EQ(sync->getKindList()->getItemCount(), 3u);
    EXPECT_FALSE(sync->isVisible());
    const std::string before = context->appTracker()->getAdditionalField(QuarvenAppTracker::SYNC_WINDOW);
    pm->processEvent(buttonClickEvent(menu->setupIcon("bsync")));
    EXPECT_TRUE(sync->isVisible());
    EXPECT_EQ(context->appTracker()->getAdditionalField(QuarvenAppTracker::SYNC_WINDOW),
              std::to_string(std::atoi(before.c_str()) + 1));

    auto syncWindows = [this] {
        int count = 0;
        for (gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            count += dynamic_cast<SyncManager*>(child) != nullptr;
        return count;
    };
    EXPECT_EQ(syncWindows(), 1);
    pm->processEvent(buttonClickEvent(menu->setupIcon("bsync")));
    EXPECT_FALSE(sync->isVisible()) << "a second tap on the icon closes it";
    pm->processEvent(buttonClickEvent(menu->setupIcon("bsync")));
    EXPECT_TRUE(sync->isVisible());
    device->getVideoDriver()->OnResize(core::dimension2d<u32>(800, 1280));
    context->yieldAndUpdate();
    context->frames().timing().screenChangeTime -= 2.0;  // the size has stood still long enough
    context->yieldAndUpdate();
    ASSERT_NE(pm->getMenu(), nullptr);
    EXPECT_EQ(syncWindows(), 1) << "the old menu's window is gone, the new one's is there";
    EXPECT_FALSE(pm->getMenu()->syncWindow()->isVisible());
}
