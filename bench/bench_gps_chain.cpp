// The GPS chain's costs in the fusion thread and in a link sensor: the
// filter with a new fix (target at most 20 µs), the low-pass with a new fix
// and a full window (at most 10 µs), one refit of the magnetometer fit, 100
// iterations over 100 cells (at most 0.2 ms), and one extrapolation between
// fixes (at most 2 µs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "fusion/Extended_Acceleration_Subfilter.h"
#include "fusion/FusionClock.h"
#include "fusion/GPSLowPassFilter.h"
#include "fusion/GPS_Filter.h"
#include "fusion/Ransac.h"
#include "fusion/SphereModel.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPSExtrapolation.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Position_Data.h"
#include "support/GoodFix.h"

using Vec = irr::core::vector3d<double>;

namespace {
// A fix of straight flight east at 50 m/s, `i` fixes of `period` seconds on.
GPS_Data fixAt(long i, double period) {
    const double t = i * period;
    GPS_Data d = goodFix(11.0 + 50.0 * t / 75836.0, 47.0, 1000.0, 97.0, 90.0);
    d.timeStamp = static_cast<uint32_t>(std::lround(t * 1000.0));
    return d;
}
} // namespace

static void BM_GPSFilterWithANewFix(benchmark::State& state) {
    FusionClock::SteppedScope clock(100.0);
    GPS_Filter filter;
    auto* subfilter = new Extended_Acceleration_Subfilter(9.81);
    filter.addSubFilter(subfilter);
    const double period = 0.5;
    long i = 0;
    double t = 100.0;
    // The accelerometer at 1 kHz between two fixes, as the fusion thread records it.
    auto feed = [&] {
        for (int k = 0; k < 500; ++k) {
            t += 0.001;
            subfilter->setRelativeAcceleration(Vec(0.0, -9.81, 0.0), t);
        }
        FusionClock::setStepped(t);
    };
    for (; i < 10; ++i) {
        feed();
        GPS_Data fix = fixAt(i, period);
        filter.filter(&fix, t);
    }
    for (auto _ : state) {
        state.PauseTiming();
        feed();
        GPS_Data fix = fixAt(i++, period);
        state.ResumeTiming();
        benchmark::DoNotOptimize(filter.filter(&fix, t));
    }
}
BENCHMARK(BM_GPSFilterWithANewFix);

static void BM_LowPassWithANewFixAndAFullWindow(benchmark::State& state) {
    GPSLowPassFilter lowPass(0.3333333333333333);
    // 20 fixes a second: 21 in the one-second window.
    const double period = 0.05;
    long i = 1;
    for (; i <= 40; ++i) {
        GPS_Data fix = fixAt(i, period);
        lowPass.filter(&fix);
    }
    for (auto _ : state) {
        GPS_Data fix = fixAt(i++, period);
        benchmark::DoNotOptimize(lowPass.filter(&fix));
    }
    state.counters["window"] = static_cast<double>(lowPass.getSamples().size());
}
BENCHMARK(BM_LowPassWithANewFixAndAFullWindow);

static void BM_MagnetometerRefit(benchmark::State& state) {
    FusionClock::SteppedScope clock(100.0);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 0.3);
    Ransac ransac(10.0, 100, 11);
    const Vec centre(8, -5, 12);
    for (int i = 0; ransac.getCellCount() < 100 && i < 100000; ++i) {
        const double a = i * 0.7, e = std::asin(std::fmod(i * 0.37, 2.0) - 1.0);
        ransac.addSample(centre + Vec(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)) * 48.0 +
                         Vec(noise(random), noise(random), noise(random)));
    }
    SphereModel sphere;
    for (auto _ : state) benchmark::DoNotOptimize(ransac.detectModel(&sphere, 1.0, 100));
    state.counters["cells"] = ransac.getCellCount();
}
BENCHMARK(BM_MagnetometerRefit)->Unit(benchmark::kMicrosecond);

static void BM_GPSExtrapolationUpdate(benchmark::State& state) {
    double now = 10.0;
    GPSExtrapolation extrapolation([&now] { return now; }, [&now] { return static_cast<uint32_t>(now * 1000.0); });
    for (long i = 0; i < 5; ++i) {
        now = 10.0 + i;
        GPS_Data fix = fixAt(i, 1.0);
        extrapolation.update(true, &fix, nullptr, nullptr, nullptr);
    }
    GPS_Data gps = fixAt(4, 1.0);
    Position_Data position;
    GroundSpeed_Data speed;
    Altitude_Data altitude;
    for (auto _ : state) {
        now += 1e-5;
        if (now > 14.9) now = 14.0;
        benchmark::DoNotOptimize(extrapolation.update(false, &gps, &position, &speed, &altitude));
    }
}
BENCHMARK(BM_GPSExtrapolationUpdate);

static void BM_GPSExtrapolationNewFix(benchmark::State& state) {
    double now = 10.0;
    GPSExtrapolation extrapolation([&now] { return now; }, [&now] { return static_cast<uint32_t>(now * 1000.0); });
    long i = 0;
    for (auto _ : state) {
        now = 10.0 + i;
        GPS_Data fix = fixAt(i++, 1.0);
        benchmark::DoNotOptimize(extrapolation.update(true, &fix, nullptr, nullptr, nullptr));
    }
}
BENCHMARK(BM_GPSExtrapolationNewFix);
