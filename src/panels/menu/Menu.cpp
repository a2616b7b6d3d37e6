// Construction, geometry, the window list, routing and the bar's commands.
#include "panels/menu/Menu.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ShortcutManager.h"
#include "navigation/ProcedureManager.h"
#include "online/sync/SyncManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PageDrawing.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/menu/MenuHost.h"
#include "panels/menu/SavedFPLCbk.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIListBox.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

struct BarEntry {
    const wchar_t* text;
    const char* coloured;
    const char* plain;
    EKEY_CODE key;
    int counter;
    // Landscape: the edges on the one bottom row, indices into the eleven
    // edges 0, 0.1 W, ... W. Portrait: the row and the fifth of the width.
    int landscapeLeft;
    bool portraitTop;
    int portraitSlot;
};

// The bar in creation order; the flight plan text is chosen by its width.
const BarEntry kBar[Menu::kBarButtonCount] = {
    {L"", "menuRow", "menuStdRow", KEY_F10, 9, 9, false, 4},
    {L"Calib.", "greenRow", "stdRow", KEY_F9, 8, 8, false, 3},
    {L"", "yellowRow", "stdRow", KEY_F8, 7, 7, false, 2},
    {L"", "yellowRow", "stdRow", KEY_F7, 6, 6, false, 1},
    {L"Radio", "greyRow", "stdRow", KEY_F6, 5, 5, false, 0},
    {L"FlightPlan", "cyanRow", "stdRow", KEY_F5, 4, 4, true, 4},
    {L"Proc. >", "blueRow", "stdRow", KEY_F4, 3, 3, true, 3},
    {L"Refresh", "orangeRow", "stdRow", KEY_F3, 2, 2, true, 2},
    {L"< Proc.", "blueRow", "stdRow", KEY_F2, 1, 1, true, 1},
    {L"", "procRow", "procStdRow", KEY_F1, 0, 0, true, 0},
};

// The setup window's icons and their styles.
const std::pair<const char*, const char*> kIcons[] = {
    {"bsetup", "gearNormal"},       {"bchange", "sensorsNormal"},        {"bqnh", "altimeterNormal"},
    {"bweather", "weatherNormal"},  {"bupdatechart", "downloadChartNormal"}, {"bsync", "syncNormal"},
    {"blogbook", "logbookNormal"},  {"bmanual", "helpNormal"},
};
// The usage counters of the icons, in the order above.
const int kIconCounters[] = {11, 10, 12, 13, 14, 15, 16, 17};

// The landscape bar's edges: the right half counted back from W (as the
// fractions below are), the left half as fractions of W, each truncated.
int landscapeEdge(int index, int width) {
    const double W = width;
    switch (index) {
        case 0: return 0;
        case 1: return static_cast<int>(0.1 * W);
        case 2: return static_cast<int>(0.2 * W);
        case 3: return static_cast<int>(0.30000000000000004 * W);
        case 4: return static_cast<int>(0.4 * W);
        case 5: return static_cast<int>(0.5 * W);
        case 6: return static_cast<int>(W - 0.4 * W);
        case 7: return static_cast<int>(W - 0.30000000000000004 * W);
        case 8: return static_cast<int>(W - 0.2 * W);
        case 9: return static_cast<int>(W - 0.1 * W);
        default: return width;
    }
}

core::rect<s32> shrinkTo85(core::rect<s32> r) {
    const int cx = (r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2;
    const int cy = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
    return core::rect<s32>(cx - (cx - r.UpperLeftCorner.X) * 85 / 100, cy - (cy - r.UpperLeftCorner.Y) * 85 / 100,
                           cx + (r.LowerRightCorner.X - cx) * 85 / 100, cy + (r.LowerRightCorner.Y - cy) * 85 / 100);
}

bool spans(int a1, int a2, int b1, int b2) {
    return (a1 >= b1 && a1 <= b2) || (a2 >= b1 && a2 <= b2) || (a1 <= b1 && a2 >= b2);
}

}  // namespace

