// A chart package's records in memory and the chart store's way of decoding
// them, shared by the chart element benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/elements/IChartElement.h"
#include "chart/store/ChartElementFactories.h"

struct PackedRecordSet {
    std::string data;              // records one after another, type numbers included
    std::vector<unsigned> offsets; // start of each record, and the end
};

// Writes `count` records, record i by `writeRecord(i, out)`.
template <class WriteRecord>
PackedRecordSet makeChartPackage(int count, WriteRecord writeRecord) {
    std::ostringstream out;
    PackedRecordSet package;
    for (int i = 0; i < count; ++i) {
        package.offsets.push_back(static_cast<unsigned>(out.tellp()));
        writeRecord(i, out);
    }
    package.offsets.push_back(static_cast<unsigned>(out.tellp()));
    package.data = out.str();
    return package;
}

// Each record into a new element from the factory of its type (the table is
// indexed by type number and must hold every type in the package).
inline void decodeChartPackage(benchmark::State& state, const PackedRecordSet& package,
                               IChartElementFactory* const* factories) {
    for (auto _ : state) {
        size_t decoded = 0;
        for (size_t i = 0; i + 1 < package.offsets.size(); ++i) {
            const unsigned start = package.offsets[i];
            const unsigned length = package.offsets[i + 1] - start - 4;
            int32_t type;
            std::memcpy(&type, package.data.data() + start, 4);
            // A kind the table lacks ends the benchmark with an error, not the whole benchmark program.
            if (type < 0 || type >= IChartElement::kKindCount || !factories[type]) {
                state.SkipWithError("a record of a kind without factory");
                return;
            }
            std::unique_ptr<IChartElement> element(factories[type]->createChartElement());
            unsigned offset = 0;
            decoded += element->readFromBuffer(package.data.data() + start + 4, offset, length);
            benchmark::DoNotOptimize(element.get());
        }
        if (decoded != package.offsets.size() - 1) state.SkipWithError("a record was refused");
    }
    state.SetItemsProcessed(state.iterations() * (package.offsets.size() - 1));
}

// The ten factories by type number, as the chart store keeps them.
struct BenchFactoryTable {
    AirspaceFactory airspaces;
    AirwayFactory airways;
    ObstructionFactory obstructions;
    WaypointFactory waypoints;
    MarkFactory marks;
    NDBFactory ndbs;
    VORFactory vors;
    AirportFactory airports;
    GroundGeometryFactory ground;
    POIFactory places;
    IChartElementFactory* const byType[IChartElement::kKindCount] = {
        &airspaces, &airways, &obstructions, &waypoints, &marks, &ndbs, &vors, &airports, &ground, &places};
};

inline void decodeChartPackage(benchmark::State& state, const PackedRecordSet& package) {
    const BenchFactoryTable factories;
    decodeChartPackage(state, package, factories.byType);
}
