#include "imu-flight/ImuTrajectory.h"

#include <algorithm>
#include <cmath>

#include "util/angles.h"
#include "util/units.h"

using Vec = irr::core::vector3d<double>;

namespace {
constexpr double kG = 9.81;
constexpr double kStep = 0.001; // s of the integration
constexpr double kAirborneAoaDeg = 3.0;
constexpr double kMetresPerSecondPerFpm = kMetresPerFoot / 60.0;

double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}
} // namespace

ImuTrajectory::ImuTrajectory(std::vector<ImuSegment> segs, double startTrackDeg, double startAltitudeM)
    : segments(std::move(segs)),
      track(startTrackDeg) {
    for (const ImuSegment& s : segments) {
        begins.push_back(total);
        total += s.duration;
    }
    state.position.set(0.0, startAltitudeM, 0.0);
    fillState(0.0);
}

ImuTrajectory::Controls ImuTrajectory::controlsAt(double t) const {
    auto of = [](const ImuSegment& s) {
        return Controls{s.speedKnots * kMetresPerSecondPerKnot,
                        s.verticalFpm * kMetresPerSecondPerFpm,
                        s.turnRateDps,
                        s.slipBankDeg,
                        s.slipYawDeg,
                        s.onGround ? 0.0 : kAirborneAoaDeg,
                        s.onGround,
                        s.gpsOutage};
    };
    if (segments.empty()) return Controls{0, 0, 0, 0, 0, 0, true, false};
    size_t i = 0;
    while (i + 1 < segments.size() && t >= begins[i + 1]) ++i;
    const Controls to = of(segments[i]);
    if (i == 0) return to;
    const Controls from = of(segments[i - 1]);
    const double ramp = segments[i].ramp > 0.0 ? segments[i].ramp : 1e-9;
    const double k = smooth((t - begins[i]) / ramp);
    auto mix = [k](double a, double b) { return a + (b - a) * k; };
    return Controls{mix(from.speed, to.speed),
                    mix(from.vertical, to.vertical),
                    mix(from.turnRate, to.turnRate),
                    mix(from.slipBank, to.slipBank),
                    mix(from.slipYaw, to.slipYaw),
                    mix(from.aoaDeg, to.aoaDeg),
                    to.onGround,
                    to.gpsOutage};
}

Vec ImuTrajectory::velocityOf(const Controls& c, double trackDeg) const {
    const double horizontal = std::sqrt(std::max(0.0, c.speed * c.speed));
    const double chi = trackDeg * kRadiansPerDegree;
    return Vec(horizontal * std::sin(chi), c.vertical, horizontal * std::cos(chi));
}

Matrix3x3 ImuTrajectory::attitudeOf(double headingDeg, double pitchDeg, double rollDeg) {
    return createYawMatrix(headingDeg * kRadiansPerDegree) * createPitchMatrix(-pitchDeg * kRadiansPerDegree) *
           createRollMatrix(-rollDeg * kRadiansPerDegree);
}

void ImuTrajectory::fillState(double t) {
    const Controls c = controlsAt(t);
    // The velocity's change over one integration step either side; the
    // track there follows the turn rate.
    const Controls before = controlsAt(t - kStep), after = controlsAt(t + kStep);
    const Vec v = velocityOf(c, track);
    const Vec v0 = velocityOf(before, track - before.turnRate * kStep);
    const Vec v1 = velocityOf(after, track + after.turnRate * kStep);
    state.t = t;
    state.velocity = v;
    state.acceleration = t > 0.0 ? (v1 - v0) / (2.0 * kStep) : (v1 - v) / kStep;
    state.trackDeg = std::fmod(std::fmod(track, 360.0) + 360.0, 360.0);
    state.headingDeg = std::fmod(std::fmod(track - c.slipYaw, 360.0) + 360.0, 360.0);
    const double horizontalSpeed = std::sqrt(v.X * v.X + v.Z * v.Z);
    const double gamma = std::atan2(v.Y, std::max(horizontalSpeed, 1e-9)) * kDegreesPerRadian;
    state.pitchDeg = (c.onGround ? 0.0 : gamma) + c.aoaDeg;
    const double coordinated = std::atan(horizontalSpeed * c.turnRate * kRadiansPerDegree / kG) * kDegreesPerRadian;
    // On the ground the wheels take the side force: no bank.
    state.rollDeg = c.onGround ? 0.0 : coordinated + c.slipBank;
    state.speedKnots = horizontalSpeed / kMetresPerSecondPerKnot;
    state.verticalFpm = v.Y / kMetresPerSecondPerFpm;
    state.gpsOutage = c.gpsOutage;
    state.onGround = c.onGround;
    state.attitude = attitudeOf(state.headingDeg, state.pitchDeg, state.rollDeg);
}

const ImuState& ImuTrajectory::advanceTo(double t) {
    while ((steps + 1) * kStep <= t + 1e-9) {
        const double stepTime = steps * kStep;
        // Trapezoid over the step for the position and the track.
        const Controls c0 = controlsAt(stepTime), c1 = controlsAt(stepTime + kStep);
        const Vec v0 = velocityOf(c0, track);
        const double nextTrack = track + 0.5 * (c0.turnRate + c1.turnRate) * kStep;
        const Vec v1 = velocityOf(c1, nextTrack);
        state.position += (v0 + v1) * (0.5 * kStep);
        track = nextTrack;
        ++steps;
    }
    fillState(steps * kStep);
    return state;
}
