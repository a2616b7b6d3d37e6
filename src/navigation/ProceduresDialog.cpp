#include "navigation/ProceduresDialog.h"

#include <irrlicht.h>

#include "chart/store/IChart.h"
#include "chart/store/SearchBoxHandler.h"
#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/IProcedureFactory.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/IndicatedProcedure.h"
#include "navigation/ProcedureManager.h"
#include "util/IniFile.h"

using namespace irr;

ProceduresDialog::ProceduresDialog(ProcedureManager& plan, IProcedureManagerHost* host) : plan(plan), host(host) {}

ProceduresDialog::~ProceduresDialog() { remove(); }

core::rect<s32> ProceduresDialog::attitudeOverlayRect(int W) {
    const int a = W / 6;
    return core::rect<s32>(W - a - 5, 10, W - 5, a + 10);
}

core::rect<s32> ProceduresDialog::compassOverlayRect(int W) {
    const int a = W / 6, b = W / 3;
    return core::rect<s32>(W - b - 5, 10, W - a - 5, a + 10);
}

void ProceduresDialog::log(const std::string& line) {
    if (host) host->writeLog("Procedures dialog: " + line + "\n");
}

void ProceduresDialog::remove() {
    gui.reset();
    if (procedureWindow) procedureWindow->remove();
    procedureWindow = nullptr;
    destinationEditBox = nullptr;
    destinationListBox = nullptr;
    distanceBearingText = nullptr;
    currentPositionCheckBox = nullptr;
    recentButton = nearestButton = directButton = cancelButton = helpButton = nextButton = intermediateButton = nullptr;
    proceduresText = nullptr;
    proceduresListBox = nullptr;
}

void ProceduresDialog::initScreenRelated() {
    remove();
    IrrlichtDevice* device = host ? host->getDevice() : nullptr;
    if (!device) return;
    const std::string file = host->isPortrait() ? kPortraitLayout : kLayout;
    if (!build(file)) remove();
}

bool ProceduresDialog::build(const std::string& file) {
    IrrlichtDevice* device = host->getDevice();
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    screenWidth = static_cast<int>(screen.Width);
    screenHeight = static_cast<int>(screen.Height);
    const core::rect<s32> whole(0, 0, screenWidth, screenHeight);

    procedureWindow = environment->addWindow(whole, false, L"", nullptr, -1);
    procedureWindow->getCloseButton()->setVisible(false);
    procedureWindow->setDrawTitlebar(false);
    // As high as the screen: its Next and Cancel would lie under the keyboard's keys.
    letLiftPastTheTop(procedureWindow);

    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), host->getPath(file), layout);
    if (layout.get("", "EleCount").empty()) {
        log("no layout in " + file);
        return false;
    }
    gui = std::make_unique<GUI>(environment, &layout, whole, procedureWindow, false);

    // Every element the dialog works with, of the kind it is used as.
    bool complete = true;
    auto find = [&](const char* id, gui::EGUI_ELEMENT_TYPE type, const char* kind) -> gui::IGUIElement* {
        if (!complete) return nullptr;
        gui::IGUIElement* e = gui->getElement(id);
        if (!e) {
            log(file + " has no element \"" + id + "\"");
            complete = false;
        } else if (type != gui::EGUIET_ELEMENT && e->getType() != type) {
            log(file + ": \"" + id + "\" is no " + kind);
            complete = false;
            e = nullptr;
        }
        return e;
    };
    destinationEditBox = static_cast<gui::IGUIEditBox*>(find("edest", gui::EGUIET_EDIT_BOX, "edit box"));
    destinationListBox = static_cast<gui::IGUIListBox*>(find("ldest", gui::EGUIET_LIST_BOX, "list box"));
    distanceBearingText = static_cast<gui::IGUIStaticText*>(find("tdistbearing", gui::EGUIET_STATIC_TEXT, "text"));
    currentPositionCheckBox = static_cast<gui::IGUICheckBox*>(find("cpos", gui::EGUIET_CHECK_BOX, "check box"));
    recentButton = static_cast<gui::IGUIButton*>(find("brecent", gui::EGUIET_BUTTON, "button"));
    nearestButton = static_cast<gui::IGUIButton*>(find("bnrst", gui::EGUIET_BUTTON, "button"));
    directButton = static_cast<gui::IGUIButton*>(find("bdirect", gui::EGUIET_BUTTON, "button"));
    proceduresText = find("tprocedures", gui::EGUIET_ELEMENT, "element");
    proceduresListBox = static_cast<gui::IGUIListBox*>(find("lprocedures", gui::EGUIET_LIST_BOX, "list box"));
    cancelButton = static_cast<gui::IGUIButton*>(find("bcancel", gui::EGUIET_BUTTON, "button"));
    helpButton = static_cast<gui::IGUIButton*>(find("bhelp", gui::EGUIET_BUTTON, "button"));
    nextButton = static_cast<gui::IGUIButton*>(find("bnext", gui::EGUIET_BUTTON, "button"));
    intermediateButton = static_cast<gui::IGUIButton*>(find("bintermediate", gui::EGUIET_BUTTON, "button"));
    if (!complete) return false;
    if (gui->getAllSpecialRectangles().count("previewBox") == 0) {
        log(file + " has no rectangle \"previewBox\"");
        return false;
    }
    previewBox = gui->getSpecialRectangle("previewBox");

    gui::IGUIFont* font = environment->getSkin() ? environment->getSkin()->getFont() : nullptr;
    if (font) breakGUIElementText(intermediateButton, font, 0.04f, true, true);
    intermediateButton->setID(host->getButtonStyle("intermediateNormal"));
    directButton->setID(host->getButtonStyle("directNormal"));
    cancelButton->setID(host->getButtonStyle("cancellation"));
    nextButton->setID(host->getButtonStyle("confirmation"));
    if (ICommonAppContext* app = host->getAppContext()) {
        const int rowHeight = app->getRecommendedButtonHeight();
        destinationListBox->setItemHeight(rowHeight);
        proceduresListBox->setItemHeight(rowHeight);
    }
    procedureWindow->setDraggable(false);
    procedureWindow->setVisible(false);
    if (font) {
        const u32 width = static_cast<u32>(0.9 * currentPositionCheckBox->getAbsolutePosition().getWidth());
        currentPositionCheckBox->setText(
            makeWordWrappedText(currentPositionCheckBox->getText(), width, font, true, true).c_str());
    }
    return true;
}

