// The fusion thread's hot paths at its 1 kHz pace: a sample list at
// capacity, the blurred value of a full 3000-sample list, rest detection
// with full lists (target at most 0.15 ms a call, 15 % of a core), and a
// fusion step over 50 references (target at most 25 µs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <list>

#include "fusion/FusionClock.h"
#include "fusion/GyroFusion.h"
#include "util/SampleList.h"

using Vec = irr::core::vector3d<double>;

namespace {
std::unique_ptr<SampleList<Vec>> fullList(long& n) {
    auto list = std::make_unique<SampleList<Vec>>(
        Vec(), 0.0, nullptr, new SampleList<Vec>(Vec(), 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0), 0.001, 1.0,
        false, 1.0);
    for (n = 1; n <= 4000; ++n) list->addSample(Vec(std::sin(n * 0.01), 1.0, 0.5), n * 0.0011);
    return list;
}
} // namespace

static void BM_SampleListAddAtCapacity(benchmark::State& state) {
    long n = 0;
    auto list = fullList(n);
    for (auto _ : state) {
        list->addSample(Vec(std::sin(n * 0.01), 1.0, 0.5), n * 0.0011);
        ++n;
    }
    benchmark::DoNotOptimize(list->getCount());
}
BENCHMARK(BM_SampleListAddAtCapacity);

static void BM_SampleListBlurredValueOfFullList(benchmark::State& state) {
    long n = 0;
    auto list = fullList(n);
    for (auto _ : state) {
        // A new sample makes the cache stale, as every fusion pass does.
        list->addSample(Vec(std::sin(n * 0.01), 1.0, 0.5), n * 0.0011);
        ++n;
        benchmark::DoNotOptimize(list->calcLastValueBlured());
    }
}
BENCHMARK(BM_SampleListBlurredValueOfFullList);

static void BM_DetectRestWithFullLists(benchmark::State& state) {
    FusionClock::SteppedScope clock(0.0);
    GyroFusion fusion(0.4, 0.1, 0.24, 36000);
    long i = 1;
    auto pass = [&] {
        const double t = i * 0.001001;
        ++i;
        return fusion.detectRest(Vec(0.01 * std::sin(t), -9.81, 0), Vec(20, -40, -15), Vec(0.01, 0, 0), 0.0, t);
    };
    while (i <= 4000) pass();
    for (auto _ : state) benchmark::DoNotOptimize(pass());
}
BENCHMARK(BM_DetectRestWithFullLists);

static void BM_FuseNWithFiftyReferences(benchmark::State& state) {
    FusionClock::SteppedScope clock(0.0);
    GyroFusion fusion(0.4, 0.1, 0.24, 36000);
    std::list<Matrix3x3> references;
    for (int k = 0; k < 50; ++k) references.push_back(createYawMatrix(0.01 * k) * createRollMatrix(0.002 * k));
    const Matrix3x3 gyro = createPitchMatrix(0.05);
    const int source = 0;
    Matrix3x3 out;
    double t = 0.0;
    for (auto _ : state) {
        t += 0.025;
        benchmark::DoNotOptimize(fusion.fuseN(t, gyro, references, 0.7, &source, Vec(1, 1, 1), out));
    }
}
BENCHMARK(BM_FuseNWithFiftyReferences);
