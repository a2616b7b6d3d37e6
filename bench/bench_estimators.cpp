// The rotation estimators at the fusion thread's pace of about 1 kHz, their
// histories full: one iteration's setters and one reference of kinds 0, 2
// and 10 (target at most 10 µs), of kinds 4 and 7 (target at most 0.2 ms),
// and the fifty passes of kind 7 in one fusion step (target at most 1 ms);
// of kinds 3 and 5 (target at most 20 µs) and of kinds 1 and 6, which carry
// their attitude forward by delta rotations (target at most 0.1 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "SmokeRun.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "fusion/estimators/DeltaRotationEstimation.h"
#include "fusion/estimators/DeltaRotationParticleEstimation.h"
#include "fusion/estimators/FixedVelocityDeltaRotationEstimation.h"
#include "fusion/estimators/GPSAccDelta_RotationEstimation.h"
#include "fusion/estimators/GPSAccHighVelLowSD_RotationEstimation.h"
#include "fusion/estimators/GPSAccHighVelNoBlur_RotationEstimation.h"
#include "fusion/estimators/Gps_and_Acc_at_high_velocities_RotationEstimation.h"
#include "fusion/estimators/Gyro_acc_mag_at_Vno_RotationEstimation.h"
#include "fusion/estimators/NoDeltaRotationEstimation.h"
#include "fusion/estimators/UnitMatrix_RotationEstimation.h"
#include "util/angles.h"

using Vec = irr::core::vector3d<double>;

namespace {
constexpr double kStep = 0.001;  // s, one fusion iteration
constexpr double kFixStep = 0.2; // s, 5 Hz fixes

// A gentle right turn at 60 m/s: one iteration's inputs at time t, and the
// fix spans every 0.2 s.
class Pace {
public:
    explicit Pace(IRotationEstimation& e) : e(e) {}
    void iteration() {
        t += kStep;
        Vec acc(0.3 * std::sin(t), -9.81, 0.1), blurred = acc, mag(0.2, -0.4, -0.3), gyro(0.0, 0.05, 0.001);
        Matrix3x3 delta = createYawMatrix(0.05 * kStep);
        e.setIterationTime(t);
        e.setAcc_rel(&acc, t);
        e.setBluredAcc_rel(&blurred, t - 0.25);
        e.setMag_rel(&mag, t);
        e.setBluredMag_rel(&mag, t - 0.25);
        e.setGyro_rel(&gyro, t);
        e.setBluredGyro_rel(&gyro, t - 1.0);
        e.setDeltaRotation(&delta, t - kStep, t);
        e.calculateMultiPassConstants();
        if (t >= nextFix) {
            nextFix += kFixStep;
            double track = std::fmod(90.0 + 3.0 * t, 360.0), speed = 60.0;
            e.setGPSFilterResult(GPS_Filter::ACCEPTED);
            e.setGPSFilterRating(GPS_Filter::GOOD);
            // The turn's centripetal acceleration points to the right of the track.
            const double r = track * kRadiansPerDegree;
            Vec velocity(speed * std::sin(r), 0.0, speed * std::cos(r));
            Vec abs = Vec(std::cos(r), 0.0, -std::sin(r)) * (speed * 3.0 * kRadiansPerDegree) + Vec(0.0, 9.81, 0.0);
            e.setAverageAcc_abs(&abs, t - kFixStep, t);
            e.setAverageVel_abs(&velocity, t - kFixStep, t);
            e.setAverageGroundtrack(&track, t, t - kFixStep);
            e.setAverageGroundspeed(&speed, t, t - kFixStep);
        }
        e.setWarningLevels(levels, ISensor::GOOD);
    }
    void fill(double seconds) {
        while (t < seconds) {
            iteration();
            Matrix3x3 m;
            e.calculateRotationMatrix(m);
        }
    }

private:
    IRotationEstimation& e;
    double t = 0.0, nextFix = 0.0;
    ISensor::WarningLevel levels[ISensorData::TYPE_COUNT] = {};
};

// Thirty seconds of samples fill the estimators' lists for the measured step; the test command's smoke run
// only shows that the step still runs, and filling the lists under the sanitizers took it most of a minute.
double historySeconds() { return isBenchSmokeRun() ? 3.0 : 30.0; }

template <typename Factory>
void oneReference(benchmark::State& state) {
    FusionClock::SteppedScope clock(0.0);
    std::unique_ptr<IRotationEstimation> e(Factory().create());
    std::stringstream debug;
    e->setDebugStream(&debug);
    Pace pace(*e);
    pace.fill(historySeconds());
    for (auto _ : state) {
        pace.iteration();
        Matrix3x3 m;
        benchmark::DoNotOptimize(e->calculateRotationMatrix(m));
        debug.str("");
    }
}
} // namespace

