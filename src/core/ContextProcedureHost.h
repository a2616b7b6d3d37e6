// The flight plan's host in the running program: the context's panel manager
// (notifications, messages, the chart store), sensor manager, paths,
// pre-landing reminder, aircraft manager, element renderers, unit converter
// and device, and the dialog loop services of ContextDialogLoopHost. Every
// member may be gone at shutdown: the answers are then empty.
#pragma once

#include "core/ContextDialogLoopHost.h"
#include "navigation/IProcedureManagerHost.h"

#include <memory>

class Context;
class ProcedureManager;

class ContextProcedureHost : public ContextDialogLoopHost<IProcedureManagerHost> {
public:
    explicit ContextProcedureHost(Context* context) : ContextDialogLoopHost(context) {}

    void OnProcedureChanged() override;
    void OnProcedureNodesDelete() override;
    void OnProcedureMeshExchanged() override;
    void removeMessage(void* owner) override;
    IChart* getChart() override;
    SensorManager* getSensorManager() override;
    std::string getPath(const std::string& relative) override;
    std::wstring getPreLandingReminder() override;
    bool getCurrentAircraftVno(int& knots) override;
    void renderSketch(IChartElement* element, const irr::core::rect<int>& rect) override;
    const units::UnitConverter* getUnitConverter() override;
    irr::IrrlichtDevice* getDevice() override;
    irr::scene::IMesh* getMeshHWMapped(const std::string& path) override;
    void writeLog(const std::string& line) override;
    SearchBoxHandler* getSearchBoxHandler() override;
    double getMapViewRangeStart() override;
    double getMapViewRangeEnd() override;
    bool hasMapIFRElements() override;
};
