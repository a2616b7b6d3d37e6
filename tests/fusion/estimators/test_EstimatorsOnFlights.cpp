// Each estimator judged on simulated flights against their truth, fed the way
// the fusion thread feeds it: standing, coordinated turns without GPS at the
// fallback speed (and at a fallback speed 20 % off), and a take-off run with
// turns both ways and climbs with GPS. The bounds are ones a sign, frame or
// unit fault breaks: the bank on the side of the turn, level flight within a
// few degrees, the heading within 20 degrees once settled.
#include <gtest/gtest.h>

#include <deque>

#include "EstimatorHarness.h"
#include "fusion/estimators/Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "fusion/estimators/DeltaRotationEstimation.h"
#include "fusion/estimators/FixedVelocityDeltaRotationEstimation.h"
#include "fusion/estimators/Gyro_acc_mag_at_Vno_RotationEstimation.h"
#include "util/units.h"

using namespace estimator_test;

namespace {
constexpr double kStep = 0.01; // s, the simulator's inertial rate
// The magnetometer reads magnetic headings: the truth's true heading less the declination.
constexpr double kMagnetic = -ImuSimulator::kDeclinationDeg;

ImuSegment segment(double duration, double knots, double fpm, double turnDps, bool onGround = false, double ramp = 3.0) {
    ImuSegment s;
    s.duration = duration;
    s.speedKnots = knots;
    s.verticalFpm = fpm;
    s.turnRateDps = turnDps;
    s.onGround = onGround;
    s.ramp = ramp;
    return s;
}

// Standing, the take-off run, a climb, a right turn across north, a left
// turn back, a climb and level flight, with GPS throughout.
ImuFlight takeOffAndTurns() {
    ImuFlight f;
    f.segments = {segment(10, 0, 0, 0, true),
                  segment(20, 65, 0, 0, true, 15.0),
                  segment(10, 70, 700, 0, false, 4.0),
                  segment(20, 80, 0, turnRateForBank(30, 80)),
                  segment(8, 80, 0, 0),
                  segment(20, 80, 0, -turnRateForBank(30, 80)),
                  segment(10, 80, 500, 0),
                  segment(10, 80, 0, 0)};
    f.startTrackDeg = 260.0;
    f.startAltitudeM = 580.0;
    return f;
}

// Steady phases: the aircraft's bank and pitch have not changed by more than
// a degree over the last `settle` seconds (the references lag their blurred
// and windowed inputs).
class Phases {
public:
    explicit Phases(double settle) : settle(settle) {}
    void add(const ImuState& s) {
        history.push_back({s.t, s.rollDeg, s.pitchDeg});
        while (!history.empty() && history.front().t < s.t - settle - 0.5) history.pop_front();
    }
    bool steady() const {
        if (history.empty() || history.back().t - history.front().t < settle) return false;
        for (const auto& h : history)
            if (std::fabs(h.roll - history.back().roll) > 1.0 || std::fabs(h.pitch - history.back().pitch) > 1.0) return false;
        return true;
    }

private:
    struct Sample {
        double t, roll, pitch;
    };
    double settle;
    std::deque<Sample> history;
};

struct TurnJudgement {
    Errors all, level, turns;
    int wrongSide = 0, turnSteps = 0;
    double bankSum = 0.0; // of |estimated roll| in the steady turns
    double meanBank() const { return turnSteps ? bankSum / turnSteps : 0.0; }
};

// Judges a flight's steady phases: level flight (in the air, |bank| under 1
// degree, no slip) and turns (|bank| above 10 degrees, turning).
std::function<void(const EstimatorHarness::Step&)> turnJudge(TurnJudgement& j, Phases& phases, double from,
                                                             double headingOffset) {
    return [&j, &phases, from, headingOffset](const EstimatorHarness::Step& s) {
        phases.add(s.truth);
        if (s.t < from) return;
        addErrors(j.all, s, headingOffset);
        if (!phases.steady()) return;
        const bool slip = std::fabs(s.truth.rollDeg) > 1.0 && std::fabs(s.truth.headingDeg - s.truth.trackDeg) > 1.0;
        if (std::fabs(s.truth.rollDeg) < 1.0 && !slip && !s.truth.onGround) addErrors(j.level, s, headingOffset);
        if (std::fabs(s.truth.rollDeg) > 10.0 && !slip) {
            addErrors(j.turns, s, headingOffset);
            ++j.turnSteps;
            if (s.valid && eulerOf(s.estimate).roll * s.truth.rollDeg <= 0.0) ++j.wrongSide;
            j.bankSum += std::fabs(eulerOf(s.estimate).roll);
        }
    };
}
} // namespace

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
        std::printf("%s: mean bank in the steady turns %.2f degrees\n", runs[i].what, j.meanBank());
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
