// A flight plan host that leaves nothing outside the process, for the
// benchmarks that run a plan without an application: no panels, no messages,
// no files; the chart store and the sensors are the benchmark's.
#pragma once

#include <string>

#include "navigation/IProcedureManagerHost.h"

class QuietPlanHost : public IProcedureManagerHost {
public:
    void OnProcedureChanged() override {}
    void OnProcedureNodesDelete() override {}
    void OnProcedureMeshExchanged() override {}
    void setMessage(void*, const std::wstring&, int, int) override {}
    void removeMessage(void*) override {}
    IChart* getChart() override { return chart; }
    SensorManager* getSensorManager() override { return sensors; }
    std::string getPath(const std::string& relative) override { return "/nonexistent/" + relative; }
    std::wstring getPreLandingReminder() override { return L""; }
    bool getCurrentAircraftVno(int&) override { return false; }
    void renderSketch(IChartElement*, const irr::core::rect<int>&) override {}
    const units::UnitConverter* getUnitConverter() override { return nullptr; }
    irr::IrrlichtDevice* getDevice() override { return nullptr; }

    IChart* chart = nullptr;
    SensorManager* sensors = nullptr;
};
