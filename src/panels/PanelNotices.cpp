#include "panels/PanelNotices.h"

#include "panels/menu/Menu.h"

void PanelNotices::forEachPanel(const std::function<void(IPanel*)>& call) const {
    // A panel may not change the layout from a notification; iterate a copy anyway.
    const std::vector<IPanel*> list = panels;
    for (IPanel* panel : list) call(panel);
}

void PanelNotices::OnChartChanged() {
    forEachPanel([](IPanel* p) { p->OnChartChanged(); });
    if (IPanel* page = detailsPage()) page->OnChartChanged();
}

void PanelNotices::OnChartStyleChanged() {
    forEachPanel([](IPanel* p) { p->OnChartStyleChanged(); });
}

void PanelNotices::OnProcedureChanged() {
    if (Menu* shown = menu ? menu() : nullptr) shown->OnProcedureChanged();
    forEachPanel([](IPanel* p) { p->OnProcedureChanged(); });
    if (IPanel* page = detailsPage()) page->OnProcedureChanged();
}

void PanelNotices::OnProcedureNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnProcedureNodesDelete(); });
}

void PanelNotices::OnProcedureMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnProcedureMeshExchanged(); });
}

void PanelNotices::OnTerrainNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnTerrainNodesDelete(); });
}

void PanelNotices::OnTerrainMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnTerrainMeshExchanged(); });
}

void PanelNotices::OnWideTerrainNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnWideTerrainNodesDelete(); });
}

void PanelNotices::OnWideTerrainMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnWideTerrainMeshExchanged(); });
}

void PanelNotices::OnFISDataChanged(bool flag) {
    forEachPanel([flag](IPanel* p) { p->OnFISDataChanged(flag); });
    if (IPanel* page = detailsPage()) page->OnFISDataChanged(flag);
}

// Only the menu listens (it relabels its calibration button).
void PanelNotices::OnSensorChanged() {
    if (Menu* shown = menu ? menu() : nullptr) shown->OnSensorChanged();
}

void PanelNotices::applyOptimizedSettings(IPanel::OptimizedSettings settings) {
    forEachPanel([settings](IPanel* p) { p->applyOptimizedSettings(settings); });
}

void PanelNotices::OnPageChange() {
    forEachPanel([](IPanel* p) { p->OnPageChange(); });
}

void PanelNotices::OnHideGUI() {
    forEachPanel([](IPanel* p) { p->OnHideGUI(); });
}

void PanelNotices::emitPanelEvent(std::string name, std::unordered_map<std::string, std::string> parameters,
                                  bool currentPageOnly) {
    forEachPanel([&](IPanel* p) {
        if (!currentPageOnly || onShownPage(p)) p->processPanelEvent(name, parameters);
    });
}
