// The demo package (scripts/demo/charts) in a temporary home, opened by the
// real store: Innsbruck's surveyed runway, Munich's parallel and Zürich's
// crossing runways, and the package's many small airfields, as the cockpit
// reads them. The element ids are the package's record indices.
#pragma once

#include "support/TempDir.h"

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"

#include <filesystem>
#include <memory>
#include <string>

namespace plantest {

class DemoChart {
public:
    static constexpr int kInnsbruck = 1206; // LOWI, runway 08/26 with both thresholds
    static constexpr int kMunich = 621;     // EDDM, two parallel runways
    static constexpr int kZurich = 1266;    // LSZH, crossing runways

    DemoChart() {
        namespace fs = std::filesystem;
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/";
        fs::create_directories(home.path("ChartData/DemoAlps"));
        fs::copy_file(demo + "Elements.dat", home.path("ChartData/DemoAlps/Elements.dat"));
        fs::copy_file(demo + "DemoAlps.sci", home.path("ChartData/DemoAlps.sci"));
        home.write("ChartData/DemoAlps/dirty.ini", "dirty=1\n");
        ChartStoreSetup setup;
        setup.home = home.path();
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
    }

    TempDir home;
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

} // namespace plantest
