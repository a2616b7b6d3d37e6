// Tells the loaded panels what changed around them: the chart and its style,
// the flight plan and its meshes, the terrain meshes, the weather data, the
// sensors, the optimized settings, a page change, hidden GUI, and the named
// panel events one part sends the others. Every notice goes to the shell's
// loaded panels in layout order, as they are at the call. Main thread only.
#pragma once

#include "panels/IPanel.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Menu;

class PanelNotices {
public:
    // panels: the shell's loaded layout; onShownPage: whether a panel is on the shown page;
    // detailsPage: the details view's page (null while there is none), which hears the
    // chart, flight plan and weather notices too, after the layout's panels.
    PanelNotices(const std::vector<IPanel*>& panels, std::function<bool(IPanel*)> onShownPage,
                 std::function<IPanel*()> detailsPage)
        : panels(panels), onShownPage(std::move(onShownPage)), detailsPage(std::move(detailsPage)) {}
    PanelNotices(const PanelNotices&) = delete;
    PanelNotices& operator=(const PanelNotices&) = delete;

    // The shell's menu panel (null while none), which hears the flight plan and sensor notices first.
    void setMenuSource(std::function<Menu*()> source) { menu = std::move(source); }

    void OnChartChanged();
    void OnChartStyleChanged();
    void OnProcedureChanged();
    void OnProcedureNodesDelete();
    void OnProcedureMeshExchanged();
    void OnTerrainNodesDelete();
    void OnTerrainMeshExchanged();
    void OnWideTerrainNodesDelete();
    void OnWideTerrainMeshExchanged();
    void OnFISDataChanged(bool flag);
    void OnSensorChanged();
    void applyOptimizedSettings(IPanel::OptimizedSettings settings);
    void OnPageChange();
    void OnHideGUI();
    // Calls processPanelEvent on every loaded panel, or on those of the shown page only.
    void emitPanelEvent(std::string name, std::unordered_map<std::string, std::string> parameters,
                        bool currentPageOnly);

private:
    void forEachPanel(const std::function<void(IPanel*)>& call) const;

    const std::vector<IPanel*>& panels;
    std::function<bool(IPanel*)> onShownPage;
    std::function<IPanel*()> detailsPage;
    std::function<Menu*()> menu;
};
