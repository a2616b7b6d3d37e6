// What the filing of areas into the cells wholly inside them costs: the area
// query of a map view and a whole 2D map pass (queue building and every
// renderer's drawing on the null driver) over the demo package with the
// airspaces of its region, in the area tree as it is built now ("filled")
// and as it was built before ("outlines": the same items, each area filed
// only where a point or an edge of it lies; the switch is the items' flag,
// set here). Goal: a pass over the filled tree at most 1.5 times the cost of
// one over the outlines; compare the "filled" and "outlines" rows of a run.
// The demo package cuts its tree coarsely (cells of a degree or more); the
// "dense" rows add 50,000 fixes spread over the region, so that its cells are
// a few tenths of a degree and the larger airspaces cover hundreds of them.
//
// The airspaces are drawn here (the package has none): a region-wide FIR,
// control areas of a few degrees, terminal areas of about one degree,
// control zones and transponder zones of a few miles, 118 in all.
#include "NullMapBench.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ChartIndexBuilder.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "map2d/Map2DContract.h"
#include "util/angles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace bench_area_filing {

namespace fs = std::filesystem;

namespace {

// A ring of `count` corners clockwise from north, radius in degrees of latitude.
std::vector<ChartPosition> ring(double lon, double lat, double radius, int count) {
    std::vector<ChartPosition> corners;
    const double stretch = 1.0 / std::cos(lat * kRadiansPerDegree);
    for (int k = 0; k < count; ++k) {
        const double bearing = 360.0 * k / count * kRadiansPerDegree;
        corners.push_back({lon + radius * stretch * std::sin(bearing), lat + radius * std::cos(bearing)});
    }
    return corners;
}

void writeAirspace(std::ostream& out, const char* cls, const std::string& name, int bottom,
                   std::vector<ChartPosition> outline) {
    AirspaceElement a;
    a.airspaceClass = cls;
    a.name = name;
    a.bottom = bottom;
    a.top = 9500;
    a.remarks = std::string("\x02") + "fn=" + name + ";fr=118.500";
    a.vertices = std::move(outline);
    a.write(out);
}

// The airspaces of the demo region, 44-50 N, 6-16 E.
std::string regionAirspaces() {
    std::ostringstream out;
    writeAirspace(out, "FIR", "Alps FIR", 0, {{6, 50}, {16, 50}, {16, 44}, {6, 44}});
    for (int i = 0; i < 6; ++i)
        writeAirspace(out, "CTA", "CTA " + std::to_string(i), 6500, ring(7.5 + i * 1.5, 47.0, 1.5, 72));
    for (int i = 0; i < 16; ++i)
        writeAirspace(out, "D", "TMA " + std::to_string(i), 2500,
                      ring(6.8 + (i % 8) * 1.2, 45.5 + (i / 8) * 3.0, 0.5, 48));
    for (int i = 0; i < 60; ++i)
        writeAirspace(out, "CTR", "CTR " + std::to_string(i), 0,
                      ring(6.5 + (i % 12) * 0.8, 44.5 + (i / 12) * 1.2, 0.08, 36));
    for (int i = 0; i < 35; ++i)
        writeAirspace(out, "RAS", "Zone " + std::to_string(i) + " TMZ", 0,
                      ring(6.9 + (i % 7) * 1.3, 44.9 + (i / 7) * 1.1, 0.15, 36));
    return out.str();
}

// A chart source over one area tree of the store's elements.
class TreeSource : public IChartElementSource {
public:
    TreeSource(ExtendedChart& chart, const std::vector<ChartAreaItem>& items) : chart(chart) {
        tree = buildChartAreaTree(items);
        for (const ChartAreaTree::Node& n : tree.nodes) {
            auto leaf = std::make_unique<AreaLeaf>();
            if (n.leaf) {
                for (uint32_t e = n.first; e < n.first + n.count; ++e) {
                    const uint32_t item = tree.entries[e];
                    leaf->elements.push_back(int(item));
                    leaf->staticData.insert(leaf->staticData.end(), items[item].staticData,
                                            items[item].staticData + IChartElement::kStaticDataSize);
                }
            }
            leaf->west = n.west, leaf->south = n.south, leaf->east = n.east, leaf->north = n.north;
            areas.push_back(std::move(leaf));
            entries += n.leaf ? n.count : 0;
        }
    }
    IChartElement* getChartElement(int id) override { return chart.getChartElement(id); }
    IArea* getArea(int index) override { return areas[size_t(index)].get(); }
    // The views here lie between 0 and 180 degrees east.
    std::vector<int> getOverlappingLeafes(const ChartPosition& a, const ChartPosition& b) override {
        std::vector<uint32_t> leaves;
        ChartAreaTree::findOverlappingLeaves(tree.nodes, a.longitude, std::min(a.latitude, b.latitude), b.longitude,
                                             std::max(a.latitude, b.latitude), leaves);
        return std::vector<int>(leaves.begin(), leaves.end());
    }

