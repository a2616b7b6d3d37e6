// The 3D view's flight display overlay alone, every element on, over a whole
// 1280 x 720 screen, in one run: first on the null driver (the overlay's own
// work: layout, texts, the calls), then on OpenGL (llvmpipe under Xvfb),
// against the demo's 2D map page frame drawn by the same run on the same
// device. Each figure is the main thread's CPU per frame, each frame waiting
// for the rasterizer; the OpenGL overlay's figure is its frame less an empty
// frame's (clearing, presenting, waiting), which the run measures as well.
// The empty frame costs about as much as the overlay itself and drifts with
// the machine's load from one second to the next, so the OpenGL kinds of frame
// take turns in short rounds, and each figure is the median over the rounds
// (of a kind's frame, or of a round's overlay less that round's empty frame):
// drift then hits every kind alike and a spiking round does not count.
// Goal: the overlay on OpenGL at most a quarter of the map page's frame
// (counter overlay_per_map_page at most 0.25). The overlay once more while
// climbing, its altitude figures new every frame (gl_overlay_climbing_ms).
//   xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=FlightDisplay
#include "DemoMapPage.h"
#include "FragmentCounts.h"
#include "SmokeRun.h"

#include "core/ContextMap3DHost.h"
#include "gui/draw/Drawer2D.h"
#include "panels/PanelEnvironment.h"
#include "map3d/Map3D.h"
#include "map3d/Map3DFactory.h"
#include "navigation/NullProcedure.h"
#include "navigation/ProcedureManager.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class BenchLeg : public NullProcedure {
public:
    BenchLeg() : NullProcedure(nullptr) {
        bearing = 100.0;
        length = 12.3;
        ete = 3900;
    }
    Type getType() override { return DIRECT; }
};

// A 3D view panel with every overlay element on, over the whole screen, on a leg.
std::unique_ptr<Map3D> overlayPanel(Context* context, irr::u32 w, irr::u32 h, std::unique_ptr<Map3DFactory>& factory) {
    factory = std::make_unique<Map3DFactory>(context->panelEnvironment(), map3DHostOf(context));
    IniFile config;
    config.setFromString("[P]\nrenderTrueMagHeading = 1\nrenderTrueAirspeed = 1\nuseSkyBox = 0\n");
    factory->loadSetupFromIni(&config, "P");
    std::unique_ptr<Map3D> panel(static_cast<Map3D*>(factory->Create()));
    panel->makeScene(); // the textures a first frame loads
    panel->panelRect[2] = int(w), panel->panelRect[3] = int(h);
    panel->frameFacts = {0.1f, float(0.32 * h), 700.0, 1000.0};
    panel->view.getAltitude() = 1000.0;
    context->procedureManager()->addProcedure(new BenchLeg());
    return panel;
}

// The demo's 2D map page on OpenGL with an overlay panel over its whole
// screen; open is false (the benchmark skipped, saying why) without a display
// or a ready page.
struct OverlayOnMapPage {
    std::optional<DemoMapPage> page;
    std::unique_ptr<Map3DFactory> factory;
    std::unique_ptr<Map3D> panel;

    bool open(benchmark::State& state) {
        if (!haveDisplay(state)) return false;
        page.emplace();
        if (!pageReady(state, *page)) return false;
        panel = overlayPanel(page->context, DemoMapPage::kWidth, DemoMapPage::kHeight, factory);
        return true;
    }
};

