// Per-frame drawing of the shown page, the event routing chain, pages, the
// full-screen panel and the instrument overlays.
#include "panels/PanelManager.h"

#include "chart/store/ExtendedChart.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelShellHost.h"
#include "panels/PrimaryInstruments.h"
#include "core/EventReceiver.h"
#include "core/Logger.h"
#include "gui/draw/utilities.h"
#include "panels/MessageOverlay.h"
#include "panels/menu/Menu.h"
#include "weather/FISDataManager.h"
#include "terrain/TerrainManager.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

namespace {

// renderOnTop passes per frame. Panels need a few; a panel that never answers
// true must not keep the frame from ending.
constexpr int kMaxTopPasses = 16;

core::vector2d<s32> pointerOf(const SEvent& e) { return core::vector2d<s32>(e.MouseInput.X, e.MouseInput.Y); }

}  // namespace

// The gauges a pilot flies by, which a message box may cover only for a glance.
bool isPrimaryInstrument(const std::string& name) {
    static const char* const kNames[] = {"Attitude Indicator", "Altimeter",      "Ground/AirSpeedIndicator",
                                         "Compass",            "VerticalSpeedIndicator", "TurnCoordinator",
                                         "G-Meter",            "Slip/Skid Indicator",    "WarningLamp"};
    for (const char* known : kNames)
        if (name == known) return true;
    return false;
}


void PanelManager::Render() {
    prepareFrame();
    drawPage();
}

void PanelManager::prepareFrame() {
    // The terrain hand-over first (it never waits on the terrain thread); the
    // weather polling comes last here once the weather sources exist.
    if (TerrainManager* terrain = host.panelEnvironment().terrainManager()) terrain->Update();
    // Element pointers live for one frame: the store may empty its cache here.
    if (ExtendedChart* chart = host.chartStore()) chart->Update();
}

bool PanelManager::changesOnScreen() {
    if (manual.isVisible()) return true;
    if (menu && menu->changesOnScreen()) return true;
    if (overlay.changesOnScreen()) return true;
    if (instrumentOverlays.isAttitudeIndicatorVisible() || instrumentOverlays.isCompassVisible()) return true;
    // Every panel is asked, not only until the first says yes: a panel may
    // take its look at the sources here.
    bool changes = false;
    for (IPanel* panel : panels) {
        if (pageOf[panel] != currentPage) continue;
        if (fullScreenPanel && panel != fullScreenPanel) continue;
        if (panel->changesOnScreen()) changes = true;
    }
    return changes;
}

void PanelManager::drawPage() {
    if (manual.isVisible()) return;
    if (menu) menu->render(screenRect);

    panelQueue.clear();
    for (size_t i = 0; i < panels.size(); ++i) {
        IPanel* panel = panels[i];
        if (pageOf[panel] != currentPage) continue;
        if (fullScreenPanel) {
            if (panel == fullScreenPanel) panelQueue.push_back({panel, fullScreenRect});
        } else {
            panelQueue.push_back({panel, rectangles[i]});
        }
    }
    if (recordingPanelTexts) {
        drawnTexts.clear();
        for (PanelQueueElement& element : panelQueue) {
            TextDrawRecorder recording(&drawnTexts[element.panel]);
            element.panel->render(element.rect);
        }
    } else {
        for (PanelQueueElement& element : panelQueue) element.panel->render(element.rect);
    }
    renderTopPasses();
}

void PanelManager::setRecordingPanelTexts(bool on) {
    recordingPanelTexts = on;
    if (!on) drawnTexts.clear();
}

const std::vector<DrawnText>& PanelManager::getDrawnTexts(IPanel* panel) const {
    static const std::vector<DrawnText> kNone;
    const auto found = drawnTexts.find(panel);
    return found == drawnTexts.end() ? kNone : found->second;
}

