// The panel setup window: its modal loop over a working copy of
// "data/config.ini", the list actions, the live page preview and the direct
// manipulation of the selected panel's rectangle.
#include "panels/LayoutEditor.h"

#include "core/ConfigReader.h"
#include "core/EventReceiver.h"
#include "core/Logger.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "panels/IPanelFactory.h"
#include "panels/MessageOverlay.h"
#include "panels/IPanel.h"
#include "panels/LayoutEditorHost.h"
#include "panels/LayoutLimits.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelSetupWindow.h"
#include "panels/SetupPointer.h"
#include "panels/Skin.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <set>

using namespace irr;

namespace {

int readInt(const IniFile& file, const std::string& section, const char* key) {
    return convertStringTo<int>(file.get(section, key));
}

std::string setupPanelSection(int i) { return "P" + convertToString(i); }

}  // namespace

// The editor's state for one opening of the window.
struct LayoutEditor::SetupSession {
    explicit SetupSession(std::uint32_t openedAt) : pointer(openedAt) {}

    IniFile copy;
    int page = 0;
    int pageCount = 1;
    std::vector<int> pagePanels;
    std::vector<core::rect<double>> pageRects;
    SetupPointer pointer;
    video::SColor background;
    bool running = true;
    bool result = false;
    bool accepted = true;
    gui::IGUIButton* previousBackButton = nullptr;
    // Sections whose unknown kind was already reported in this opening.
    std::set<int> reported;
};

LayoutEditor::LayoutEditor(PanelEnvironment& environment, LayoutEditorHost& host, MessageOverlay& overlay)
    : environment(environment),
      host(host),
      overlay(overlay),
      device(environment.getIrrlichtDevice()),
      guiEnvironment(device->getGUIEnvironment()),
      driver(device->getVideoDriver()),
      clock([] { return static_cast<std::uint32_t>(getMilliSecs()); }) {
    createSetupWindow();
    host.setScreenSetUpHook([this] {
        removeSetupWindow();
        createSetupWindow();
    });
}

LayoutEditor::~LayoutEditor() {
    host.setScreenSetUpHook(nullptr);
    removeSetupWindow();
}

void LayoutEditor::createSetupWindow() {
    const s32 cancelStyle = environment.skin() ? environment.skin()->getButtonStyle(std::string("cancellation")) : -1;
    const s32 okStyle = environment.skin() ? environment.skin()->getButtonStyle(std::string("confirmation")) : -1;
    const core::dimension2d<u32> screen = driver->getScreenSize();
    screenWidth = static_cast<int>(screen.Width);
    screenHeight = static_cast<int>(screen.Height);
    setupWindow = std::make_unique<PanelSetupWindow>(guiEnvironment, screenWidth, screenHeight, host.buttonHeight(),
                                                     cancelStyle, okStyle);
}

void LayoutEditor::removeSetupWindow() {
    if (!setupWindow) return;
    // The event queue must not click a removed button on the back key.
    EventReceiver* receiver = environment.eventReceiver();
    if (receiver && receiver->getBackButton() == setupWindow->cancel) receiver->setBackButton(nullptr);
    setupWindow->remove();
    setupWindow.reset();
}

