// The particle and the no-delta-rotation estimators judged on simulated
// flights against their truth, fed the way the fusion thread feeds them:
// coordinated turns of 15, 30 and 45 degrees of bank with GPS, and a take-off
// run with turns both ways and climbs. The bounds are ones a sign, frame or
// unit fault breaks: the bank on the side of the turn and close to its size,
// level flight within a few degrees, the run's acceleration taken out of the
// pitch, the heading within 20 degrees once settled. The particle kind's
// grid of candidates is judged as a whole as well: every candidate stays
// near the truth in steady flight, and the grid spans more than one attitude.
#include <gtest/gtest.h>

#include "FlightJudge.h"
#include "fusion/estimators/DeltaRotationParticleEstimation.h"
#include "fusion/estimators/NoDeltaRotationEstimation.h"

using namespace estimator_test;

namespace {
struct Kind {
    const char* what;
    std::unique_ptr<IRotationEstimationFactory> factory;
    // The worst pitch on the take-off run, degrees. Kind 9 reads the speed's
    // change a second after the moment it levels by (the lag of a real
    // receiver, which the simulated fixes do not have), so the run's ramp of
    // acceleration shows; leaving the run's acceleration in reads 17 degrees,
    // taking it out with the wrong sign 32.
    double runPitch;
};
std::vector<Kind> bothKinds() {
    std::vector<Kind> kinds;
    kinds.push_back({"estimator 8 (candidate 0, 0)", std::make_unique<DeltaRotationParticleEstimationFactory>(), 5.0});
    kinds.push_back({"estimator 9", std::make_unique<NoDeltaRotationEstimationFactory>(), 10.0});
    return kinds;
}

// The worst error of the grid's 25 candidates, and the widest spread between
// two of them, in the steady phases.
struct GridJudgement {
    double worstCandidate = 0.0, widestSpread = 0.0;
    int steps = 0;
    void add(IRotationEstimation& e, const EstimatorHarness::Step& s) {
        Matrix3x3 candidates[DeltaRotationParticleEstimation::kGridSize];
        for (int k = 0; k < DeltaRotationParticleEstimation::kGridSize; ++k) {
            DeltaRotationParticleEstimation::Candidate c = DeltaRotationParticleEstimation::gridCandidate(k);
            e.setCustomData(&c);
            e.calculateRotationMatrix(candidates[k]);
            const Euler a = eulerOf(candidates[k]), t = eulerOf(s.truthAttitude);
            worstCandidate = std::max({worstCandidate, std::fabs(a.roll - t.roll), std::fabs(a.pitch - t.pitch)});
        }
        DeltaRotationParticleEstimation::Candidate none{0.0, 0.0};
        e.setCustomData(&none);
        widestSpread = std::max(widestSpread, degreesBetween(candidates[0], candidates[24]));
        ++steps;
    }
};
} // namespace

TEST(ParticleAndNoDeltaOnFlights, CoordinatedTurnsBankInFullWithGps) {
    SimulatedFlight flight(imuFlightByName("turns"));
    for (Kind& k : bothKinds()) {
        EstimatorHarness harness(flight, *k.factory);
        TurnJudgement j;
        Phases phases(3.0);
        GridJudgement grid;
        IRotationEstimation* estimator = nullptr;
        auto judge = turnJudge(j, phases, 3.0, 0.0);
        harness.run(
            0.0, flight.file.duration(), kStep,
            [&](const EstimatorHarness::Step& s) {
                judge(s);
                if (k.factory->getType() == IRotationEstimationFactory::PARTICLE_DELTA_ROTATIONS && phases.steady() &&
                    s.valid)
                    grid.add(*estimator, s);
            },
            [&](IRotationEstimation& e, const ImuState&) { estimator = &e; });
        j.all.print((std::string(k.what) + ", turns, all").c_str());
        j.level.print((std::string(k.what) + ", turns, steady level").c_str());
        j.turns.print((std::string(k.what) + ", turns, steady 15/30/45 degree turns").c_str());
        std::printf("%s: mean bank in the steady turns %.2f degrees (true %.2f)\n", k.what, j.meanBank(),
                    j.meanTruthBank());
        ASSERT_GT(j.turnSteps, 500) << k.what;
        EXPECT_EQ(j.wrongSide, 0) << k.what;
        EXPECT_EQ(j.turns.valid, j.turns.asked) << k.what;
        EXPECT_LT(j.level.roll.worst, 3.0) << k.what;
        EXPECT_LT(j.level.pitch.worst, 3.0) << k.what;
        // Far too little bank (a sign fault in the turn's terms) reads about
        // 19 degrees at 30 and 45: 10 degrees short on the mean.
        EXPECT_LT(j.turns.roll.rms(), 4.0) << k.what;
        EXPECT_LT(j.turns.roll.worst, 6.0) << k.what;
        EXPECT_NEAR(j.meanBank(), j.meanTruthBank(), 3.0) << k.what;
        EXPECT_LT(j.turns.heading.worst, 10.0) << k.what;
        if (grid.steps) {
            std::printf("%s: grid of 25 in steady flight: worst candidate %.2f degrees, widest spread %.2f\n", k.what,
                        grid.worstCandidate, grid.widestSpread);
            EXPECT_LT(grid.worstCandidate, 10.0);
            EXPECT_GT(grid.widestSpread, 0.5) << "the candidates differ";
        }
    }
}

TEST(ParticleAndNoDeltaOnFlights, TakeOffRunTurnsAndClimbsWithGps) {
    SimulatedFlight flight(takeOffAndTurns());
    for (Kind& k : bothKinds()) {
        EstimatorHarness harness(flight, *k.factory);
        TurnJudgement j;
        Phases phases(2.5);
        Errors run, settledHeading;
        auto judge = turnJudge(j, phases, 3.0, 0.0);
        harness.run(0.0, flight.file.duration(), kStep, [&](const EstimatorHarness::Step& s) {
            judge(s);
            if (s.t >= 10.0 && s.t < 30.0) addErrors(run, s);
            // Settled: standing after 3 s (the field, magnetic) or in the air.
            if (s.t >= 3.0 && (s.t < 10.0 || s.t >= 30.0) && s.valid) {
                ++settledHeading.asked;
                settledHeading.heading.add(Angle180(eulerOf(s.estimate).heading - eulerOf(s.truthAttitude).heading -
                                                    (s.t < 10.0 ? kMagnetic : 0.0)));
            }
        });
        j.all.print((std::string(k.what) + ", whole flight").c_str());
        run.print((std::string(k.what) + ", take-off run").c_str());
        j.level.print((std::string(k.what) + ", steady level").c_str());
        j.turns.print((std::string(k.what) + ", steady turns").c_str());
        ASSERT_GT(j.turnSteps, 500) << k.what;
        EXPECT_EQ(j.wrongSide, 0) << k.what;
        EXPECT_LT(j.level.roll.worst, 3.0) << k.what;
        EXPECT_LT(j.level.pitch.worst, 3.0) << k.what;
        EXPECT_LT(j.turns.roll.rms(), 5.0) << k.what;
        EXPECT_GT(run.valid, run.asked / 2) << k.what;
        EXPECT_LT(run.pitch.worst, k.runPitch) << k.what << ": the run's acceleration is taken out";
        EXPECT_LT(settledHeading.heading.worst, 20.0) << k.what;
    }
}
