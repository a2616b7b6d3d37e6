#include "core/ContextLayoutEditorHost.h"
#include "core/ContextAssembly.h"

#include "core/Context.h"
#include "panels/PanelManager.h"
#include "util/IniFile.h"

#include <utility>

const std::vector<IPanel*>& ContextLayoutEditorHost::loadedPanels() const { return shell.getPanels(); }
int ContextLayoutEditorHost::sectionOf(IPanel* panel) const { return shell.getPanelSectionNumber(panel); }
const std::vector<IPanelFactory*>& ContextLayoutEditorHost::panelFactories() const {
    return shell.getPanelFactories();
}
int ContextLayoutEditorHost::pageCount() const { return shell.getPageCount(); }
int ContextLayoutEditorHost::panelBandTop() const { return shell.getPanelBandTop(); }
int ContextLayoutEditorHost::panelBandBottom() const { return shell.getPanelBandBottom(); }
void ContextLayoutEditorHost::rebuildLayout(IniFile* config) { shell.OnScreenChanged(config); }

void ContextLayoutEditorHost::replaceLayout(IniFile* config) {
    shell.unload();
    shell.loadPanelSettingsFromIni(config, nullptr, false, true);
}

void ContextLayoutEditorHost::setScreenSetUpHook(std::function<void()> hook) {
    shell.setScreenSetUpHook(std::move(hook));
}
void ContextLayoutEditorHost::setInputLock(bool locked) { shell.setLock(locked); }
void ContextLayoutEditorHost::routeEvent(const irr::SEvent& event) { shell.processEvent(event); }
IniFile ContextLayoutEditorHost::configurationToEdit() { return context.configurationToEdit(); }

bool ContextLayoutEditorHost::saveConfiguration(const IniFile& config, const std::string& change) {
    return context.saveConfiguration(config, change);
}

int ContextLayoutEditorHost::buttonHeight() const { return context.getRecommendedButtonHeight(); }

std::unique_ptr<LayoutEditorHost> createLayoutEditorHost(Context& context, PanelManager& panels) {
    return std::make_unique<ContextLayoutEditorHost>(context, panels);
}
