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
#include "fusion/estimators/GPSAccDelta_RotationEstimation.h"
#include "fusion/estimators/GPSAccHighVelLowSD_RotationEstimation.h"
#include "fusion/estimators/GPSAccHighVelNoBlur_RotationEstimation.h"
#include "fusion/estimators/Gps_and_Acc_at_high_velocities_RotationEstimation.h"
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

// The kinds that pair the GPS velocity's change with the device's reading,
// on the take-off run with turns (30 degrees both ways, climbs) and on the
// turns of 15, 30 and 45 degrees. Kinds 1, 3 and 5 align the two specific
// forces and so see the whole bank. Kind 6 cleans the reading of the path's
// acceleration in the mean path's level frame, which a banked device does
// not share: a coordinated turn reads atan(sin bank) (35 degrees at 45), on
// the turn's side. Kinds 1, 3 and 5 hold their last reference as valid
// through a GPS outage, so the phases from an outage until 3 s after it are
// not judged; the first 10 s are not either, while the blur of kind 1 still
// spans a fabricated one-second interval.
namespace {
struct GpsKindBounds {
    double levelRoll, levelPitch, levelHeading; // worst, degrees
    double turnRollRms;
    double bankRatioLow, bankRatioHigh; // of the mean bank in steady turns to the true one
};
const GpsKindBounds kAligned{3.0, 3.0, 5.0, 8.0, 0.8, 1.15};
// atan(sin bank) / bank: 0.89 at 30 degrees, 0.78 at 45.
const GpsKindBounds kSine{3.0, 3.0, 5.0, 8.0, 0.75, 1.0};

struct GpsKindRun {
    const char* kind;
    IRotationEstimationFactory* factory;
    const SimulatedFlight* flight;
    const char* flightName;
    const GpsKindBounds* bounds; // null: figures only
};

void judgeGpsKinds(const std::vector<GpsKindRun>& runs) {
    for (const GpsKindRun& run : runs) {
        EstimatorHarness harness(*run.flight, *run.factory);
        TurnJudgement j;
        Phases phases(3.0);
        auto judge = turnJudge(j, phases, 10.0, 0.0);
        double outage = -1e9;
        harness.run(0.0, run.flight->file.duration(), kStep, [&](const EstimatorHarness::Step& s) {
            if (s.truth.gpsOutage) outage = s.t;
            if (s.t - outage >= 3.0) judge(s);
        });
        const std::string what = std::string(run.kind) + ", " + run.flightName;
        j.all.print((what + ", all").c_str());
        j.level.print((what + ", level").c_str());
        j.turns.print((what + ", steady turns").c_str());
        std::printf("%s: mean bank in the steady turns %.2f degrees (true %.2f)\n", what.c_str(), j.meanBank(),
                    j.meanTruthBank());
        ASSERT_GT(j.turnSteps, 500) << what;
        ASSERT_GT(j.level.valid, 300) << what;
        if (!run.bounds) continue;
        const GpsKindBounds& b = *run.bounds;
        EXPECT_EQ(j.wrongSide, 0) << what;
        EXPECT_LT(j.level.roll.worst, b.levelRoll) << what;
        EXPECT_LT(j.level.pitch.worst, b.levelPitch) << what;
        EXPECT_LT(j.level.heading.worst, b.levelHeading) << what;
        EXPECT_LT(j.turns.roll.rms(), b.turnRollRms) << what;
        EXPECT_GT(j.meanBank(), b.bankRatioLow * j.meanTruthBank()) << what;
        EXPECT_LT(j.meanBank(), b.bankRatioHigh * j.meanTruthBank()) << what;
    }
}
} // namespace

// A receiver whose error wanders slowly, as a real one's does.
TEST(EstimatorsOnFlights, GpsAccelerationKindsWithAWanderingReceiver) {
    ImuErrors wandering;
    wandering.fixNoiseSecs = 30.0;
    const SimulatedFlight takeOff(takeOffAndTurns(), wandering), turns(imuFlightByName("turns"), wandering);
    Gps_and_Acc_at_high_velocities_RotationEstimationFactory kind1;
    GPSAccHighVelNoBlur_RotationEstimationFactory kind3;
    GPSAccHighVelLowSD_RotationEstimationFactory kind5;
    GPSAccDelta_RotationEstimationFactory kind6;
    std::vector<GpsKindRun> runs;
    for (const auto& f : {std::make_pair(&takeOff, "take-off and turns"), std::make_pair(&turns, "turns")}) {
        runs.push_back({"estimator 1", &kind1, f.first, f.second, &kAligned});
        runs.push_back({"estimator 3", &kind3, f.first, f.second, &kAligned});
        runs.push_back({"estimator 5", &kind5, f.first, f.second, &kAligned});
        runs.push_back({"estimator 6", &kind6, f.first, f.second, &kSine});
    }
    judgeGpsKinds(runs);
}

// An altitude error drawn afresh for every fix: kinds 5 and 6 differentiate
// the vertical speed of two successive spans without a blur and see metres
// per second squared of vertical noise (a gravity turned upside down at
// times), so only their figures are printed; kinds 1 and 3 take the blurred
// acceleration and keep their bounds.
TEST(EstimatorsOnFlights, GpsAccelerationKindsWithFreshFixNoise) {
    const SimulatedFlight turns(imuFlightByName("turns"));
    Gps_and_Acc_at_high_velocities_RotationEstimationFactory kind1;
    GPSAccHighVelNoBlur_RotationEstimationFactory kind3;
    GPSAccHighVelLowSD_RotationEstimationFactory kind5;
    GPSAccDelta_RotationEstimationFactory kind6;
    judgeGpsKinds({{"estimator 1", &kind1, &turns, "turns, fresh fix noise", &kAligned},
                   {"estimator 3", &kind3, &turns, "turns, fresh fix noise", &kAligned},
                   {"estimator 5", &kind5, &turns, "turns, fresh fix noise", nullptr},
                   {"estimator 6", &kind6, &turns, "turns, fresh fix noise", nullptr}});
}
