// The 2D map's drawing contract over a view of 5,000 elements with renderers
// that draw nothing (target: at most 1 ms per pass), and the placement of
// 500 labels (target: at most 1 ms).
#include "chart/elements/WaypointElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "map2d/Map2DContract.h"
#include "chart/view/Map2DLabels.h"
#include "chart/view/MapPass.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Elements 0..n-1 in leaves of 250, ids in walk order.
class GridSource : public IChartElementSource {
public:
    explicit GridSource(int count) {
        for (int id = 0; id < count; ++id) {
            auto w = std::make_unique<WaypointElement>();
            w->ident = "WP" + std::to_string(id);
            w->position = {11.0 + (id % 100) * 0.01, 47.0 + (id / 100) * 0.01};
            if (id % 250 == 0) leaves.push_back(std::make_unique<AreaLeaf>());
            leaves.back()->elements.push_back(id);
            leaves.back()->staticData.insert(leaves.back()->staticData.end(), {3, 0, 0});
            elements.push_back(std::move(w));
        }
    }
    IChartElement* getChartElement(int id) override {
        return id >= 0 && id < int(elements.size()) ? elements[size_t(id)].get() : nullptr;
    }
    IArea* getArea(int index) override { return leaves[size_t(index)].get(); }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override {
        std::vector<int> all(leaves.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        return all;
    }

private:
    std::vector<std::unique_ptr<IChartElement>> elements;
    std::vector<std::unique_ptr<AreaLeaf>> leaves;
};

class NoOpRenderer : public IChartElementRenderer {
public:
    void render3D(IChartElement*, Map3DView*, int) override {}
    void render2D(IChartElement*, const MapPass&, int, bool) override {}
    bool isMouseOver2D(const MapPass&, IChartElement*, int, irr::core::vector2d<int> const&) override { return false; }
    int getPriority(IChartElement* e) override { return int(e->getPosition().longitude * 100) % 5 * 100; }
    bool isPotentiallyRenderable(int, const MapPass&, char*) override { return true; }
    bool isPotentiallyRenderable3D(int, Map3DView*, char*) override { return true; }
};

void BM_Map2DPassOver5000Elements(benchmark::State& state) {
    GridSource source(5000);
    NoOpRenderer renderers[10];
    IChartElementRenderer* table[10];
    for (int i = 0; i < 10; ++i) table[i] = &renderers[i];
    Map2DContract contract(table);
    contract.setSource(&source);
    Map2DContract::Pass pass;
    const MapPass mapPass;
    for (auto _ : state) {
        contract.beginPass(pass);
        benchmark::DoNotOptimize(contract.continuePass(mapPass, 300.0));
    }
}
BENCHMARK(BM_Map2DPassOver5000Elements)->Unit(benchmark::kMicrosecond);

struct BenchLabel {
    double direction = 0, symbolWidth = 12, symbolHeight = 12;
    irr::core::dimension2d<unsigned> size{60, 16};
    irr::core::vector2d<float> at;
    irr::core::rect<int> rect;
    bool placed = false;
};

void BM_Map2DPlace500Labels(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 720);
    LabelPlacement<BenchLabel> labels;
    for (int i = 0; i < 500; ++i) {
        BenchLabel l;
        l.at = irr::core::vector2d<float>(x(random), y(random));
        labels.add(l);
    }
    int placed = 0;
    for (auto _ : state) {
        labels.place([](const BenchLabel& l) { return l.at; });
        placed = 0;
        for (const BenchLabel& l : labels.getItems()) placed += l.placed;
    }
    state.counters["placed"] = placed;
}
BENCHMARK(BM_Map2DPlace500Labels)->Unit(benchmark::kMicrosecond);

} // namespace