bool checkGUIOverlap(gui::IGUIElement* element, const core::rect<s32>& rect) {
    if (!element) return false;
    if (element->getType() == gui::EGUIET_WINDOW && isTrulyVisible(element)) {
        const core::rect<s32> r = element->getRelativePosition();
        return spans(r.UpperLeftCorner.X, r.LowerRightCorner.X, rect.UpperLeftCorner.X, rect.LowerRightCorner.X) &&
               spans(r.UpperLeftCorner.Y, r.LowerRightCorner.Y, rect.UpperLeftCorner.Y, rect.LowerRightCorner.Y);
    }
    for (gui::IGUIElement* child : element->getChildren()) {
        if (checkGUIOverlap(child, rect)) return true;
    }
    return false;
}

bool isThereAModalScreen(gui::IGUIElement* element) {
    if (!element || !element->isVisible()) return false;
    if (element->getType() == gui::EGUIET_MODAL_SCREEN) return true;
    for (gui::IGUIElement* child : element->getChildren()) {
        if (isThereAModalScreen(child)) return true;
    }
    return false;
}

void bringToFront(gui::IGUIEnvironment* environment, gui::IGUIElement* element) {
    gui::IGUIElement* root = environment->getRootGUIElement();
    if (isThereAModalScreen(root)) return;
    while (element && element != root) {
        gui::IGUIElement* parent = element->getParent();
        if (!parent) return;
        parent->bringToFront(element);
        element = parent;
    }
}

