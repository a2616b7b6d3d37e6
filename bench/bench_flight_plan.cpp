// The flight plan's per-frame step and its corridor search.
// Goals on this machine (Release): ProcedureManager::Update over a plan of
// four procedures of 1500 course points each (a meandering course, the own
// ship beside the current one) in at most 2 % of a 16.7 ms frame (334 µs);
// for scale, one plain walk summing calcDistance2 over the same 6000 points.
// findAirportsInCorridor along a 200 NM route over the demo package
// (10 NM wide, all flags off, as the weather asks) in under 5 ms.
// insertShortest of a direct-to into a plan of 20 direct-to legs across the
// demo region (every course recomputed for each place tried) in under 8 ms.
// calcLine of a 6000 NM leg (the deepest level, 1025 points) in under 1 ms;
// for scale, a plain loop making as many points with calcChartPositionFromVector.
#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "navigation/CourseGeometry.h"
#include "navigation/DirectProcedure.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/ProcedureManager.h"
#include "navigation/QuietPlanHost.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

namespace fs = std::filesystem;

namespace {

// The own ship: position, altitude, ground speed and track.
class OwnShip : public ISensor {
public:
    OwnShip(ChartPosition p, double altitude, double speed, double track)
        : position(p.longitude, p.latitude, 1),
          altitude(altitude, 1),
          speed(speed, 1),
          track(track, 1) {}
    std::string getName() override { return "own ship"; }
    bool Update() override { return false; }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type type) override {
        switch (type) {
        case ISensorData::POSITION: return &position;
        case ISensorData::ALTITUDE: return &altitude;
        case ISensorData::GROUND_SPEED: return &speed;
        case ISensorData::HEADING: return &track;
        default: return nullptr;
        }
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return getData(type) != nullptr; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override {
        return {ISensorData::POSITION, ISensorData::ALTITUDE, ISensorData::GROUND_SPEED, ISensorData::HEADING};
    }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    Position_Data position;
    Altitude_Data altitude;
    GroundSpeed_Data speed;
    Heading_Data track;
};

class OwnShipFactory : public ISensorFactory {
public:
    explicit OwnShipFactory(OwnShip* ship) : ship(ship) {}
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override {
        ISensor* s = ship;
        ship = nullptr;
        return s;
    }
    std::string getName() override { return "own ship"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }

private:
    OwnShip* ship;
};

// A procedure over a fixed course.
class FixedCourse : public IProcedure {
public:
    explicit FixedCourse(std::list<CourseElement> course) : IProcedure(nullptr) { courseList = std::move(course); }
    void calculateCourseList(ChartPosition, double, double) override {}
    std::string getName() override { return "fixed"; }
    Type getType() override { return DIRECT; }
};

constexpr int kProcedures = 4;
constexpr int kPointsEach = 1500;
constexpr double kSpacing = 50.0; // metres between course points

// A course that meanders about north-east, 1500 points per procedure, one after the other.
std::vector<std::list<CourseElement>> meanderingCourses() {
    std::vector<std::list<CourseElement>> courses(kProcedures);
    ChartPosition p{10.0, 46.5};
    for (int i = 0; i < kProcedures * kPointsEach; ++i) {
        const double course = 45.0 + 40.0 * std::sin(i / 40.0);
        const double c = course / 57.29577950560105;
        courses[static_cast<size_t>(i / kPointsEach)].push_back({p, 1500.0 + i * 0.1, course, false});
        p = Vector3df642ChartPosition(p,
                                      irr::core::vector3d<double>(kSpacing * std::sin(c), 0, kSpacing * std::cos(c)));
    }
    return courses;
}

struct PlanBench {
    PlanBench() {
        auto records = createSensorDataFactories();
        for (size_t t = 0; t < records.size(); ++t)
            sensors.addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
        courses = meanderingCourses();
        // Beside the middle of the first procedure.
        const CourseElement& middle = *std::next(courses[0].begin(), kPointsEach / 2);
        const ChartPosition own = Vector3df642ChartPosition(middle.position, irr::core::vector3d<double>(-30, 0, 0));
        sensors.addSensorFactory(new OwnShipFactory(new OwnShip(own, middle.altitude + 20, 110, middle.course)));
        IniFile config;
        config.setFromString("SensorCount = 2\nD2 = 1\nD4 = 1\nD5 = 1\nD6 = 1\n[S1]\nFactoryIndex = 0\n");
        sensors.loadSensorSettingsFromIni(&config, false);
        host.sensors = &sensors;
        plan = std::make_unique<ProcedureManager>(&host);
        for (const auto& course : courses) plan->addProcedure(new FixedCourse(course));
        plan->setCurrentProcedure(0);
    }
    ~PlanBench() { plan.reset(); }