bool LayoutEditor::selectPanelSettings() {
    if (!setupWindow) return false;
    PanelSetupWindow& ui = *setupWindow;
    EventReceiver* events = environment.eventReceiver();
    SetupSession session(clock());

    ui.fitTexts(guiEnvironment->getSkin() ? guiEnvironment->getSkin()->getFont() : nullptr);
    ui.window->setVisible(true);
    if (events) {
        session.previousBackButton = events->getBackButton();
        events->setBackButton(ui.cancel);
    }
    guiEnvironment->setFocus(ui.window);
    ui.window->setRelativePosition(core::rect<s32>(0, 0, ui.width, screenHeight - 1));

    ui.kinds->clear();
    for (IPanelFactory* factory : host.panelFactories()) ui.kinds->addItem(convertUtf8ToWString(factory->getName()).c_str());
    ui.pageLabel->setText(L"Page:0");

    session.pageCount = host.pageCount();
    // A damaged file is not edited: the layout on the screen is.
    session.copy = host.configurationToEdit();
    setupCopy = &session.copy;
    refreshSetupPage(session, -1);
    session.background = environment.skin() ? environment.skin()->getColor(std::string("bg")) : video::SColor(0xFF000000);

    session.accepted = overlay.isAcceptMessagesEnabled();
    overlay.setAcceptMessagesEnabled(false);
    host.setInputLock(true);
    overlay.setSuppressed(true);

    while (session.running && device->run()) {
        if (SensorManager* sensors = environment.sensorManager()) sensors->Update();
        session.pointer.startFrame();
        while (events && events->isEventAvailable()) {
            const SEvent event = events->popEvent();
            host.routeEvent(event);
            if (event.EventType == EET_MOUSE_INPUT_EVENT) {
                session.pointer.track(event, clock());
            } else if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
                // Only compared with the window's buttons: the caller of a queued
                // event may have been removed since.
                runSetupAction(session, event.GUIEvent.Caller);
            }
        }
        // A screen change (pending or processed) ends the window unsaved; its
        // processing builds the window again for the new screen.
        if (environment.yieldAndUpdate() != 0) break;
        beginSceneClearColorAndDepth(driver, session.background);
        renderSetupPreview(session);
        guiEnvironment->drawAll();
        environment.renderAfterGUI();
        if (InputSystem* input = environment.inputSystem()) input->render();
        driver->endScene();
    }
    closeSetupWindow(session);
    return session.result;
}

void LayoutEditor::closeSetupWindow(SetupSession& session) {
    overlay.setAcceptMessagesEnabled(session.accepted);
    if (setupWindow) {
        setupWindow->window->setVisible(false);
        // The window's cancel button stops being the back button with the window.
        EventReceiver* events = environment.eventReceiver();
        if (events && events->getBackButton() == setupWindow->cancel) events->setBackButton(session.previousBackButton);
    }
    setupCopy = nullptr;
    host.setInputLock(false);
    overlay.setSuppressed(false);
}

void LayoutEditor::refreshSetupPage(SetupSession& session, int selectSection) {
    session.pagePanels = settings_readCurrentPagePanels(&session.copy, session.page);
    session.pageRects = settings_readCurrentRectangles(&session.copy, session.pagePanels);
    const auto it = std::find(session.pagePanels.begin(), session.pagePanels.end(), selectSection);
    if (it != session.pagePanels.end()) {
        setupWindow->pagePanels->setSelected(static_cast<s32>(it - session.pagePanels.begin()));
    }
}