// CPU seconds of the main thread per frame of `draw`, over `frames` frames.
template <class Draw>
double cpuPerFrame(int frames, Draw draw) {
    const double start = threadSeconds();
    for (int i = 0; i < frames; ++i) draw();
    return (threadSeconds() - start) / frames;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Main-thread CPU seconds per frame of each of `kinds`, one entry a round: every
// round draws each kind `frames` frames in turn, after one untimed frame that
// gives it back its own warm state after the kind before it.
std::vector<std::vector<double>> interleavedRounds(int rounds, int frames,
                                                   const std::vector<std::function<void()>>& kinds) {
    std::vector<std::vector<double>> perRound(kinds.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < kinds.size(); ++k) {
            kinds[k]();
            perRound[k].push_back(cpuPerFrame(frames, kinds[k]));
        }
    return perRound;
}

// The median over the rounds of `frame` less the same round's `base`.
double medianOver(const std::vector<double>& frame, const std::vector<double>& base) {
    std::vector<double> difference(frame.size());
    for (size_t r = 0; r < frame.size(); ++r) difference[r] = frame[r] - base[r];
    return median(difference);
}

void BM_FlightDisplayAgainstMapPage(benchmark::State& state) {
    const int frames = countOutsideSmokeRun(300);
    double nullOverlay = 0.0, glOverlay = 0.0, emptyFrame = 0.0, mapPage = 0.0, climbingOverlay = 0.0;
    {
        irr::IrrlichtDevice* device = irr::createDeviceEx(BenchMap::deviceParameters(irr::video::EDT_NULL));
        {
            BenchHome home(device);
            if (!home.context) {
                state.SkipWithError("no context on the null device");
                if (device) device->drop();
                return;
            }
            installLiveSensor<FlyingSensor>(home.context);
            std::unique_ptr<Map3DFactory> factory;
            std::unique_ptr<Map3D> panel = overlayPanel(home.context, 1280, 720, factory);
            nullOverlay = cpuPerFrame(frames, [&] { panel->renderFlightDisplay(); });
            panel.reset();
        }
        device->drop();
    }
    OverlayOnMapPage overlay;
    if (!overlay.open(state)) return;
    DemoMapPage& page = *overlay.page;
    Map3D* panel = overlay.panel.get();
    auto overlayFrame = [&](bool withOverlay) {
        page.sensor->renew();
        beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
        if (withOverlay) panel->renderFlightDisplay();
        page.driver->endScene();
        finishDrawing();
    };
    auto mapFrame = [&] {
        page.frame();
        finishDrawing();
    };
    // Textures, shaders and the map's first complete tiles.
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) mapFrame(), overlayFrame(true);
    // Climbing by 10 ft a frame: the altitude tape scrolls and its figures
    // (shown to 10 ft) are new every frame, the worst case for the pictures.
    const double level = panel->frameFacts.indicatedAltitude;
    double climbed = level;
    auto climbingFrame = [&] {
        climbed += 3.048;
        panel->frameFacts.indicatedAltitude = climbed;
        overlayFrame(true);
        panel->frameFacts.indicatedAltitude = level;
    };
    for (auto _ : state) {
        // 30 rounds of 10 frames a kind: as many frames as one loop of 300 each.
        const std::vector<std::vector<double>> rounds = interleavedRounds(
            countOutsideSmokeRun(30, 1), countOutsideSmokeRun(10),
            {[&] { overlayFrame(false); }, [&] { overlayFrame(true); }, mapFrame, climbingFrame});
        const std::vector<double>& empty = rounds[0];
        const std::vector<double>& overlay = rounds[1];
        const std::vector<double>& map = rounds[2];
        const std::vector<double>& climbing = rounds[3];
        emptyFrame = median(empty);
        glOverlay = medianOver(overlay, empty);
        mapPage = median(map);
        climbingOverlay = medianOver(climbing, empty);
    }
    state.counters["null_overlay_ms"] = benchmark::Counter(1000.0 * nullOverlay);
    state.counters["gl_overlay_ms"] = benchmark::Counter(1000.0 * glOverlay);
    state.counters["gl_overlay_climbing_ms"] = benchmark::Counter(1000.0 * climbingOverlay);
    state.counters["empty_frame_ms"] = benchmark::Counter(1000.0 * emptyFrame);
    state.counters["map_page_ms"] = benchmark::Counter(1000.0 * mapPage);
    state.counters["overlay_per_map_page"] = benchmark::Counter(mapPage > 0.0 ? glOverlay / mapPage : 0.0);
    state.SetLabel("counters: main-thread CPU per frame");
}
BENCHMARK(BM_FlightDisplayAgainstMapPage)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each element of the overlay alone on OpenGL: its main-thread CPU per frame
// (less an empty frame's), the driver's count of its pixel work and the
// drawer's count of its draws, which stay the same however loaded the machine
// is, to show where the frame goes.
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=FlightDisplayElements
void BM_FlightDisplayElements(benchmark::State& state) {
    OverlayOnMapPage overlay;
    if (!overlay.open(state)) return;
    DemoMapPage& page = *overlay.page;
    Map3D* panel = overlay.panel.get();
    struct Element {
        const char* name;
        bool Map3D::*on;
    };
    const Element elements[] = {{"speed", &Map3D::renderSpeedBar},   {"bank", &Map3D::renderBank},
                                {"track", &Map3D::renderTrackBar},   {"altitude", &Map3D::renderAltBar},
                                {"vspeed", &Map3D::renderVSpeedBar}, {"heading", &Map3D::renderTrueMagHeading}};
    auto only = [&](const Element* shown) {
        for (const Element& e : elements) panel->*e.on = shown == nullptr || &e == shown;
    };
    FragmentCounts counts;
    const int frames = countOutsideSmokeRun(200);
    Drawer2D* drawer = panel->environment.getDrawer();
    irr::u32 draws = 0;
    auto frame = [&](bool withOverlay, double* shaded, double* samples) {
        page.sensor->renew();
        beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
        if (shaded) counts.begin();
        const irr::u32 drawsBefore = drawer ? drawer->engineDrawCount() : 0;
        if (withOverlay) panel->renderFlightDisplay();
        draws = drawer ? drawer->engineDrawCount() - drawsBefore : 0;
        if (shaded) counts.end(*shaded, *samples);
        page.driver->endScene();
        finishDrawing();
    };
    for (int i = 0; i < countOutsideSmokeRun(30); ++i) frame(true, nullptr, nullptr);
    for (auto _ : state) {
        const double empty = cpuPerFrame(frames, [&] { frame(false, nullptr, nullptr); });
        for (const Element& e : elements) {
            only(&e);
            double shaded = 0.0, samples = 0.0;
            frame(true, &shaded, &samples);
            state.counters[std::string(e.name) + "_ms"] =
                benchmark::Counter(1000.0 * (cpuPerFrame(frames, [&] { frame(true, nullptr, nullptr); }) - empty));
            state.counters[std::string(e.name) + "_kfragments"] = benchmark::Counter(shaded / 1000.0);
            state.counters[std::string(e.name) + "_ksamples"] = benchmark::Counter(samples / 1000.0);
            state.counters[std::string(e.name) + "_draws"] = benchmark::Counter(draws);
        }
        only(nullptr);
        double shaded = 0.0, samples = 0.0;
        frame(true, &shaded, &samples);
        state.counters["all_kfragments"] = benchmark::Counter(shaded / 1000.0);
        state.counters["all_ksamples"] = benchmark::Counter(samples / 1000.0);
        state.counters["all_draws"] = benchmark::Counter(draws);
    }
    state.counters["samples_given"] = benchmark::Counter(samplesGiven());
    state.SetLabel("counters: main-thread CPU per frame, pixel work per frame");
}
BENCHMARK(BM_FlightDisplayElements)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one of the drawer's quads costs on OpenGL over the same screen, less an
// empty frame, by the way it is drawn: from the drawer's default (anisotropic
// filtering, multisampled) down to the way the overlay draws its panes'
// middles (untextured, one sample a pixel). A 2 x 2 quad gives the cost of the
// draw itself (`<way>_draw_us`), a 256 x 256 one the cost of a pixel
// (`<way>_pixel_ns`). Two of the overlay's own textures take turns, so that
// every quad is a draw of its own. Shows where a lever can pay: a pixel of a
// large quad costs far more than the draw.
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" quarven_bench --benchmark_filter=DrawerQuadCost
void BM_DrawerQuadCost(benchmark::State& state) {
    OverlayOnMapPage overlay;
    if (!overlay.open(state)) return;
    DemoMapPage& page = *overlay.page;
    Map3D* panel = overlay.panel.get();
    Drawer2D* drawer = panel->environment.getDrawer();
    if (!drawer) {
        state.SkipWithError("no 2D drawer");
        return;
    }
    const irr::video::SMaterialLayer kept = drawer->getQuadMaterial().TextureLayer[0];
    const bool keptMultisampling = drawer->isMultisampling();
    irr::video::ITexture* const overlayTextures[2] = {panel->roundLineTexture, panel->pointerTexture};
    struct Way {
        const char* name;
        bool bilinear, trilinear;
        int anisotropy;
        bool multisampled, textured;
    };
    const Way ways[] = {{"default", kept.BilinearFilter, kept.TrilinearFilter, kept.AnisotropicFilter, true, true},
                        {"no_anisotropy", true, true, 0, true, true},
                        {"bilinear", true, false, 0, true, true},
                        {"one_sample", true, false, 0, false, true},
                        {"untextured", true, false, 0, false, false}};
    constexpr int kQuads = 50;
    auto frame = [&](const Way& way, float side, int quads) {
        beginSceneClearColor(page.driver, irr::video::SColor(255, 0, 0, 0));
        for (int i = 0; i < quads; ++i)
            drawer->draw(way.textured ? overlayTextures[i % 2] : nullptr,
                         irr::core::vector2d<irr::f32>(100.0f + float(i), 100.0f),
                         irr::core::dimension2d<irr::f32>(side, side), 0.0f, irr::core::vector2d<irr::f32>(0.0f, 0.0f));
        page.driver->endScene();
        finishDrawing();
    };
    // Main-thread seconds per quad of `side`, drawn the way `way`.
    auto perQuad = [&](const Way& way, float side) {
        drawer->setFiltering(way.bilinear, way.trilinear, way.anisotropy);
        drawer->setMultisampling(way.multisampled);
        for (int i = 0; i < countOutsideSmokeRun(10); ++i) frame(way, side, kQuads);
        const std::vector<std::vector<double>> rounds =
            interleavedRounds(countOutsideSmokeRun(20, 1), countOutsideSmokeRun(10),
                              {[&] { frame(way, side, 0); }, [&] { frame(way, side, kQuads); }});
        return medianOver(rounds[1], rounds[0]) / kQuads;
    };
    for (auto _ : state)
        for (const Way& way : ways) {
            state.counters[std::string(way.name) + "_draw_us"] = benchmark::Counter(1e6 * perQuad(way, 2.0f));
            state.counters[std::string(way.name) + "_pixel_ns"] =
                benchmark::Counter(1e9 * perQuad(way, 256.0f) / (256.0 * 256.0));
        }
    // The drawer's own ways back, as the page's next user expects them.
    drawer->setFiltering(kept.BilinearFilter, kept.TrilinearFilter, kept.AnisotropicFilter);
    drawer->setMultisampling(keptMultisampling);
    state.SetLabel("counters: main-thread CPU per quad");
}
BENCHMARK(BM_DrawerQuadCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