    QuietSensorManagerHost sensorHost;
    SensorManager sensors{&sensorHost};
    QuietPlanHost host;
    std::unique_ptr<ProcedureManager> plan;
    std::vector<std::list<CourseElement>> courses;
};

void BM_PlanUpdateFourProcedures(benchmark::State& state) {
    PlanBench bench;
    for (auto _ : state) {
        bench.plan->Update(false);
        benchmark::DoNotOptimize(bench.plan->getCurrentProcedure()->bearing);
    }
    IProcedure* current = bench.plan->getCurrentProcedure();
    if (current != bench.plan->getProcedures().front()) state.SkipWithError("the plan moved on");
    state.counters["remainingNM"] = current->length;
}
BENCHMARK(BM_PlanUpdateFourProcedures)->Unit(benchmark::kMicrosecond);

void BM_PlainWalkCalcDistance2(benchmark::State& state) {
    const std::vector<std::list<CourseElement>> courses = meanderingCourses();
    for (auto _ : state) {
        double sum = 0.0;
        const CourseElement* previous = nullptr;
        for (const auto& course : courses)
            for (const CourseElement& point : course) {
                if (previous) sum += calcDistance2(previous->position, point.position);
                previous = &point;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProcedures * kPointsEach);
}
BENCHMARK(BM_PlainWalkCalcDistance2)->Unit(benchmark::kMicrosecond);

// A plan of 20 direct-to legs zigzagging east across the demo region (about
// 25 NM each), the own ship at its west end flying east.
struct DirectPlanBench {
    DirectPlanBench() {
        auto records = createSensorDataFactories();
        for (size_t t = 0; t < records.size(); ++t)
            sensors.addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
        sensors.addSensorFactory(new OwnShipFactory(new OwnShip({9.9, 47.2}, 1500, 110, 90)));
        IniFile config;
        config.setFromString("SensorCount = 2\nD2 = 1\nD4 = 1\nD5 = 1\nD6 = 1\n[S1]\nFactoryIndex = 0\n");
        sensors.loadSensorSettingsFromIni(&config, false);
        host.sensors = &sensors;
        plan = std::make_unique<ProcedureManager>(&host);
        for (int i = 0; i < 20; ++i)
            plan->addProcedure(new DirectProcedure(ChartPosition{10.0 + 0.2 * i, 47.0 + 0.4 * (i % 2)}, nullptr));
        plan->setCurrentProcedure(0);
        plan->calculateCourseList(false, false);
    }
    ~DirectPlanBench() { plan.reset(); }

    QuietSensorManagerHost sensorHost;
    SensorManager sensors{&sensorHost};
    QuietPlanHost host;
    std::unique_ptr<ProcedureManager> plan;
};

void BM_InsertShortestDirectToInto20Legs(benchmark::State& state) {
    DirectPlanBench bench;
    size_t points = 0;
    for (auto _ : state) {
        auto* extra = new DirectProcedure(ChartPosition{11.9, 47.5}, nullptr);
        bench.plan->insertShortest(extra);
        state.PauseTiming();
        for (IProcedure* p : bench.plan->getProcedures()) points += p->courseList.size();
        bench.plan->deleteProcedure(extra);
        bench.plan->setCurrentProcedure(0);
        state.ResumeTiming();
    }
    if (bench.plan->getProcedureCount() != 20) state.SkipWithError("the plan changed");
    state.counters["coursePoints"] = double(points) / double(state.iterations());
}
BENCHMARK(BM_InsertShortestDirectToInto20Legs)->Unit(benchmark::kMillisecond);

// 6000 NM: 100 degrees of arc along the meridian of Innsbruck.
const ChartPosition kLongLegFrom{11.35, 47.26}, kLongLegTo{11.35, -52.74};

void BM_CalcLine6000NM(benchmark::State& state) {
    size_t points = 0;
    for (auto _ : state) {
        std::list<CourseElement> line = calcLine(kLongLegFrom, kLongLegTo, 0.0, 0.0, false);
        points = line.size();
        benchmark::DoNotOptimize(line.back().position);
    }
    if (points != 1025) state.SkipWithError("not the deepest level");
    state.SetItemsProcessed(state.iterations() * int64_t(points));
}
BENCHMARK(BM_CalcLine6000NM)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopOf1025Points(benchmark::State& state) {
    const irr::core::vector3d<double> a = calcVectorFromChartPositionf64(kLongLegFrom.longitude, kLongLegFrom.latitude);
    const irr::core::vector3d<double> b = calcVectorFromChartPositionf64(kLongLegTo.longitude, kLongLegTo.latitude);
    for (auto _ : state) {
        std::list<CourseElement> line;
        for (int i = 0; i < 1025; ++i) {
            const double t = i / 1024.0;
            CourseElement p;
            calcChartPositionFromVector(a * (1.0 - t) + b * t, p.position.longitude, p.position.latitude);
            line.push_back(p);
        }
        benchmark::DoNotOptimize(line.back().position);
    }
    state.SetItemsProcessed(state.iterations() * 1025);
}
BENCHMARK(BM_PlainLoopOf1025Points)->Unit(benchmark::kMicrosecond);

// The demo package in a home of its own, indexed once.
struct DemoStore {
    DemoStore() {
        std::string pattern = (fs::temp_directory_path() / "quarven-bench-plan-XXXXXX").string();
        home = mkdtemp(&pattern[0]);
        const std::string charts = home + "/ChartData";
        fs::create_directories(charts + "/DemoAlps");
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/";
        fs::copy_file(demo + "Elements.dat", charts + "/DemoAlps/Elements.dat");
        fs::copy_file(demo + "DemoAlps.sci", charts + "/DemoAlps.sci");
        std::ofstream(charts + "/DemoAlps/dirty.ini") << "dirty = 1\n";
        ChartStoreSetup setup;
        setup.home = home;
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
    }
    ~DemoStore() {
        store.reset();
        fs::remove_all(home);
    }
    std::string home;
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

void BM_FindAirportsInCorridorDemoPackage(benchmark::State& state) {
    DemoStore demo;
    QuietPlanHost host;
    host.chart = demo.store.get();
    ProcedureManager plan(&host);
    // 200 NM from west of Innsbruck east to Salzburg and beyond, a course point every 2 NM.
    std::list<CourseElement> route;
    const ChartPosition start{9.0, 47.3};
    const double steps = 100, metres = 200 * 1852.0;
    for (int i = 0; i <= steps; ++i)
        route.push_back(
            {Vector3df642ChartPosition(start, irr::core::vector3d<double>(metres * i / steps, 0, 0)), 0, 90, false});
    plan.addProcedure(new FixedCourse(route));
    size_t found = 0;
    for (auto _ : state) {
        const std::list<int> airports = plan.findAirportsInCorridor(10 * 1852.0, false, false, false, false, false);
        found = airports.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["airports"] = static_cast<double>(found);
}
BENCHMARK(BM_FindAirportsInCorridorDemoPackage)->Unit(benchmark::kMillisecond);

} // namespace
