// The chart fixture's real elements (tests/chart/elements/data) as one chart
// package in a temporary home, opened by the real store, which builds its
// area tree: the element ids are the fixture's indices. The pilot's own
// elements added with `own` get the ids -1, -2, ...
#pragma once

#include "support/TempDir.h"

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"

#include <filesystem>
#include <memory>
#include <string>

namespace plantest {

class FixtureChart {
public:
    // The indices of a few fixture elements.
    static constexpr int kSEA = 245;   // VOR SEA, 25 airway segments end there
    static constexpr int kPAE = 244;   // VOR PAE
    static constexpr int kAirport = 0; // 09Y, not a navaid

    FixtureChart() {
        namespace fs = std::filesystem;
        const std::string data = std::string(QUARVEN_SOURCE_DIR) + "/tests/chart/elements/data/elements.dat";
        fs::create_directories(home.path("ChartData/Fixture"));
        fs::copy_file(data, home.path("ChartData/Fixture/Elements.dat"));
        home.write("ChartData/Fixture.sci", "AreaName=Fixture\nChartVersion=1\nLocation=Fixture\nVendor=Quarven\n");
        home.write("ChartData/Fixture/dirty.ini", "dirty=1\n");
        ChartStoreSetup setup;
        setup.home = home.path();
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
    }

    // Saves the element as the pilot's own; its id.
    int own(const IChartElement& element) { return store->saveCustomChartElement(element, 0); }

    TempDir home;
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

} // namespace plantest