void LayoutEditor::runSetupAction(SetupSession& session, gui::IGUIElement* button) {
    PanelSetupWindow& ui = *setupWindow;
    IniFile& copy = session.copy;
    EventReceiver* events = environment.eventReceiver();
    const CheckedIniReader::Sections sections = layoutSections(&copy);
    const std::vector<IPanelFactory*>& factories = host.panelFactories();
    const int n = sections.count;
    const int selected = ui.pagePanels->getSelected();
    const bool hasSelection = selected >= 0 && selected < static_cast<int>(session.pagePanels.size());
    const int s = hasSelection ? session.pagePanels[selected] : -1;
    const std::string sectionS = setupPanelSection(s);
    auto label = [&] { ui.pageLabel->setText((L"Page:" + std::to_wstring(session.page)).c_str()); };
    // A kind's dialog must not have the window rebuilt under it; a screen
    // change waits and then ends the window's loop.
    auto runKindSetup = [&](IPanelFactory* factory, const std::string& section) {
        environment.grabResizeLock();
        const bool accepted = factory->setup(&copy, section);
        environment.dropResizeLock();
        return accepted;
    };
    auto reshow = [&] {
        ui.window->setVisible(true);
        if (events) events->setBackButton(ui.cancel);
    };

    if (button == ui.previousPage) {
        if (--session.page < 0) session.page += session.pageCount;
        label();
        refreshSetupPage(session, -1);
    } else if (button == ui.nextPage) {
        session.page = (session.page + 1) % session.pageCount;
        label();
        refreshSetupPage(session, -1);
    } else if (button == ui.add) {
        ui.window->setVisible(false);
        const int k = ui.kinds->getSelected();
        if (k >= 0 && k < static_cast<int>(factories.size()) && !layoutIsFull(session, sections.numbers)) {
            const std::string section = setupPanelSection(n);
            if (runKindSetup(factories[k], section)) {
                copy.set(section, "FactoryName", factories[k]->getName());
                copy.set(section, "FactoryIndex", convertToString(k));
                copy.set(section, "Page", "0");
                copy.set(section, "Portrait", environment.isPortrait() ? "1" : "0");
                copy.set(section, "ViewPortSX", "0.0");
                copy.set(section, "ViewPortSY", "0.0");
                copy.set(section, "ViewPortTX", "0.5");
                copy.set(section, "ViewPortTY", "0.5");
                copy.set("", "PanelCount", convertToString(n + 1));
                session.page = 0;
                label();
                refreshSetupPage(session, n);
            } else {
                // Nothing of a declined panel stays behind the counted sections.
                copy.removeSection(section);
            }
        }
        reshow();
    } else if (button == ui.edit) {
        ui.window->setVisible(false);
        if (hasSelection) {
            const int f = readInt(copy, sectionS, "FactoryIndex");
            if (f >= 0 && f < static_cast<int>(factories.size())) {
                runKindSetup(factories[f], sectionS);
            } else {
                writeLog("Panel section " + sectionS + ": FactoryIndex " + std::to_string(f) +
                             " is no registered panel kind; there is nothing to edit\n",
                         Logger::kToBoth, 0);
            }
        }
        reshow();
    } else if (button == ui.removePanel) {
        if (!hasSelection) return;
        copy.removeSection(sectionS);
        for (int k = s + 1; k < n; ++k) copy.moveSection(setupPanelSection(k), setupPanelSection(k - 1));
        copy.set("", "PanelCount", convertToString(n - 1));
        cleanPage(&copy, session.page);
        session.pageCount = calcPageCountFromIni(&copy);
        session.page %= session.pageCount;
        label();
        refreshSetupPage(session, -1);
    } else if (button == ui.moveToTop) {
        if (!hasSelection) return;
        copy.moveSection(sectionS, "tmp");
        for (int k = s + 1; k < n; ++k) copy.moveSection(setupPanelSection(k), setupPanelSection(k - 1));
        copy.moveSection("tmp", setupPanelSection(n - 1));
        refreshSetupPage(session, n - 1);
    } else if (button == ui.pageUp) {
        if (!hasSelection) return;
        copy.set(sectionS, "Page", convertToString(readInt(copy, sectionS, "Page") + 1));
        if (!cleanPage(&copy, session.page)) ++session.page;
        session.pageCount = calcPageCountFromIni(&copy);
        label();
        refreshSetupPage(session, s);
    } else if (button == ui.pageDown) {
        if (!hasSelection) return;
        int p = readInt(copy, sectionS, "Page") - 1;
        if (p < 0) {
            for (const int k : sections.numbers) {
                copy.set(setupPanelSection(k), "Page", convertToString(readInt(copy, setupPanelSection(k), "Page") + 1));
            }
            p = 0;
        }
        copy.set(sectionS, "Page", convertToString(p));
        cleanPage(&copy, p != 0 ? session.page : 1);
        session.pageCount = calcPageCountFromIni(&copy);
        session.page = p;
        label();
        refreshSetupPage(session, s);
    } else if (button == ui.help) {
        environment.showManualPageAndWait("PanelSetup.hti");
    } else if (button == ui.cancel) {
        session.running = false;
    } else if (button == ui.ok) {
        showState(device, L"Please wait...");
        const std::string path = environment.getPath("data/config.ini");
        if (!host.saveConfiguration(copy, "the changed screen layout")) {
            // The pilot keeps the edits and may try again or cancel.
            new CMBox(device, L"The layout could not be saved to " + convertUtf8ToWString(path), 0.5f, 0.3f, L"Ok",
                      nullptr, -1, -1, true, gui::EGUIA_CENTER, gui::EGUIA_CENTER);
            return;
        }
        host.replaceLayout(&copy);
        session.result = true;
        session.running = false;
    }
}

