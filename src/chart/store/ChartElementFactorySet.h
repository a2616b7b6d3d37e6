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
        : owned{std::make_unique<AirspaceFactory>(nullptr),
                std::make_unique<AirwayFactory>(nullptr),
                std::make_unique<ObstructionFactory>(nullptr),
                std::make_unique<WaypointFactory>(nullptr),
                std::make_unique<MarkFactory>(nullptr),
                std::make_unique<NDBFactory>(nullptr),
                std::make_unique<VORFactory>(nullptr),
                std::make_unique<AirportFactory>(nullptr),
                std::make_unique<GroundGeometryFactory>(nullptr),
                std::make_unique<POIFactory>(nullptr)} {
        for (int i = 0; i < IChartElement::kKindCount; ++i) table[i] = owned[i].get();
    }
    ChartElementFactorySet(const ChartElementFactorySet&) = delete;
    ChartElementFactorySet& operator=(const ChartElementFactorySet&) = delete;

    ChartFactoryTable get() const { return table; }

private:
    std::unique_ptr<IChartElementFactory> owned[IChartElement::kKindCount];
    IChartElementFactory* table[IChartElement::kKindCount] = {};
};