Menu::Menu(PanelEnvironment& environment, MenuHost& host, bool useColoredButtons)
    : IPanel(environment),
      host(host),
      device(environment.getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      gui(device->getGUIEnvironment()) {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    screenWidth = static_cast<int>(screen.Width);
    screenHeight = static_cast<int>(screen.Height);
    portrait = screenHeight > screenWidth;
    buttonHeight = host.buttonHeight();
    sideWidth = static_cast<int>(std::lround(0.37947 * std::sqrt(static_cast<double>(screenWidth) * screenHeight)));
    menuTop = screenHeight - buttonHeight;
    bandTop = portrait ? buttonHeight : 0;

    const int m = std::min(screenWidth, menuTop - bandTop);
    setupRect = core::rect<s32>(screenWidth - m / 2, menuTop - m, screenWidth, menuTop);
    rightColumn = core::rect<s32>(screenWidth - sideWidth - 20, bandTop, screenWidth - 1, menuTop - 1);
    leftColumn = core::rect<s32>(0, bandTop, sideWidth + 20, menuTop - 1);

    createBar(useColoredButtons);

    IniFile radioLayout;
    readIniWithAssetSupport(device->getFileSystem(), environment.getPath("media/GUI/radios.gui"), radioLayout);
    radio = addWindowForRatio(gui, &radioLayout, core::rect<s32>(0, bandTop, screenWidth, menuTop), false, nullptr, -1);
    radioRect = radio->getRelativePosition();
    radioGUI = std::make_unique<GUI>(gui, &radioLayout,
                                     core::rect<s32>(10, 10, radioRect.getWidth() - 20, radioRect.getHeight() - 20),
                                     radio, true);
    radio->setVisible(false);
    windowList.push_back(radio);
    setUpRadioWindow();

    createAltimeterWindow();
    createSetupWindow();

    playback = addPlainWindow(core::rect<s32>(screenWidth - sideWidth - 20, menuTop - 3 * buttonHeight - 30,
                                              screenWidth, menuTop),
                              true);
    createPlaybackWindow();
    forwarding = addPlainWindow(rightColumn, true);
    createForwardingWindow();
    flightPlan = addPlainWindow(leftColumn, true);
    createFlightPlanWindow();
    customElement = addPlainWindow(rightColumn, true);
    createCustomElementWindow();
    sync = host.createSyncWindow();
    if (sync) sync->setVisible(false);
}

Menu::~Menu() {
    forgetFlightPlanDialogs();
    // An open list answers into this menu; its boxes stay for the pilot and
    // answer into the next menu, which knows none of them.
    closeSetupList();
    closeHelpList();
    for (CMBox* box : {restoreBox, exitBox, noRadiosBox}) {
        if (box) box->drop();
    }
    forgetCustomElementBox();
    // The shortcut bindings go with their buttons (each holds its remover);
    // the shortcut manager may already be gone at shutdown.
    for (gui::IGUIButton* button : bar) {
        if (button) button->remove();
    }
    radioGUI.reset();
    altimeterGUI.reset();
    setupGUI.reset();
    icons.clear();
    if (sync) sync->remove();
    sync = nullptr;
    for (gui::IGUIWindow* window : {playback, forwarding, flightPlan, customElement, altimeter, radio, setup}) {
        if (window) window->remove();
    }
}

core::rect<s32> Menu::barRect(BarButton which) const {
    const BarEntry& entry = kBar[which];
    if (!portrait) {
        return core::rect<s32>(landscapeEdge(entry.landscapeLeft, screenWidth), menuTop,
                               landscapeEdge(entry.landscapeLeft + 1, screenWidth), screenHeight);
    }
    const double W = screenWidth;
    const int x1 = static_cast<int>(0.2 * entry.portraitSlot * W);
    const int x2 = entry.portraitSlot == 4 ? screenWidth : static_cast<int>(0.2 * (entry.portraitSlot + 1) * W);
    return entry.portraitTop ? core::rect<s32>(x1, 0, x2, bandTop) : core::rect<s32>(x1, menuTop, x2, screenHeight);
}

void Menu::createBar(bool coloured) {
    Skin* skin = environment.skin();
    ShortcutManager* shortcuts = host.shortcuts();
    for (int i = 0; i < kBarButtonCount; ++i) {
        const BarEntry& entry = kBar[i];
        const core::rect<s32> r = barRect(static_cast<BarButton>(i));
        const s32 style = skin ? skin->getButtonStyle(coloured ? entry.coloured : entry.plain) : -1;
        std::wstring text = entry.text;
        if (i == kFlightPlan) {
            const double M = std::round(screenWidth * (portrait ? 0.2 : 0.1) * 0.9);
            gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
            if (!font || font->getDimension(L"FlightPlan").Width > M) text = L"FPL";
        }
        bar[i] = gui->addButton(r, gui->getRootGUIElement(), style, text.c_str());
        if (shortcuts) shortcuts->addShortcut({entry.key}, bar[i], false, false, false);
        if (i == kCalibration) OnSensorChanged();
        if (i == kNextPage) {
            core::rect<s32> p = r;
            p.LowerRightCorner.X = static_cast<s32>(0.25 * r.UpperLeftCorner.X + 0.75 * r.LowerRightCorner.X);
            nextPreview = makeXic(shrinkTo85(p), static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
        }
        if (i == kPreviousPage) {
            core::rect<s32> p = r;
            p.UpperLeftCorner.X = static_cast<s32>(0.75 * r.UpperLeftCorner.X + 0.25 * r.LowerRightCorner.X);
            previousPreview =
                makeXic(shrinkTo85(p), static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
        }
    }
}

gui::IGUIWindow* Menu::addPlainWindow(const core::rect<s32>& rect, bool inList) {
    gui::IGUIWindow* window = gui->addWindow(rect, false, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setVisible(false);
    if (inList) windowList.push_back(window);
    return window;
}

std::unique_ptr<GUI> Menu::addLayout(gui::IGUIWindow* window, const std::string& file) {
    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), environment.getPath(file), layout);
    const core::rect<s32> r = window->getRelativePosition();
    return std::make_unique<GUI>(gui, &layout, core::rect<s32>(10, 10, r.getWidth() - 20, r.getHeight() - 20), window,
                                 true);
}

void Menu::createSetupWindow() {
    setup = addPlainWindow(setupRect, true);
    setupGUI = addLayout(setup, "media/GUI/newMenu.gui");
    Skin* skin = environment.skin();
    for (const auto& icon : kIcons) {
        gui::IGUIElement* element = setupGUI->getElement(icon.first);
        if (!element || element->getType() != gui::EGUIET_BUTTON) continue;
        element->setID(skin ? skin->getButtonStyle(icon.second) : -1);
        icons[icon.first] = static_cast<gui::IGUIButton*>(element);
    }
    if (ShortcutManager* shortcuts = host.shortcuts()) {
        if (gui::IGUIButton* bsetup = setupIcon("bsetup")) shortcuts->addShortcut({KEY_ESCAPE}, bsetup, false, false, true);
    }
}

gui::IGUIButton* Menu::setupIcon(const std::string& id) const {
    const auto it = icons.find(id);
    return it == icons.end() ? nullptr : it->second;
}

void Menu::OnSensorChanged() {
    SensorManager* sensors = environment.sensorManager();
    ISensor* attitude = sensors ? sensors->getDefaultSensor(ISensorData::ATTITUDE) : nullptr;
    if (!attitude || !bar[kCalibration]) return;
    const wchar_t* label = attitude->getCalibLabelOverride();
    bar[kCalibration]->setText(label ? label : L"Calib.");
}

void Menu::setVisible(bool visible) {
    for (gui::IGUIButton* button : bar) {
        if (button) button->setVisible(visible);
    }
}

void Menu::setEnabled(bool enabled) {
    for (gui::IGUIButton* button : bar) {
        if (button) button->setEnabled(enabled);
    }
}

void Menu::hideMenuWindows() {
    // However the radio window closes, the chosen use is applied.
    const bool radiosShown = radio && radio->isVisible();
    for (gui::IGUIWindow* window : windowList) window->setVisible(false);
    if (radiosShown) updateRadios();
    if (MessageOverlay* overlay = environment.messageOverlay()) overlay->clearNonMessageYArea();
}

void Menu::hideGUIWindowsExcept(gui::IGUIWindow* window, const core::rect<s32>& rect) {
    hideMenuWindows();
    window->setVisible(true);
    window->setRelativePosition(rect);
    bringToFront(gui, window);
}

void Menu::hideSideWindows() {
    for (gui::IGUIWindow* window : {setup, customElement, forwarding, flightPlan}) window->setVisible(false);
}

void Menu::removeFocus() { gui->setFocus(nullptr); }

bool Menu::runGuarded(const std::function<void()>& command) {
    // The flag outlives this menu: the callback may run while a screen change
    // deletes it, and is removed on every path.
    auto changed = std::make_shared<bool>(false);
    MenuHost& guardHost = host;
    const int key = guardHost.addResizeCallback([changed] { *changed = true; });
    command();
    guardHost.removeResizeCallback(key);
    return !*changed;
}

void Menu::render(core::rect<s32>) {
    if (altimeter && altimeter->isVisible()) updateResultingAltimeterSetting();
    forwardingUI.remove->setVisible(forwardingUI.forwarders->getSelected() >= 0);
    refreshPlayback();
    refreshCustomElementButtons();
}

bool Menu::changesOnScreen() {
    if (altimeter && altimeter->isVisible()) return true;
    return std::any_of(windowList.begin(), windowList.end(), [](gui::IGUIWindow* w) { return w->isVisible(); });
}

void Menu::renderInMenuPreview() {
    drawPreview(nextPreview, bar[kNextPage]->getAbsolutePosition(), +1);
    drawPreview(previousPreview, bar[kPreviousPage]->getAbsolutePosition(), -1);
}

void Menu::drawPreview(const core::rect<s32>& preview, const core::rect<s32>& button, int offset) {
    if (!bar[kNextPage]->isVisible()) return;
    if (checkGUIOverlap(gui->getRootGUIElement(), preview)) return;
    if (PanelManager* shell = environment.panelManager()) renderPagePreview(*shell, driver, preview, offset);
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
    if (!font) return;
    const core::rect<s32> arrow =
        offset > 0 ? core::rect<s32>(preview.LowerRightCorner.X, preview.UpperLeftCorner.Y, button.LowerRightCorner.X,
                                     preview.LowerRightCorner.Y)
                   : core::rect<s32>(button.UpperLeftCorner.X, preview.UpperLeftCorner.Y, preview.UpperLeftCorner.X,
                                     preview.LowerRightCorner.Y);
    font->draw(offset > 0 ? L">" : L"<", arrow, video::SColor(255, 255, 255, 255), true, true, &button);
}

bool Menu::processEvent(SEvent event) {
    const auto anyOpen = [this] {
        return std::any_of(windowList.begin(), windowList.end(), [](gui::IGUIWindow* w) { return w->isVisible(); });
    };
    switch (event.EventType) {
        case EET_MOUSE_INPUT_EVENT: {
            const int y = event.MouseInput.Y;
            if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP && y > bandTop && y < menuTop) {
                const core::position2d<s32> p(event.MouseInput.X, y);
                for (gui::IGUIWindow* window : windowList) {
                    if (!window->isVisible()) continue;
                    const core::rect<s32> r = window->getAbsolutePosition();
                    const bool inside = p.X >= r.UpperLeftCorner.X && p.X <= r.LowerRightCorner.X &&
                                        p.Y >= r.UpperLeftCorner.Y && p.Y <= r.LowerRightCorner.Y;
                    if (!inside) {
                        hideMenuWindows();
                        return false;
                    }
                }
                return true;
            }
            return !anyOpen();
        }
        case EET_KEY_INPUT_EVENT:
            if (event.KeyInput.Key == kKeyBrowserBack && !event.KeyInput.PressedDown) {
                if (anyOpen() || gui->getFocus()) {
                    hideMenuWindows();
                    removeFocus();
                }
                return false;
            }
            return true;
        case EET_GUI_EVENT: {
            bool passOn = true;
            if (onCommandEvent(event, passOn)) return passOn;
            if (!onFlightPlanEvent(event) || !onForwardingEvent(event) || !onPlaybackEvent(event) ||
                !onRadioEvent(event) || !onCustomElementEvent(event))
                return false;
            if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) return onButtonClicked(event.GUIEvent.Caller);
            return true;
        }
        default:
            return true;
    }
}

