// The flight plan's vertical profile work on the main thread.
// Goals on this machine (Release): OnPointCallResult of a 1024-point profile,
// painting the 1024 x 256 side texture with the terrain colours, in at most
// 5 ms; createPointCallFromProcedures for a plan of four procedures of 200
// course points each in at most 2 ms; one frame of the vertical profile view
// over a 1024-point plan profile (planned-altitude line, two knobs, the
// aircraft, no airspaces: the fill of the view's airspaces is measured with
// the terrain's own benchmarks) on a null device, in at most 1 ms.
#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cmath>
#include <list>
#include <memory>

#include "BenchHome.h"
#include "core/Context.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "navigation/QuietPlanHost.h"
#include "panels/instruments/SideViewPanel.h"
#include "terrain/PointCall.h"

namespace {

// The quiet host on a null device of a 1920-pixel screen: profiles of 1024 points.
class DeviceHost : public QuietPlanHost {
public:
    DeviceHost() {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = {1920, 1080};
        p.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(p);
    }
    ~DeviceHost() { device->drop(); }
    irr::IrrlichtDevice* getDevice() override { return device; }
    irr::IrrlichtDevice* device;
};

// A leg whose course the benchmark gives, with an editable target altitude.
class Leg : public IProcedure {
public:
    explicit Leg(std::list<CourseElement> course) : IProcedure(nullptr) { courseList = std::move(course); }
    void calculateCourseList(ChartPosition, double, double) override {}
    std::string getName() override { return "leg"; }
    Type getType() override { return DIRECT; }
    bool isLocationAltitudeMutable() override { return true; }
};

void BM_OnPointCallResultPaintsTheSideTexture(benchmark::State& state) {
    DeviceHost host;
    ProcedureManager plan(&host);
    const unsigned n = ProcedureManager::getSideViewPoints();
    for (auto _ : state) {
        auto* pc = new PointCall(&plan, n, 1.0, 100000.0);
        for (unsigned i = 0; i < n; ++i) pc->heights[i] = 600.0f + 1800.0f * std::fabs(std::sin(i * 0.01f));
        pc->minHeight = 600.0f;
        pc->maxHeight = 2400.0f;
        plan.OnPointCallResult(pc);
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_OnPointCallResultPaintsTheSideTexture)->Unit(benchmark::kMillisecond);

void BM_CreatePointCallFromFourProcedures(benchmark::State& state) {
    DeviceHost host;
    ProcedureManager plan(&host);
    double lon = 11.0;
    for (int p = 0; p < 4; ++p) {
        std::list<CourseElement> course;
        for (int i = 0; i < 200; ++i, lon += 0.0005)
            course.push_back({{lon, 47.0 + 0.01 * std::sin(lon * 40.0)}, 1000.0 + 10.0 * i, 90.0, i < 20});
        auto* leg = new Leg(course);
        leg->locationType = IProcedure::kChartElement;
        leg->locationChartIndex = p;
        plan.addProcedure(leg);
    }
    plan.setCurrentProcedure(0);
    for (auto _ : state) {
        std::unique_ptr<PointCall> pc(plan.createPointCallFromProcedures());
        benchmark::DoNotOptimize(pc.get());
    }
}
BENCHMARK(BM_CreatePointCallFromFourProcedures)->Unit(benchmark::kMicrosecond);

void BM_SideViewFrame(benchmark::State& state) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.WindowSize = {1920, 1080};
    p.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(p);
    {
        BenchHome home(device);
        Context* context = home.context;
        ProcedureManager* plan = context ? context->procedureManager() : nullptr;
        if (!plan) {
            state.SkipWithError("no context");
        } else {
            const unsigned n = ProcedureManager::getSideViewPoints();
            auto* legA = new Leg({});
            auto* legB = new Leg({});
            plan->addProcedure(legA);
            plan->addProcedure(legB);
            auto* pc = new PointCall(plan, n, 1.0, 150000.0);
            for (unsigned i = 0; i < n; ++i) {
                pc->points[i] = ChartPosition{11.0 + 1.5 * i / n, 47.2};
                pc->heights[i] = 600.0f + 1800.0f * std::fabs(std::sin(i * 0.01f));
                pc->plannedAltitudes[i] = 1500.0f + (i < n / 2 ? 2.0f * i : float(n));
                pc->courseFlags[i] = i < 40;
            }
            pc->minHeight = 600.0f;
            pc->maxHeight = 2400.0f;
            pc->altitudeMarks = {{n / 2, legA, 2500.0}, {n - 1, legB, SideViewPanel::kAutomatic}};
            pc->fillStarted = pc->fillFinished = true;
            plan->OnPointCallResult(pc);
            SideViewPanel panel(context->panelEnvironment());
            irr::video::IVideoDriver* driver = device->getVideoDriver();
            for (auto _ : state) {
                driver->beginScene(true, false, irr::video::SColor(255, 0, 0, 0));
                panel.render(irr::core::rect<irr::s32>(960, 780, 1920, 1080));
                driver->endScene();
            }
        }
    }
    device->closeDevice();
    device->drop();
}
BENCHMARK(BM_SideViewFrame)->Unit(benchmark::kMicrosecond);

} // namespace
