// The fusion thread as a whole. One iteration per mode class at the thread's
// own pace (an iteration per millisecond of a looping replay of the demo
// circuit, histories full; target at most 0.5 ms in the automatic mode, a
// third of a core at that pace); the demo circuit in the automatic mode
// against its truth, with a 20 s GPS outage on a straight leg (the errors are
// counters: degrees, seconds, metres); the memory a service with full
// histories holds; and the thread's share of a core while it replays the
// circuit in real time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "fusion/FusionClock.h"
#include "fusion/FusionThread.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/SampleReplay.h"
#include "fusion/ThreadInfo.h"
#include "fusion/estimators/RotationEstimations.h"
#include "imu-flight/FusionThreadRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"
#include "util/timing.h"
#include "BenchTempFolder.h"
#include "SmokeRun.h"

namespace {
struct Flown {
    ImuFlight flight;
    std::unique_ptr<ImuSimulator> simulator;
    SampleFile file;
    explicit Flown(ImuFlight f) : flight(std::move(f)) {
        simulator = std::make_unique<ImuSimulator>(
            ImuTrajectory(flight.segments, flight.startTrackDeg, flight.startAltitudeM), ImuErrors(), ImuRates(),
            flight.latitude, flight.longitude);
        file = simulator->fly();
    }
};

const Flown& demo() {
    static const Flown flown(imuFlightByName("demo"));
    return flown;
}

// The circuit with 20 s of its longest straight leg (25 s) without fixes.
const Flown& demoWithOutage() {
    static const Flown flown([] {
        ImuFlight f = imuFlightByName("demo");
        std::vector<ImuSegment> segments;
        for (const ImuSegment& s : f.segments) {
            if (s.duration == 25.0 && s.turnRateDps == 0.0 && s.verticalFpm == 0.0) {
                ImuSegment outage = s, rest = s;
                outage.duration = 20.0;
                outage.gpsOutage = true;
                rest.duration = 5.0;
                rest.ramp = 0.0;
                segments.push_back(outage);
                segments.push_back(rest);
            } else {
                segments.push_back(s);
            }
        }
        // The smoke run flies the circuit's first climb, level leg and turn, then the outage: every judged
        // manoeuvre once, each for half its time (longer than its ramp), in a sixth of the circuit's time:
        // seven argument sets fly it when sanitized, and at a third they were a fifth of the smoke run.
        if (isBenchSmokeRun()) {
            const auto outage = std::find_if(segments.begin(), segments.end(), [](const ImuSegment& s) { return s.gpsOutage; });
            std::vector<ImuSegment> shortened(segments.begin(), segments.begin() + std::min<std::ptrdiff_t>(4, outage - segments.begin()));
            shortened.insert(shortened.end(), outage, std::next(outage, 2));
            for (ImuSegment& s : shortened) s.duration /= 2.0;
            segments = shortened;
        }
        f.segments = segments;
        return f;
    }());
    return flown;
}

IRotationEstimation** newEstimators(IRotationEstimation* (&array)[IRotationEstimationFactory::TYPE_COUNT]) {
    static const RotationEstimationFactories factories = createRotationEstimationFactories();
    RotationEstimations made = createRotationEstimations(factories);
    for (size_t i = 0; i < made.size(); ++i) array[i] = made[i].release();
    return array;
}

// A service and its thread over a looping replay, on the stepped clock.
struct SteppedThread {
    FusionClock::SteppedScope clock{0.0};
    ThreadInfo gui{nullptr};
    std::unique_ptr<InternalSensorFusion> service;
    std::unique_ptr<FusionThread> thread;
    double t = 0.0;

    explicit SteppedThread(int modeClass) {
        FusionServiceSettings settings;
        settings.modeClass = modeClass;
        settings.estimatorType = IRotationEstimationFactory::DELTA_ROTATIONS;
        settings.fallbackKnots = 90.0;
        IRotationEstimation* estimators[IRotationEstimationFactory::TYPE_COUNT] = {};
        service = makeFusionService(settings, newEstimators(estimators), InternalSensorFusion::Environment(), &gui);
        FusionThread::Seams seams;
        seams.pauseMs = 0;
        seams.internal = [](ThreadInfo* handle) {
            auto source = std::make_unique<InternalRawDataSource>(handle, 0);
            source->setFeeder(std::make_unique<SampleReplay>(demo().file, 0.0, true));
            return source;
        };
        thread = std::make_unique<FusionThread>(*service, seams);
        thread->setUp();
    }
    void step() {
        t += 0.001;
        FusionClock::setStepped(t);
        thread->iterate();
    }
    // Into the circuit's first leg in the air, with every history full.
    void warmUp(double seconds) {
        while (t < seconds) step();
    }
};
} // namespace

