#include "core/ContextPanelEnvironment.h"
#include "core/ContextAssembly.h"

#include "core/Context.h"
#include "panels/PageDrawing.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"

#include <IrrlichtDevice.h>

irr::IrrlichtDevice* ContextPanelEnvironment::getIrrlichtDevice() const { return context.getIrrlichtDevice(); }
Drawer2D* ContextPanelEnvironment::getDrawer() const { return context.getDrawer(); }
Skin* ContextPanelEnvironment::skin() const { return context.skin(); }
units::UnitConverter* ContextPanelEnvironment::unitConverter() const { return context.unitConverter(); }
SensorManager* ContextPanelEnvironment::sensorManager() const { return context.sensorManager(); }
MessageOverlay* ContextPanelEnvironment::messageOverlay() const { return context.messageOverlay(); }
void ContextPanelEnvironment::grabResizeLock() { context.grabResizeLock(); }
void ContextPanelEnvironment::dropResizeLock() { context.dropResizeLock(); }
std::string ContextPanelEnvironment::getPath(const std::string& path) const { return context.getPath(path); }
PanelManager* ContextPanelEnvironment::panelManager() const { return context.panelManager(); }
ProcedureManager* ContextPanelEnvironment::procedureManager() const { return context.procedureManager(); }
SharedRenderTargets* ContextPanelEnvironment::renderTargets() const { return context.renderTargets(); }
IChartElementRenderer** ContextPanelEnvironment::getChartElementRenderer() const {
    return context.getChartElementRenderer();
}
TerrainManager* ContextPanelEnvironment::terrainManager() const { return context.terrainManager(); }
AircraftManager* ContextPanelEnvironment::aircraftManager() const { return context.aircraftManager(); }
bool ContextPanelEnvironment::isPortrait() const { return context.isPortrait(); }
int ContextPanelEnvironment::yieldAndUpdate() { return context.yieldAndUpdate(); }
bool ContextPanelEnvironment::shallExit() const { return context.shallExit(); }
ICommonAppContext* ContextPanelEnvironment::appContext() const { return &context; }
EventReceiver* ContextPanelEnvironment::eventReceiver() const { return context.getEventReceiver(); }
InputSystem* ContextPanelEnvironment::inputSystem() const { return context.inputSystem(); }

FlexibleFont* ContextPanelEnvironment::panelFont() const {
    return context.panelManager() ? context.panelManager()->getFlexibleFont() : nullptr;
}

void ContextPanelEnvironment::drawPanelSeperator(irr::core::rect<irr::s32>& rect, irr::video::SColor color) {
    if (PanelManager* shell = context.panelManager()) {
        ::drawPanelSeperator(*shell, context.getIrrlichtDevice()->getVideoDriver(), rect, color);
    }
}

void ContextPanelEnvironment::renderAfterGUI() {
    if (PanelManager* shell = context.panelManager()) shell->RenderAfterGUI();
}

void ContextPanelEnvironment::showManualPageAndWait(const std::string& page) {
    PanelManager* shell = context.panelManager();
    if (!shell) return;
    shell->getManual().showPage(page);
    // The manual's own frame loop; whatever asked for it is still open when it returns.
    shell->blockForManualExit();
}

void ContextPanelEnvironment::showAltimeterSettings() {
    PanelManager* shell = context.panelManager();
    if (Menu* menu = shell ? shell->getMenu() : nullptr) menu->showAltimeterSettings();
}

SharedViewState* ContextPanelEnvironment::viewState() const {
    return context.panelManager() ? &context.panelManager()->getViewState() : nullptr;
}

bool ContextPanelEnvironment::isAccidentalChangeLocked() const {
    return context.panelManager() && context.panelManager()->isAccidentalChangeLocked();
}

void ContextPanelEnvironment::setAccidentalChangeLock(bool locked) {
    if (PanelManager* shell = context.panelManager()) shell->setAccidentalChangeLock(locked);
}

void ContextPanelEnvironment::getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x) {
    if (PanelManager* shell = context.panelManager()) shell->getYOverlapFreeBoundaries(top, bottom, panel, x);
}

void ContextPanelEnvironment::showDetails(int id) {
    if (PanelManager* shell = context.panelManager()) shell->details().showDetails(id);
}

void ContextPanelEnvironment::emitPanelEvent(const std::string& name,
                                             const std::unordered_map<std::string, std::string>& parameters,
                                             bool currentPageOnly) {
    if (PanelManager* shell = context.panelManager()) shell->notices().emitPanelEvent(name, parameters, currentPageOnly);
}

int ContextPanelEnvironment::chartStyle2D() const { return static_cast<int>(context.getStyle2D()); }

std::unique_ptr<PanelEnvironment> createPanelEnvironment(Context& context) {
    return std::make_unique<ContextPanelEnvironment>(context);
}
