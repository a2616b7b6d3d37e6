// A chart package of a few elements in the context's chart folder, taken in
// by the context's chart store; the elements' ids are their record order.
#pragma once

#include "chart/store/ChartStoreTestSupport.h"
#include "core/Context.h"

#include <filesystem>
#include <fstream>
#include <sstream>

template <class... Elements>
ExtendedChart* openFixtureCharts(Context* context, const Elements&... elements) {
    const std::string charts = context->getPath("ChartData/");
    std::filesystem::create_directories(charts + "Fixture");
    std::ofstream(charts + "Fixture.sci") << "AreaName=Fixture\nChartVersion=1\nLocation=Fixture\nVendor=Quarven\n";
    {
        std::ofstream records(charts + "Fixture/Elements.dat", std::ios::binary);
        (storetest::writeRecord(records, elements), ...);
    }
    std::ofstream(charts + "Fixture/dirty.ini") << "dirty=1\n";
    context->openChartStore(nullptr);
    context->chartStore()->dirtyCheckAndSync(true);
    return context->chartStore();
}