    size_t entries = 0;

private:
    ExtendedChart& chart;
    ChartAreaTree tree;
    std::vector<std::unique_ptr<AreaLeaf>> areas;
};

// Fixes on a grid over the region, one every 0.04 x 0.03 degrees.
std::string regionFixes() {
    std::ostringstream out;
    for (int i = 0; i < 50000; ++i) {
        WaypointElement w;
        w.ident = "X" + std::to_string(i);
        w.position = {6.0 + (i % 250) * 0.04, 44.0 + (i / 250) * 0.03};
        w.write(out);
    }
    return out.str();
}

// The demo package with the airspaces (and the fixes) in a temporary home,
// opened by the store, and both trees over its elements.
struct Fixture {
    explicit Fixture(bool dense) {
        std::string pattern = (fs::temp_directory_path() / "quarven-bench-filing-XXXXXX").string();
        home = mkdtemp(&pattern[0]);
        const std::string folder = home + "/ChartData/DemoAlps";
        fs::create_directories(folder);
        std::ofstream(home + "/ChartData/DemoAlps.sci") << "Location=DemoAlps\nVendor=Quarven\n";
        std::ifstream demo(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/Elements.dat", std::ios::binary);
        const std::string records((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
        std::ofstream(folder + "/Elements.dat", std::ios::binary)
            << records << regionAirspaces() << (dense ? regionFixes() : std::string());
        std::ofstream(folder + "/dirty.ini") << "dirty=1\n";
        ChartStoreSetup setup;
        setup.home = home;
        setup.factories = factories.get();
        setup.log = [](const std::string&) {};
        chart = std::make_unique<ExtendedChart>(setup);
        std::vector<ChartAreaItem> items;
        for (int id = 0; id < chart->getStaticElementCount(); ++id) items.push_back(chartAreaItemOf(*chart->getChartElement(id)));
        filled = std::make_unique<TreeSource>(*chart, items);
        for (ChartAreaItem& item : items) item.enclosesArea = false;
        outlines = std::make_unique<TreeSource>(*chart, items);
    }
    ~Fixture() {
        filled.reset();
        outlines.reset();
        chart.reset();
        fs::remove_all(home);
    }
    TreeSource& source(int which) { return which ? *filled : *outlines; }

    ChartElementFactorySet factories;
    std::string home;
    std::unique_ptr<ExtendedChart> chart;
    std::unique_ptr<TreeSource> filled, outlines;
};

Fixture& fixture(bool dense) {
    // Each built on first use only: a benchmark of one tree pays for that one (the smoke run starts a
    // process per argument set).
    if (dense) {
        static Fixture withFixes(true);
        return withFixes;
    }
    static Fixture demo(false);
    return demo;
}

std::string label(const benchmark::State& state) {
    return std::string(state.range(0) ? "filled" : "outlines") + (state.range(2) ? ", dense" : "");
}

// Argument 0: the tree (0 outlines, 1 filled); argument 1: the view's
// latitude span in degrees, centred on Innsbruck; argument 2: the fixes added.
void BM_AreaQueryOfAMapView(benchmark::State& state) {
    TreeSource& source = fixture(state.range(2) != 0).source(int(state.range(0)));
    const double half = state.range(1) / 2.0;
    const ChartPosition nw{11.35 - 1.6 * half, 47.26 + half}, se{11.35 + 1.6 * half, 47.26 - half};
    size_t ids = 0;
    for (auto _ : state) {
        std::vector<int> found;
        std::vector<char> bytes;
        for (int index : source.getOverlappingLeafes(nw, se)) {
            const AreaLeaf* leaf = static_cast<const AreaLeaf*>(source.getArea(index));
            found.insert(found.end(), leaf->getElements().begin(), leaf->getElements().end());
            bytes.insert(bytes.end(), leaf->getStaticData().begin(), leaf->getStaticData().end());
        }
        ids = found.size();
        benchmark::DoNotOptimize(found.data());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(label(state));
    state.counters["ids"] = double(ids);
    state.counters["entries"] = double(source.entries);
}
BENCHMARK(BM_AreaQueryOfAMapView)->ArgsProduct({{0, 1}, {1, 6}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One whole direct pass of the 2D map with the context's renderers.
void BM_MapPassOverTheDemoPackage(benchmark::State& state) {
    TreeSource& source = fixture(state.range(2) != 0).source(int(state.range(0)));
    NullMapBench m({{"useRTT", "0"}});
    if (!m.context) return state.SkipWithError("no context");
    m.map->setCentre({11.35, 47.26});
    m.map->setLatitudeSpan(double(state.range(1)));
    m.map->setChartSource(source);
    Map2DContract& contract = m.map->getContract();
    contract.setSource(&source);
    const MapFrame& frame = m.map->getFrame(false);
    Map2DContract::Pass pass;
    pass.northWest = {frame.west, frame.north};
    pass.southEast = {frame.east, frame.south};
    const MapPass mapPass = m.pass();
    size_t queued = 0;
    for (auto _ : state) {
        m.newRedraw();
        contract.startRedraw();
        contract.beginPass(pass);
        benchmark::DoNotOptimize(contract.continuePass(mapPass, 300.0));
        queued = 0;
        for (const auto& group : contract.getQueue()) queued += group.second.size();
    }
    state.SetLabel(label(state));
    state.counters["queued"] = double(queued);
}
BENCHMARK(BM_MapPassOverTheDemoPackage)->ArgsProduct({{0, 1}, {1, 6}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_area_filing
