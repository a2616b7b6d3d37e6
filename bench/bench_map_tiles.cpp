// Map tiles: the index scan of 100,000 tile files, and one 1280 x 720 frame
// of the tile layer with every covering tile loaded against the same frame
// with no background. The frame needs an X display (xvfb-run -a -s "-screen 0
// 1280x720x24" for llvmpipe).
#include "BenchTempFolder.h"
#include "SmokeRun.h"
#include "chart/store/TextureCache.h"
#include "gui/draw/ConcurrentImageLoader.h"
#include "gui/draw/EngineCompat.h"
#include "map2d/MapTileLayer.h"
#include "map2d/MapTiles.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace irr;
namespace fs = std::filesystem;

namespace {

constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;

// A temporary tile folder of this run's own, removed at exit; its root is
// empty when none could be made.
struct TileTree {
    BenchTempFolder folder;
    fs::path root;
    explicit TileTree(const char* name) : folder(name), root(folder.path()) {}
    std::string tiles() const { return (root / "tiles").string() + "/"; }
};

// 400 columns of 250 empty tiles of level 14.
const TileTree& hundredThousandTiles() {
    static const TileTree tree("quarven-bench-tiles-100k");
    static const bool filled = [] {
        if (tree.root.empty()) return false;
        for (int x = 0; x < 400; ++x) {
            const fs::path column = tree.root / "tiles" / "14" / std::to_string(8000 + x);
            fs::create_directories(column);
            for (int y = 0; y < 250; ++y) std::ofstream(column / (std::to_string(5000 + y) + ".png"));
        }
        return true;
    }();
    (void)filled;
    return tree;
}

void BM_MapTileIndexScan100k(benchmark::State& state) {
    if (hundredThousandTiles().root.empty()) return state.SkipWithError("no temporary folder");
    const std::string folder = hundredThousandTiles().tiles();
    std::atomic<bool> cancel{false};
    size_t tiles = 0;
    for (auto _ : state) {
        std::shared_ptr<const MapTileIndex> index;
        MapTileIndex::scan(folder, cancel, nullptr, nullptr, index);
        tiles = index->size();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}

// arg 1: tiles under the frame; arg 0: "bgType" none, the same frame without them.
void BM_MapTileFrame1280x720(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    // One window for both runs: Xvfb resets itself when its last client leaves.
    static IrrlichtDevice* device = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_OPENGL;
        p.WindowSize = core::dimension2d<u32>(kWidth, kHeight);
        p.Vsync = false;
        p.LoggingLevel = ELL_ERROR;
        return createDeviceEx(p);
    }();
    if (!device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    {
        // Around the Alps, about one tile pixel per screen pixel at level 8.
        const MapTileView view{5.0, 5.0 + 1280 * 360.0 / (256 << 8), 48.5, 44.0, core::recti(0, 0, kWidth, kHeight),
                               state.range(0) ? 0 : maptiles::kBgTypeNone};
        const int z = 8;
        TileTree tree("quarven-bench-tiles-frame");
        if (tree.root.empty()) return state.SkipWithError("no temporary folder");
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(256, 256));
        for (const TileKey& key : maptiles::coveringTiles(view, z)) {
            image->fill(video::SColor(255, 40 + 20 * (key.x % 8), 60 + 20 * (key.y % 8), 120));
            const fs::path file = tree.root / "tiles" / std::to_string(z) / std::to_string(key.x);
            fs::create_directories(file);
            driver->writeImageToFile(image, (file / (std::to_string(key.y) + ".png")).string().c_str());
        }
        image->drop();
        std::atomic<bool> cancel{false};
        ConcurrentImageLoader loader(device);
        TextureCache cache(80);
        maptiles::LayerSources s;
        s.driver = driver;
        s.loader = &loader;
        s.cache = &cache;
        s.tilesFolder = tree.tiles();
        MapTileIndex::scan(s.tilesFolder.substr(0, s.tilesFolder.size() - 1), cancel, nullptr, nullptr, s.index);
        auto frame = [&] {
            beginSceneClearColorAndDepth(driver, video::SColor(255, 16, 16, 24));
            maptiles::drawTileLayer(s, view);
            driver->endScene();
        };
        MapTileView loadAll = view;
        loadAll.bgType = 0;
        for (int i = 0; i < 200 && (i == 0 || cache.loadingCount() > 0); ++i) {
            beginSceneClearColorAndDepth(driver, video::SColor(255, 16, 16, 24));
            maptiles::drawTileLayer(s, loadAll);
            driver->endScene();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loader.update();
        }
        for (auto _ : state) frame();
        state.counters["tiles_loaded"] = static_cast<double>(cache.size());
    }
}

} // namespace

BENCHMARK(BM_MapTileIndexScan100k)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(2.0));
BENCHMARK(BM_MapTileFrame1280x720)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(minTimeOutsideSmokeRun(3.0));
