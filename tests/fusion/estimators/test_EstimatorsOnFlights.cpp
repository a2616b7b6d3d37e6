// Each estimator judged on simulated flights against their truth, fed the way
// the fusion thread feeds it: standing, coordinated turns without GPS at the
// fallback speed (and at a fallback speed 20 % off), and a take-off run with
// turns both ways and climbs with GPS. The bounds are ones a sign, frame or
// unit fault breaks: the bank on the side of the turn, level flight within a
// few degrees, the heading within 20 degrees once settled.
#include <gtest/gtest.h>

#include "FlightJudge.h"
#include "fusion/estimators/Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "fusion/estimators/DeltaRotationEstimation.h"
#include "fusion/estimators/FixedVelocityDeltaRotationEstimation.h"
#include "fusion/estimators/Gyro_acc_mag_at_Vno_RotationEstimation.h"
#include "util/units.h"

using namespace estimator_test;

TEST(EstimatorsOnFlights, AtRestTiltFromGravityAndHeadingFromTheField) {
    SimulatedFlight flight(imuFlightByName("rest-takeoff"));
    Acc_And_Mag_At_0_Velocity_RotationEstimationFactory factory;
    EstimatorHarness harness(flight, factory);
    Errors standing;
    harness.run(0.0, 24.0, kStep, [&](const EstimatorHarness::Step& s) {
        if (s.t >= 3.0) addErrors(standing, s, kMagnetic);
    });
    standing.print("estimator 0, standing (rest-takeoff 3-24 s)");
    EXPECT_EQ(standing.valid, standing.asked);
    EXPECT_LT(standing.roll.worst, 1.0);
    EXPECT_LT(standing.pitch.worst, 1.0);
    EXPECT_LT(standing.heading.worst, 3.0);
    EXPECT_NE(harness.lastDebug().find("useGt: 0"), std::string::npos) << "standing: the field, not the track";
}

TEST(EstimatorsOnFlights, TurnsWithoutGpsBankFromTheTurnRateAtTheFallbackSpeed) {
    SimulatedFlight flight(imuFlightByName("turns"));
    struct Run {
        double fallbackKnots;
        const char* what;
    };
    const Run runs[] = {{100.0, "estimator 2, turns, fallback = true 100 kt"},
                        {120.0, "estimator 2, turns, fallback 120 kt (20 % high)"},
                        {80.0, "estimator 2, turns, fallback 80 kt (20 % low)"}};
    double meanBank[3] = {};
    for (int i = 0; i < 3; ++i) {
        EstimatorFeedSettings settings;
        settings.fallbackSpeedKnots = runs[i].fallbackKnots;
        Gyro_acc_mag_at_Vno_RotationEstimationFactory factory;
        EstimatorHarness harness(flight, factory, settings);
        TurnJudgement j;
        Phases phases(3.0);
        harness.run(0.0, flight.file.duration(), kStep, turnJudge(j, phases, 3.0, kMagnetic));
        j.all.print((std::string(runs[i].what) + ", all").c_str());
        j.level.print((std::string(runs[i].what) + ", level").c_str());
        j.turns.print((std::string(runs[i].what) + ", steady turns").c_str());
        std::printf("%s: mean bank in the steady turns %.2f degrees (true %.2f)\n", runs[i].what, j.meanBank(),
                    j.meanTruthBank());
        meanBank[i] = j.meanBank();
        ASSERT_GT(j.turnSteps, 500);
        EXPECT_EQ(j.wrongSide, 0) << runs[i].what;
        EXPECT_LT(j.level.roll.worst, 3.0) << runs[i].what;
        EXPECT_LT(j.level.pitch.worst, 3.0) << runs[i].what;
        if (i == 0) {
            // The rate about the device's up axis is the turn rate times the
            // cosine of the bank, so the estimate reads the sine of the bank
            // where the tangent belongs: about 10 degrees short at 45.
            EXPECT_LT(j.turns.roll.rms(), 6.0);
            EXPECT_LT(j.turns.roll.worst, 12.0);
            EXPECT_LT(j.level.heading.worst, 3.0) << "the field's heading in level flight";
        }
    }
    // The bank grows with the assumed speed: tan bank = v * rate / g.
    EXPECT_GT(meanBank[1], meanBank[0] + 2.0);
    EXPECT_LT(meanBank[2], meanBank[0] - 2.0);
}

TEST(EstimatorsOnFlights, TakeOffRunTurnsAndClimbsWithGps) {
    SimulatedFlight flight(takeOffAndTurns());
    struct Kind {
        const char* what;
        std::unique_ptr<IRotationEstimationFactory> factory;
        bool trueSpeed; // the fixed speed of kind 7: it cannot see the run's acceleration
    };
    Kind kinds[] = {{"estimator 4", std::make_unique<DeltaRotationEstimationFactory>(), false},
                    {"estimator 7, fixed speed = true speed", std::make_unique<FixedVelocityDeltaRotationEstimationFactory>(),
                     true}};
    for (Kind& k : kinds) {
        EstimatorHarness harness(flight, *k.factory);
        TurnJudgement j;
        Phases phases(2.5);
        Errors run, settledHeading;
        auto judge = turnJudge(j, phases, 3.0, 0.0);
        harness.run(
            0.0, flight.file.duration(), kStep,
            [&](const EstimatorHarness::Step& s) {
                judge(s);
                if (s.t >= 10.0 && s.t < 30.0) addErrors(run, s);
                // Settled: standing after 3 s (the field, magnetic) or in the air.
                if (s.t >= 3.0 && (s.t < 10.0 || s.t >= 30.0) && s.valid) {
                    ++settledHeading.asked;
                    settledHeading.heading.add(
                        Angle180(eulerOf(s.estimate).heading - eulerOf(s.truthAttitude).heading -
                                 (s.t < 10.0 ? kMagnetic : 0.0)));
                }
            },
            [&](IRotationEstimation& e, const ImuState& truth) {
                if (k.trueSpeed) e.setFallbackSpeed(truth.speedKnots * kMetresPerSecondPerKnot);
            });
        j.all.print((std::string(k.what) + ", whole flight").c_str());
        run.print((std::string(k.what) + ", take-off run").c_str());
        j.level.print((std::string(k.what) + ", steady level").c_str());
        j.turns.print((std::string(k.what) + ", steady turns").c_str());
        ASSERT_GT(j.turnSteps, 500) << k.what;
        EXPECT_EQ(j.all.valid, j.all.asked) << k.what;
        EXPECT_EQ(j.wrongSide, 0) << k.what;
        EXPECT_LT(j.level.roll.worst, 3.0) << k.what;
        EXPECT_LT(j.level.pitch.worst, 3.0) << k.what;
        EXPECT_LT(j.turns.roll.rms(), 5.0) << k.what;
        if (!k.trueSpeed) {
            EXPECT_LT(run.pitch.worst, 5.0) << k.what << ": the run's acceleration is taken out";
        }
        EXPECT_LT(settledHeading.heading.worst, 20.0) << k.what;
    }
}
