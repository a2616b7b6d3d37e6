// The demo page as the cockpit draws it (scripts/demo/config.ini over the demo
// chart package, 1280 x 720) on the OpenGL driver, fed an own ship that flies
// east and back west over Innsbruck, and the CPU clocks the page benchmarks
// read. Shared by the benchmarks that draw the page or compare with it.
#pragma once

#include "BenchHome.h"
#include "PageBench.h"
#include "core/Context.h"
#include "core/PanelFactories.h"
#include "gui/draw/EngineCompat.h"
#include "panels/PanelManager.h"
#include "sensors/AOneValueData.h"
#include "sensors/Position_Data.h"
#include "util/IniFile.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

// The calling (main) thread's CPU seconds: what the cockpit's own thread spends,
// without the rasteriser's threads.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The whole process's CPU seconds: the main thread and the rasterizer's threads.
inline double processSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The live sensor whose own ship flies east and back west at about 100
// knots (0.0007 degrees of longitude a frame) over Innsbruck.
class FlyingSensor : public LiveSensor {
public:
    void renew() override {
        LiveSensor::renew();
        auto* p = static_cast<Position_Data*>(records[ISensorData::POSITION].get());
        // Back and forth across the valley, so that the tiles are passed now and then.
        const bool east = (stamp % 2000) < 1000;
        const double t = east ? (stamp % 1000) : 1000 - (stamp % 1000);
        p->longitude = 11.0 + 0.0007 * t;
        p->latitude = 47.26;
        p->timeStamp = stamp;
        static_cast<AOneValueData*>(records[ISensorData::HEADING].get())->value = east ? 90.0 : 270.0;
    }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cockpit's context with the demo layout and chart package, fed by the flying sensor.
struct DemoMapPage {
    static constexpr irr::u32 kWidth = 1280, kHeight = 720;

    // `beforeLayout` runs on the context before the layout loads (and the chart store with its terrain opens).
    explicit DemoMapPage(const std::function<void(Context*)>& beforeLayout = {}) {
        device = openPageDevice(kWidth, kHeight);
        if (!device) return;
        driver = device->getVideoDriver();
        home = std::make_unique<BenchHome>(device);
        context = home->context;
        if (!context) return;
        // The demo chart package where the store looks, marked for indexing.
        namespace fs = std::filesystem;
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/";
        const std::string charts = context->getPath("ChartData/");
        fs::create_directories(charts + "DemoAlps");
        fs::copy_file(demo + "charts/Elements.dat", charts + "DemoAlps/Elements.dat", fs::copy_options::overwrite_existing);
        fs::copy_file(demo + "charts/DemoAlps.sci", charts + "DemoAlps.sci", fs::copy_options::overwrite_existing);
        std::ofstream(charts + "DemoAlps/dirty.ini") << "dirty=1\n";

        sensor = installLiveSensor<FlyingSensor>(context);

        registerPanelFactories(context->panelManager(), context);
        if (beforeLayout) beforeLayout(context);
        load(readFile(demo + "config.ini"));
    }
    // Replaces the layout: the shell adds a loaded layout's panels to those it has.
    void load(const std::string& text) {
        context->panelManager()->unload();
        IniFile layout;
        layout.setFromString(text.c_str());
        context->panelManager()->loadPanelSettingsFromIni(&layout, nullptr, false, true);
    }
    ~DemoMapPage() {
        home.reset();
        if (device) {
            device->closeDevice();
            device->run();
            device->drop();
        }
    }
    DemoMapPage(const DemoMapPage&) = delete;
    DemoMapPage& operator=(const DemoMapPage&) = delete;

    bool ready() const { return context && sensor && context->chartStore(); }
    void frame() {
        sensor->renew();
        draw();
    }
    // One frame of the readings as they are.
    void draw() {
        beginSceneClearColor(driver, irr::video::SColor(255, 0, 0, 0));  // as the program's frame loop
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, kWidth, kHeight));
        context->panelManager()->Render();
        driver->endScene();
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    std::unique_ptr<BenchHome> home;
    Context* context = nullptr;   // owned by the home
    FlyingSensor* sensor = nullptr;  // owned by the sensor manager
};

// An X display to open the page on; the benchmark is skipped without one.
inline bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no X display: run under xvfb-run");
    return false;
}

// The page ready to draw; the benchmark is skipped when it is not.
inline bool pageReady(benchmark::State& state, const DemoMapPage& page) {
    if (page.ready()) return true;
    state.SkipWithError("no OpenGL device, context or chart store");
    return false;
}