// The particle mode's step: the iteration's setters, the values prepared
// once, and the 25 candidates of the grid (target at most 0.1 ms).
static void BM_EstimatorParticleGrid(benchmark::State& state) {
    FusionClock::SteppedScope clock(0.0);
    DeltaRotationParticleEstimation e;
    Pace pace(e);
    pace.fill(historySeconds());
    for (auto _ : state) {
        pace.iteration();
        for (int k = 0; k < DeltaRotationParticleEstimation::kGridSize; ++k) {
            DeltaRotationParticleEstimation::Candidate c = DeltaRotationParticleEstimation::gridCandidate(k);
            e.setCustomData(&c);
            Matrix3x3 m;
            benchmark::DoNotOptimize(e.calculateRotationMatrix(m));
        }
    }
}
BENCHMARK(BM_EstimatorParticleGrid);
// One reference of the no-delta-rotation kind with its lists full (5750
// vectors each, 57 ground speeds): target at most 0.1 ms.
static void BM_EstimatorNoDeltaRotations(benchmark::State& state) {
    oneReference<NoDeltaRotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorNoDeltaRotations);

static void BM_EstimatorUnitMatrix(benchmark::State& state) { oneReference<UnitMatrix_RotationEstimationFactory>(state); }
BENCHMARK(BM_EstimatorUnitMatrix);
static void BM_EstimatorAtRest(benchmark::State& state) {
    oneReference<Acc_And_Mag_At_0_Velocity_RotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorAtRest);
static void BM_EstimatorAtFallbackSpeed(benchmark::State& state) {
    oneReference<Gyro_acc_mag_at_Vno_RotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorAtFallbackSpeed);
static void BM_EstimatorDeltaRotations(benchmark::State& state) { oneReference<DeltaRotationEstimationFactory>(state); }
BENCHMARK(BM_EstimatorDeltaRotations);
static void BM_EstimatorFixedVelocity(benchmark::State& state) {
    oneReference<FixedVelocityDeltaRotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorFixedVelocity);

// The particle-like mode's step: fifty passes at speeds k/49 of the maximum.
static void BM_EstimatorFixedVelocityFiftyPasses(benchmark::State& state) {
    FusionClock::SteppedScope clock(0.0);
    FixedVelocityDeltaRotationEstimation e;
    std::stringstream debug;
    e.setDebugStream(&debug);
    Pace pace(e);
    pace.fill(historySeconds());
    for (auto _ : state) {
        pace.iteration();
        for (int k = 0; k < 50; ++k) {
            e.setFallbackSpeed(k / 49.0 * 61.73333328);
            Matrix3x3 m;
            benchmark::DoNotOptimize(e.calculateRotationMatrix(m));
        }
        debug.str("");
    }
}
BENCHMARK(BM_EstimatorFixedVelocityFiftyPasses);

static void BM_EstimatorGpsAccHighVelocities(benchmark::State& state) {
    oneReference<Gps_and_Acc_at_high_velocities_RotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorGpsAccHighVelocities);
static void BM_EstimatorGpsAccUnblurred(benchmark::State& state) {
    oneReference<GPSAccHighVelNoBlur_RotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorGpsAccUnblurred);
static void BM_EstimatorGpsAccLowSD(benchmark::State& state) {
    oneReference<GPSAccHighVelLowSD_RotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorGpsAccLowSD);
static void BM_EstimatorGpsAccDeltaRotations(benchmark::State& state) {
    oneReference<GPSAccDelta_RotationEstimationFactory>(state);
}
BENCHMARK(BM_EstimatorGpsAccDeltaRotations);
