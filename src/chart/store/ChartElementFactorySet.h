// The ten element factories owned together, as a table indexed by type, for
// code that runs the store without the application (tools, tests, fuzz
// targets); the application keeps its own table in the context.
#pragma once

#include <memory>

#include "chart/store/ChartElementFactories.h"
#include "chart/store/ChartStoreSupport.h"

class ChartElementFactorySet {
public:
    ChartElementFactorySet()
        : owned{std::make_unique<AirspaceFactory>(),
                std::make_unique<AirwayFactory>(),
                std::make_unique<ObstructionFactory>(),
                std::make_unique<WaypointFactory>(),
                std::make_unique<MarkFactory>(),
                std::make_unique<NDBFactory>(),
                std::make_unique<VORFactory>(),
                std::make_unique<AirportFactory>(),
                std::make_unique<GroundGeometryFactory>(),
                std::make_unique<POIFactory>()} {
        for (int i = 0; i < IChartElement::kKindCount; ++i) table[i] = owned[i].get();
    }
    ChartElementFactorySet(const ChartElementFactorySet&) = delete;
    ChartElementFactorySet& operator=(const ChartElementFactorySet&) = delete;

    ChartFactoryTable get() const { return table; }

private:
    std::unique_ptr<IChartElementFactory> owned[IChartElement::kKindCount];
    IChartElementFactory* table[IChartElement::kKindCount] = {};
};