bool LayoutEditor::layoutIsFull(SetupSession& session, const std::vector<int>& sections) {
    // A new panel goes to page 0 of the current orientation.
    int inOrientation = 0, onFirstPage = 0;
    for (const int i : sections) {
        const std::string section = setupPanelSection(i);
        if ((readInt(session.copy, section, "Portrait") != 0) != environment.isPortrait()) continue;
        ++inOrientation;
        onFirstPage += readInt(session.copy, section, "Page") == 0;
    }
    if (inOrientation < LayoutLimits::kMaxPanels && onFirstPage < LayoutLimits::kMaxPanelsPerPage) return false;
    new CMBox(device,
              L"A page holds at most " + std::to_wstring(LayoutLimits::kMaxPanelsPerPage) + L" panels and a layout " +
                  std::to_wstring(LayoutLimits::kMaxPanels) + L" in each orientation. Remove a panel of page 0 (or another) first.",
              0.5f, 0.3f, L"Ok", nullptr, -1, -1, true, gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    return true;
}

void LayoutEditor::renderSetupPreview(SetupSession& session) {
    const int W = screenWidth, H = screenHeight;
    driver->setViewPort(core::rect<s32>(0, 0, W, H));
    // Every frame loads the panels' settings again: their refused values are not logged each time.
    QuietConfigReports quiet;
    const std::vector<IPanelFactory*>& factories = host.panelFactories();
    for (size_t i = 0; i < session.pagePanels.size(); ++i) {
        const int s = session.pagePanels[i];
        const std::string section = setupPanelSection(s);
        const int f = readInt(session.copy, section, "FactoryIndex");
        if (f < 0 || f >= static_cast<int>(factories.size())) {
            if (session.reported.insert(s).second) {
                writeLog("Panel section " + section + ": FactoryIndex " + std::to_string(f) +
                             " is no registered panel kind; it is not previewed\n",
                         Logger::kToBoth, 0);
            }
            continue;
        }
        factories[f]->loadSetupFromIni(&session.copy, section);
        factories[f]->renderPreview(SetupPointer::pixelRect(session.pageRects[i], W, H));
    }
    // Factories' previews may set a viewport of their own; the engine's 2D calls follow the whole screen.
    driver->setViewPort(core::rect<s32>(0, 0, W, H));

    SetupPointer& pointer = session.pointer;
    pointer.endEvents();
    const int selected = setupWindow->pagePanels->getSelected();
    if (selected < 0 || selected >= static_cast<int>(session.pageRects.size())) return;
    core::rect<double>& r = session.pageRects[selected];

    const u32 g = static_cast<u32>(255 * blink());
    const video::SColor colour(255, g, g, g);
    const core::rect<s32> pixels = SetupPointer::pixelRect(r, W, H);
    int xA, xB, yC, yD;
    SetupPointer::handleLines(r, W, H, xA, xB, yC, yD);
    driver->draw2DRectangleOutline(pixels, colour);
    driver->draw2DRectangleOutline(SetupPointer::centreBox(r, W, H), colour);
    const s32 top = pixels.UpperLeftCorner.Y, bottom = pixels.LowerRightCorner.Y;
    const s32 left = pixels.UpperLeftCorner.X, right = pixels.LowerRightCorner.X;
    driver->draw2DLine(core::position2d<s32>(xA, top), core::position2d<s32>(xA, bottom), colour);
    driver->draw2DLine(core::position2d<s32>(xB, top), core::position2d<s32>(xB, bottom), colour);
    driver->draw2DLine(core::position2d<s32>(left, yC), core::position2d<s32>(right, yC), colour);
    driver->draw2DLine(core::position2d<s32>(left, yD), core::position2d<s32>(right, yD), colour);

    // The pointer edits the layout only on the preview, and only while the
    // window's own elements do not hold the focus.
    gui::IGUIWindow* window = setupWindow->window;
    if (window->getAbsolutePosition().isPointInside(core::position2d<s32>(pointer.getX(), pointer.getY()))) return;
    gui::IGUIElement* focus = guiEnvironment->getFocus();
    if (focus && (focus == window || focus->getParent() == window)) return;
    if (pointer.manipulate(r, W, H)) writeBackSetupRect(session, session.pagePanels[selected], r);
}

void LayoutEditor::writeBackSetupRect(SetupSession& session, int section, const core::rect<double>& r) {
    const double H = screenHeight;
    const double top = host.panelBandTop() / H;
    const double band = (host.panelBandBottom() - host.panelBandTop()) / H;
    const std::string name = setupPanelSection(section);
    // convertToString gives six significant digits in the classic locale, whatever the pilot's locale.
    session.copy.set(name, "ViewPortSX", convertToString(r.UpperLeftCorner.X));
    session.copy.set(name, "ViewPortTX", convertToString(r.LowerRightCorner.X));
    session.copy.set(name, "ViewPortSY", convertToString((r.UpperLeftCorner.Y - top) / band));
    session.copy.set(name, "ViewPortTY", convertToString((r.LowerRightCorner.Y - top) / band));
}
