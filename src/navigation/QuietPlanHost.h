// A flight plan host that asks nothing of an application: no panels, overlay,
// device or log; the chart, the sensors and the home are what the user sets.
// For programs that drive the plan alone (benchmarks, fuzz targets).
#pragma once

#include "navigation/IProcedureManagerHost.h"

#include <string>

class QuietPlanHost : public IProcedureManagerHost {
public:
    void OnProcedureChanged() override {}
    void OnProcedureNodesDelete() override {}
    void OnProcedureMeshExchanged() override {}
    void setMessage(void*, const std::wstring&, int, int) override {}
    void removeMessage(void*) override {}
    IChart* getChart() override { return chart; }
    SensorManager* getSensorManager() override { return sensors; }
    std::string getPath(const std::string& relative) override { return home + relative; }
    std::wstring getPreLandingReminder() override { return L""; }
    bool getCurrentAircraftVno(int&) override { return false; }
    void renderSketch(IChartElement*, const irr::core::rect<int>&) override {}
    const units::UnitConverter* getUnitConverter() override { return nullptr; }
    irr::IrrlichtDevice* getDevice() override { return nullptr; }
    irr::scene::IMesh* getMeshHWMapped(const std::string&) override { return nullptr; }
    void writeLog(const std::string&) override {}

    IChart* chart = nullptr;
    SensorManager* sensors = nullptr;
    std::string home = "/nonexistent/"; // ends with '/'
};