void ProceduresDialog::OnScreenChanged() {
    const bool wasVisible = isVisible();
    initScreenRelated();
    if (wasVisible && procedureWindow) {
        procedureWindow->setVisible(true);
        host->getDevice()->getGUIEnvironment()->setFocus(procedureWindow);
    }
}

bool ProceduresDialog::isVisible() const { return procedureWindow && procedureWindow->isVisible(); }

void ProceduresDialog::showOverlays(bool visible) {
    host->setAttitudeOverlay(visible, attitudeOverlayRect(screenWidth));
    host->setCompassOverlay(visible, compassOverlayRect(screenWidth));
}

void ProceduresDialog::bindSearch() {
    SearchBoxHandler* search = host->getSearchBoxHandler();
    if (!search) return;
    search->init(element, elementIndex, destinationEditBox, destinationListBox, distanceBearingText,
                 currentPositionCheckBox, recentButton, nearestButton, directButton, proceduresListBox,
                 intermediateButton, searchFlag);
    // Opened for an element, the pilot comes to pick one of its offers: the
    // offers take the focus, so that no keyboard covers them and the buttons.
    // Without one the search text keeps it, to be typed.
    if (element) host->getDevice()->getGUIEnvironment()->setFocus(proceduresListBox);
}

void ProceduresDialog::open(IChartElement* forElement, int index, bool keepSelection) {
    if (!procedureWindow || running) return;
    running = true;
    done = false;
    element = forElement;
    elementIndex = index;
    searchFlag = keepSelection;

    procedureWindow->setVisible(true);
    host->setBackButton(cancelButton);
    showOverlays(true);
    bindSearch();
    acceptedMessages = host->isAcceptMessagesEnabled();
    host->setAcceptMessagesEnabled(false);
    wasModal = host->isModalDialog();
    host->setModalDialog(true);

    DialogLoopPass pass;
    pass.onEvent = [this](const SEvent& event) { handleEvent(event); };
    pass.onHousekeeping = [this](int said) {
        if (said == kDialogScreenChanged) {
            // OnScreenChanged built new elements: the search is bound to them again.
            if (!procedureWindow) {
                done = true;
                return;
            }
            bindSearch();
            host->setBackButton(cancelButton);
            showOverlays(true);
        } else if (said == kDialogScreenPending && host->isResizeLocked()) {
            // A dialog below holds the lock: the screen change waits for this one to close.
            done = true;
        }
    };
    pass.overGUI = [this] {
        SearchBoxHandler* search = host->getSearchBoxHandler();
        if (search && !host->isManualVisible()) search->renderPreview(previewBox);
    };
    while (!done)
        if (runDialogLoopPass(*host, pass) == kDialogDeviceStopped) break;

    host->setAcceptMessagesEnabled(acceptedMessages);
    showOverlays(false);
    if (procedureWindow) procedureWindow->setVisible(false);
    host->setModalDialog(wasModal);
    running = false;
    element = nullptr;
}

void ProceduresDialog::handleEvent(const SEvent& event) {
    SearchBoxHandler* search = host->getSearchBoxHandler();
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        gui::IGUIElement* caller = event.GUIEvent.Caller;
        if (caller && caller == cancelButton) {
            done = true;
        } else if (caller && caller == helpButton) {
            host->showHelpPage(kHelpPage);
        } else if (caller && caller == nextButton) {
            if (IndicatedProcedure* offer = search ? search->getSelectedProcedure() : nullptr) confirm(*offer);
        }
    }
    if (search && procedureWindow && search->processEvent(event) == 1) {
        search->finish();
        procedureWindow->setVisible(false);
        done = true;
    }
}

void ProceduresDialog::confirm(const IndicatedProcedure& offer) {
    // The offer lives in the search's list, which a set-up dialog may refill.
    IndicatedProcedure chosen = offer;
    host->grabResizeLock();
    IChart* chart = host->getChart();
    IChartElement* target = chart ? chart->getChartElement(chosen.elementIndex) : nullptr;
    const int result = chosen.factory ? chosen.factory->setup(chosen, target) : 0;
    host->dropResizeLock();
    if (result != 0) {
        if (SearchBoxHandler* search = host->getSearchBoxHandler()) search->finish();
        if (procedureWindow) procedureWindow->setVisible(false);
        showOverlays(false);
        host->setAcceptMessagesEnabled(acceptedMessages);
        if (IProcedure* procedure = chosen.factory->Create()) {
            if (result == 1)
                plan.addProcedureAfterCurrent(procedure);
            else
                plan.insertShortest(procedure);
            plan.calculateCourseList(true, false);
        }
        done = true;
    }
    // The factory's dialog may have taken the back key and the overlays.
    host->setBackButton(cancelButton);
    showOverlays(true);
}