void PanelManager::renderTopPasses() {
    for (int pass = 1;; ++pass) {
        bool allDone = true;
        for (PanelQueueElement& element : panelQueue) {
            TextDrawRecorder recording(recordingPanelTexts ? &drawnTexts[element.panel] : nullptr);
            if (!element.panel->renderOnTop(pass, element.rect)) {
                allDone = false;
                break;  // the rest of the queue waits for the next pass
            }
        }
        if (allDone) return;
        if (pass >= kMaxTopPasses) {
            if (!topPassLimitReported) {
                writeLog("renderOnTop still asks for more after " + std::to_string(kMaxTopPasses) +
                             " passes; the passes of this frame end here\n",
                         Logger::kToBoth, 0);
                topPassLimitReported = true;
            }
            return;
        }
    }
}

void PanelManager::renderInMenuPreview() {
    if (menu && !manual.isVisible()) menu->renderInMenuPreview();
}

void PanelManager::RenderAfterGUI() {
    // Every frame loop calls this right after the GUI: the previews go first.
    renderInMenuPreview();
    if (menu) menu->renderAfterGUI();
    instrumentOverlays.render();
    std::vector<core::rect<s32>> instruments;
    if (!manual.isVisible())
        for (const PanelQueueElement& element : panelQueue)
            if (isPrimaryInstrument(element.panel->getName())) instruments.push_back(element.rect);
    overlay.setInstrumentAreas(std::move(instruments));
    overlay.render();
}

bool PanelManager::processEvent(const SEvent& event) {
    // While the details view is shown its loop routes around the page panels itself.
    return routeEvent(event, detailsView.isIdle());
}

bool PanelManager::routeEvent(const SEvent& event, bool toPanels) {
    const bool mouse = event.EventType == EET_MOUSE_INPUT_EVENT;
    if (overlay.processEvent(event)) return false;
    if (mouse && instrumentOverlays.processEvent(event)) return false;

    manual.processEvent(event);
    if (FISDataManager* weather = host.weather()) {
        if (!weather->processEvent(event)) return false;
    }
    if (menu && !menu->processEvent(event)) return false;

    if (inputLock) {
        if (mouse) return false;
    } else if (mouse && isPointerOverGUI(event)) {
        return false;
    }

    if (toPanels) {
        for (size_t i = panels.size(); i-- > 0;) {
            if (pageOf[panels[i]] != currentPage) continue;
            if (!panels[i]->processEvent(event)) return false;
        }
    }
    return true;
}

bool PanelManager::isPointerOverGUI(const SEvent& event) {
    const core::vector2d<s32> p = pointerOf(event);
    if (p != lastPointer) {
        // A release at the press position keeps the press's answer without a new test.
        lastPointer = p;
        pointerOverGUI = false;
        for (gui::IGUIElement* child : guiEnvironment->getRootGUIElement()->getChildren()) {
            if (isVisibleGUIElementAtMousePosition(child, p)) {
                pointerOverGUI = true;
                break;
            }
        }
    }
    return pointerOverGUI;
}

bool isVisibleGUIElementAtMousePosition(gui::IGUIElement* element, const core::vector2d<s32>& point) {
    if (!element->isVisible()) return false;
    if (element->getAbsolutePosition().isPointInside(point)) return true;
    // Children may lie outside their parent.
    for (gui::IGUIElement* child : element->getChildren()) {
        if (isVisibleGUIElementAtMousePosition(child, point)) return true;
    }
    return false;
}

void PanelManager::nextPage() {
    showState(device, L"Please wait...");
    fullScreenPanel = nullptr;
    overlay.clearNonMessageYArea();
    currentPage = (currentPage + 1) % pageCount;
    ++pageGeneration;
    panelNotices.OnPageChange();
}

void PanelManager::previousPage() {
    showState(device, L"Please wait...");
    --currentPage;
    if (currentPage < 0) currentPage = pageCount - 1;
    ++pageGeneration;
    fullScreenPanel = nullptr;
    overlay.clearNonMessageYArea();
    panelNotices.OnPageChange();
}

void PanelManager::setFullScreenPanel(IPanel* panel) {
    fullScreenPanel = panel;
    ++pageGeneration;
    if (!panel) return;
    hideAllPanelGUI();
    overlay.clearNonMessageYArea();
}

void PanelManager::hideAllPanelGUI() { panelNotices.OnHideGUI(); }