bool Menu::onButtonClicked(gui::IGUIElement* caller) {
    if (!caller) return true;
    if (altimeter && altimeter->isVisible() && !onAltimeterButton(caller)) return false;
    int index = -1;
    for (int i = 0; i < kBarButtonCount; ++i) {
        if (bar[i] == caller) index = i;
    }
    ProcedureManager* procedures = environment.procedureManager();
    PanelManager* shell = environment.panelManager();
    switch (index) {
        case kMenu: {
            host.countUse(kBar[index].counter);
            const bool wasShown = setup->isVisible();
            hideMenuWindows();
            setup->setVisible(!wasShown);
            setup->setRelativePosition(setupRect);
            if (!wasShown) {
                bringToFront(gui, setup);
                gui->setFocus(setup);
            }
            return true;
        }
        case kNextPage:
        case kPreviousPage:
            host.countUse(kBar[index].counter);
            if (shell) index == kNextPage ? shell->nextPage() : shell->previousPage();
            removeFocus();
            return true;
        case kNextProcedure:
        case kRefresh:
        case kPreviousProcedure:
            host.countUse(kBar[index].counter);
            if (procedures) {
                if (index == kNextProcedure) procedures->nextProcedure();
                if (index == kPreviousProcedure) procedures->previousProcedure();
                procedures->calculateCourseList(true, false);
            }
            removeFocus();
            return true;
        case kNewProcedure:
            if (!procedures || procedures->isProcedureWindowVisible()) return true;
            host.countUse(kBar[index].counter);
            if (!runGuarded([procedures] { procedures->newProcedure(nullptr, 0, false); })) return false;
            return true;
        case kCalibration:
            host.countUse(kBar[index].counter);
            return onCalibrationButton();
        case kRadio:
            host.countUse(kBar[index].counter);
            return onRadioButton();
        case kFlightPlan:
            host.countUse(kBar[index].counter);
            return onFlightPlanButton();
        default:
            break;
    }

    for (size_t i = 0; i < std::size(kIcons); ++i) {
        if (setupIcon(kIcons[i].first) == caller) return onSetupIcon(kIcons[i].first, kIconCounters[i]);
    }
    return true;
}
