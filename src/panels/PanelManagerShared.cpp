// What the panels share through the manager: change notifications, panel
// events and the map state.
#include "panels/PanelManager.h"

#include "gui/docs/CHyperTextElement.h"
#include "panels/instruments/DetailsPanel.h"

void PanelManager::OnChartChanged() {
    forEachPanel([](IPanel* p) { p->OnChartChanged(); });
    if (detailsView) detailsView->OnChartChanged();
}

void PanelManager::OnChartStyleChanged() {
    forEachPanel([](IPanel* p) { p->OnChartStyleChanged(); });
}

void PanelManager::OnProcedureChanged() {
    forEachPanel([](IPanel* p) { p->OnProcedureChanged(); });
    if (detailsView) detailsView->OnProcedureChanged();
}

void PanelManager::OnProcedureNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnProcedureNodesDelete(); });
}

void PanelManager::OnProcedureMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnProcedureMeshExchanged(); });
}

void PanelManager::OnTerrainNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnTerrainNodesDelete(); });
}

void PanelManager::OnTerrainMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnTerrainMeshExchanged(); });
}

void PanelManager::OnWideTerrainNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnWideTerrainNodesDelete(); });
}

void PanelManager::OnWideTerrainMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnWideTerrainMeshExchanged(); });
}

void PanelManager::OnFISDataChanged(bool flag) {
    forEachPanel([flag](IPanel* p) { p->OnFISDataChanged(flag); });
    if (detailsView) detailsView->OnFISDataChanged(flag);
}

// Only the menu listens; it joins with the menu panel.
void PanelManager::OnSensorChanged() {}

void PanelManager::applyOptimizedSettings(IPanel::OptimizedSettings settings) {
    forEachPanel([settings](IPanel* p) { p->applyOptimizedSettings(settings); });
}

void PanelManager::OnMustFreeMemory() {
    // The start page drops whatever page the manual showed.
    if (manual.text()) manual.text()->gotoFile("index.hti", nullptr);
}

void PanelManager::emitPanelEvent(std::string name, std::unordered_map<std::string, std::string> parameters,
                                  bool currentPageOnly) {
    forEachPanel([&](IPanel* p) {
        if (!currentPageOnly || pageOf[p] == currentPage) p->processPanelEvent(name, parameters);
    });
}

