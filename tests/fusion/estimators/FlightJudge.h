// The simulated flights and the judgement of steady phases that the
// estimators are measured by: level flight and steady turns, with the bank's
// side and size and the errors against the truth.
#pragma once

#include <deque>
#include <functional>

#include "EstimatorHarness.h"

namespace estimator_test {
constexpr double kStep = 0.01; // s, the simulator's inertial rate
// The magnetometer reads magnetic headings: the truth's true heading less the declination.
constexpr double kMagnetic = -ImuSimulator::kDeclinationDeg;

inline ImuSegment segment(double duration, double knots, double fpm, double turnDps, bool onGround = false,
                          double ramp = 3.0) {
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
inline ImuFlight takeOffAndTurns() {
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
            if (std::fabs(h.roll - history.back().roll) > 1.0 || std::fabs(h.pitch - history.back().pitch) > 1.0)
                return false;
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
    double bankSum = 0.0, truthBankSum = 0.0; // of |roll| in the steady turns, estimated and true
    double meanBank() const { return turnSteps ? bankSum / turnSteps : 0.0; }
    double meanTruthBank() const { return turnSteps ? truthBankSum / turnSteps : 0.0; }
};

// Judges a flight's steady phases: level flight (in the air, |bank| under 1
// degree, no slip) and turns (|bank| above 10 degrees, turning).
inline std::function<void(const EstimatorHarness::Step&)> turnJudge(TurnJudgement& j, Phases& phases, double from,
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
            j.truthBankSum += std::fabs(eulerOf(s.truthAttitude).roll);
        }
    };
}
} // namespace estimator_test
