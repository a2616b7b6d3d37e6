// The flight plan's host in the running program: the context's panel manager
// (notifications, messages, the chart store), sensor manager, paths,
// pre-landing reminder, aircraft manager, element renderers, unit converter
// and device. Every member may be gone at shutdown: the answers are then empty.
#pragma once

#include "navigation/IProcedureManagerHost.h"

#include <memory>

class Context;
class ProcedureManager;

class ContextProcedureHost : public IProcedureManagerHost {
public:
    explicit ContextProcedureHost(Context* context) : context(context) {}

    void OnProcedureChanged() override;
    void OnProcedureNodesDelete() override;
    void OnProcedureMeshExchanged() override;
    void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) override;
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

private:
    Context* context;
};

// The application's flight plan manager over the context; it owns its host.
std::unique_ptr<ProcedureManager> createProcedureManager(Context* context);