static void BM_FusionThreadIterationPerModeClass(benchmark::State& state) {
    SteppedThread run(static_cast<int>(state.range(0)));
    // The smoke run only shows that the iteration still runs: a second into the replay, not the full histories.
    run.warmUp(isBenchSmokeRun() ? 1.0 : 15.0);
    for (auto _ : state) run.step();
    state.SetLabel(run.thread->outcome().asking == FusionThread::Outcome::PASSES ? "50 passes" : "");
}
BENCHMARK(BM_FusionThreadIterationPerModeClass)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// Runs the circuit with the outage: range 0 the milliseconds between
// iterations, range 1 the mode class (classes 1 and 2 ask gps+acc DeltaRotations).
static void BM_FusionThreadDemoCircuitAccuracy(benchmark::State& state) {
    const Flown& flown = demoWithOutage();
    FusionRunResult r;
    for (auto _ : state) {
        FusionRunSetup setup;
        // The smoke run flies the circuit at the coarse pace only: the fine one takes minutes when sanitized.
        setup.stepSecs = 0.001 * static_cast<double>(isBenchSmokeRun() ? std::max<int64_t>(state.range(0), 10) : state.range(0));
        setup.installation = flown.simulator->installation();
        setup.service.modeClass = static_cast<int>(state.range(1));
        setup.service.estimatorType = IRotationEstimationFactory::DELTA_ROTATIONS;
        setup.service.fallbackKnots = 90.0;
        r = runFusionThread(flown.file, setup);
    }
    double worstRecovery = 0.0;
    for (double s : r.recoverySecs) worstRecovery = s < 0.0 ? 1e9 : std::max(worstRecovery, s);
    state.counters["level_roll_rms"] = r.level.roll.rms();
    state.counters["level_pitch_rms"] = r.level.pitch.rms();
    state.counters["turn_roll_rms"] = r.turns.roll.rms();
    state.counters["turn_pitch_rms"] = r.turns.pitch.rms();
    state.counters["heading_rms"] = r.all.heading.rms();
    state.counters["turn_wrong_side"] = static_cast<double>(r.wrongSide);
    state.counters["recovery_worst_s"] = worstRecovery;
    state.counters["recoveries"] = static_cast<double>(r.recoverySecs.size());
    state.counters["outage_worst_m"] = r.gapWorstM;
    state.counters["outage_end_m"] = r.gapEndM.empty() ? -1.0 : r.gapEndM.front();
    state.counters["position_worst_m"] = r.positionWorstM;
}
// The automatic mode at the thread's pace (1 ms) and coarser; every class at 10 ms.
BENCHMARK(BM_FusionThreadDemoCircuitAccuracy)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Args({10, 3})
    ->Args({10, 4})
    ->Args({10, 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

static void BM_FusionThreadMemoryWithFullHistories(benchmark::State& state) {
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto run = std::make_unique<SteppedThread>(0);
        // The smoke run fills two seconds of the histories, not the whole minute.
        run->warmUp(isBenchSmokeRun() ? 2.0 : 60.0);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes"] = static_cast<double>(after - before);
    }
}
BENCHMARK(BM_FusionThreadMemoryWithFullHistories)->Iterations(1)->Unit(benchmark::kSecond);

static void BM_FusionThreadRealTimeShareOfACore(benchmark::State& state) {
    const BenchTempFolder folder("quarven-bench-demo");
    if (folder.path().empty()) return state.SkipWithError("no temporary folder");
    const std::string path = (folder.path() / "demo.samples").string();
    {
        std::ofstream out(path);
        demo().file.write(out);
    }
    setenv(SampleReplay::kEnvironmentVariable, path.c_str(), 1);
    for (auto _ : state) {
        ThreadInfo gui(nullptr);
        IRotationEstimation* estimators[IRotationEstimationFactory::TYPE_COUNT] = {};
        auto service = makeFusionService(FusionServiceSettings(), newEstimators(estimators),
                                         InternalSensorFusion::Environment(), &gui);
        std::string message;
        int ms = 0;
        bool warning = false;
        service->Update(message, ms, warning); // starts the thread
        rusage begin{}, end{};
        getrusage(RUSAGE_SELF, &begin);
        const double t0 = getSecs();
        delay(static_cast<uint32_t>(state.range(0) * 1000));
        getrusage(RUSAGE_SELF, &end);
        const double wall = getSecs() - t0;
        auto secs = [](const timeval& v) { return v.tv_sec + v.tv_usec / 1e6; };
        const double cpu = secs(end.ru_utime) - secs(begin.ru_utime) + secs(end.ru_stime) - secs(begin.ru_stime);
        state.counters["core_share"] = cpu / wall;
        service.reset(); // joins the thread
    }
    unsetenv(SampleReplay::kEnvironmentVariable);
}
// Twenty seconds of replay; one in the smoke run.
BENCHMARK(BM_FusionThreadRealTimeShareOfACore)->Arg(countOutsideSmokeRun(20, 1))->Iterations(1)->Unit(benchmark::kSecond);
