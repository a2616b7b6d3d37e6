// The elements the mark and airport renderer benchmarks draw: spread over the
// map's view of one degree around 11 E, 47 N, 100 to a row.
#pragma once

#include "chart/elements/AirportElement.h"
#include "chart/elements/MarkElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/view/MapPass.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline ChartPosition benchSpread(int i) { return {10.6 + (i % 100) * 0.008, 46.6 + (i / 100) * 0.008}; }

// Marks named "Mark <i>".
inline std::vector<MarkElement> makeBenchMarks(int count) {
    std::vector<MarkElement> marks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        marks[size_t(i)].name = "Mark " + std::to_string(i);
        marks[size_t(i)].position = benchSpread(i);
    }
    return marks;
}

// Airports with two runways of the length in metres, every third towered,
// paved and grass in turn, every fourth lit.
inline std::vector<std::unique_ptr<AirportElement>> makeBenchAirports(int count, double metres) {
    std::vector<std::unique_ptr<AirportElement>> airports;
    for (int i = 0; i < count; ++i) {
        auto a = std::make_unique<AirportElement>();
        a->ident = "ED" + std::to_string(i);
        a->name = "Airfield number " + std::to_string(i);
        a->position = benchSpread(i);
        a->towered = i % 3 == 0;
        Runway r;
        r.surface = i % 2 ? Runway::SOLID : Runway::GRASS;
        r.direction = (i * 7) % 180;
        r.length = int(metres / 0.3048);
        r.lights = i % 4 == 0;
        a->runways = {r, r};
        a->runways[1].direction = (r.direction + 60) % 360;
        a->rebuildSketch();
        airports.push_back(std::move(a));
    }
    return airports;
}

// The renderer's pre-test over static records of 3 bytes each, as the map's
// walk asks it; counts records per second.
inline void runPreTest(benchmark::State& state, IChartElementRenderer& renderer, const MapPass& pass,
                       std::vector<char>& records) {
    for (auto _ : state) {
        int shown = 0;
        for (size_t i = 0; i < records.size(); i += 3)
            shown += renderer.isPotentiallyRenderable(int(i), pass, &records[i]);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(records.size() / 3));
}
