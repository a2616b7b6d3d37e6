#include "gdl90-flight/FlightScript.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "util/angles.h"

namespace {

constexpr double MINUTES_PER_DEGREE = 60.0; // nautical miles per degree of latitude
constexpr int SIMPSON_INTERVALS = 16;       // even; exact enough for a few minutes of turning

double lerp(double a, double b, double f) { return a + (b - a) * f; }

} // namespace

FlightScript::FlightScript(const FlightState& start, std::vector<FlightSegment> segments, bool loop)
    : start(start),
      loop(loop) {
    FlightState from = start;
    for (const FlightSegment& segment : segments) {
        if (!std::isfinite(segment.durationSeconds) || segment.durationSeconds < 0.0)
            throw std::invalid_argument("flight segment duration must be finite and not negative");
        Leg leg{total, segment.durationSeconds, from, segment.target};
        from = advance(leg, leg.duration);
        legs.push_back(std::move(leg));
        total += segment.durationSeconds;
    }
}

FlightState FlightScript::advance(const Leg& leg, double elapsed) {
    const FlightState& a = leg.from;
    const FlightState& b = leg.to;
    const double f = leg.duration > 0.0 ? elapsed / leg.duration : 1.0;
    FlightState s = a;
    s.verticalSpeedFpm = lerp(a.verticalSpeedFpm, b.verticalSpeedFpm, f);
    s.groundSpeedKnots = lerp(a.groundSpeedKnots, b.groundSpeedKnots, f);
    s.trackDegrees = lerp(a.trackDegrees, b.trackDegrees, f);
    s.indicatedAirspeedKnots = lerp(a.indicatedAirspeedKnots, b.indicatedAirspeedKnots, f);
    s.rollDegrees = lerp(a.rollDegrees, b.rollDegrees, f);
    s.pitchDegrees = lerp(a.pitchDegrees, b.pitchDegrees, f);
    s.headingDegrees = lerp(a.headingDegrees, b.headingDegrees, f);
    s.slipSkidDegrees = b.slipSkidDegrees;
    s.gLoad = b.gLoad;
    s.yawRateDegreesPerSecond = leg.duration > 0.0 ? (b.headingDegrees - a.headingDegrees) / leg.duration : 0.0;

    // Vertical speed is linear in time: the altitude gain is its mean times the time.
    s.altitudeFeet = a.altitudeFeet + (a.verticalSpeedFpm + s.verticalSpeedFpm) / 2.0 * elapsed / 60.0;

    // Ground speed and track both change linearly: integrate the north and
    // east speeds by Simpson's rule (fixed steps, so a moment is always the same place).
    if (elapsed <= 0.0) return s;
    double north = 0.0, east = 0.0; // knot-seconds
    const double h = elapsed / SIMPSON_INTERVALS;
    for (int i = 0; i <= SIMPSON_INTERVALS; ++i) {
        const double g = leg.duration > 0.0 ? i * h / leg.duration : 1.0;
        const double speed = lerp(a.groundSpeedKnots, b.groundSpeedKnots, g);
        const double track = lerp(a.trackDegrees, b.trackDegrees, g) * kExactRadiansPerDegree;
        const double weight = (i == 0 || i == SIMPSON_INTERVALS) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        north += weight * speed * std::cos(track);
        east += weight * speed * std::sin(track);
    }
    const double northMiles = north * h / 3.0 / 3600.0;
    const double eastMiles = east * h / 3.0 / 3600.0;
    s.latitude = a.latitude + northMiles / MINUTES_PER_DEGREE;
    const double meanLatitude = (a.latitude + s.latitude) / 2.0 * kExactRadiansPerDegree;
    s.longitude = a.longitude + eastMiles / (MINUTES_PER_DEGREE * std::cos(meanLatitude));
    return s;
}

FlightState FlightScript::stateAt(double seconds) const {
    if (!std::isfinite(seconds)) seconds = 0.0;
    if (loop && total > 0.0) {
        seconds = std::fmod(seconds, total);
        if (seconds < 0.0) seconds += total;
        if (seconds >= total) seconds = 0.0; // a tiny negative time wrapped up to the end
    }
    if (seconds < 0.0) seconds = 0.0;
    FlightState s = start;
    if (!legs.empty()) {
        // The last leg that has begun; past the end, that leg's end.
        size_t i = 0;
        while (i + 1 < legs.size() && legs[i + 1].begin <= seconds) ++i;
        const Leg& leg = legs[i];
        const double elapsed = seconds - leg.begin;
        s = advance(leg, elapsed < leg.duration ? elapsed : leg.duration);
    }
    s.trackDegrees = normalizeDegrees360(s.trackDegrees);
    s.headingDegrees = normalizeDegrees360(s.headingDegrees);
    s.longitude = normalizeDegrees180(s.longitude);
    return s;
}

FlightScript FlightScript::demo(bool loop) {
    FlightState cruise;
    cruise.latitude = 47.26;
    cruise.longitude = 11.35;
    cruise.altitudeFeet = 3000.0;
    cruise.verticalSpeedFpm = 0.0;
    cruise.groundSpeedKnots = 100.0;
    cruise.indicatedAirspeedKnots = 100.0;
    cruise.trackDegrees = cruise.headingDegrees = 90.0;
    cruise.rollDegrees = 0.0;
    cruise.pitchDegrees = 2.0;

    // Track and heading move together (no wind); 30 degrees of bank at
    // 100 kt turn about 6 degrees a second, the roll in and out half that.
    auto step = [](double seconds, double track, double roll, double pitch, double verticalSpeed,
                   double slip = 0.0) {
        FlightSegment segment;
        segment.durationSeconds = seconds;
        segment.target.groundSpeedKnots = 100.0;
        segment.target.indicatedAirspeedKnots = 100.0;
        segment.target.trackDegrees = segment.target.headingDegrees = track;
        segment.target.rollDegrees = roll;
        segment.target.pitchDegrees = pitch;
        segment.target.verticalSpeedFpm = verticalSpeed;
        segment.target.slipSkidDegrees = slip;
        return segment;
    };
    // The climb gains 250 ft and the descent loses them: the loop closes at 3000 ft.
    std::vector<FlightSegment> segments = {
        step(8.0, 90.0, 0.0, 2.0, 0.0),       // cruise east
        step(3.0, 81.0, -30.0, 7.0, 1000.0),  // roll into the left turn, start climbing
        step(12.0, 9.0, -30.0, 7.0, 1000.0),  // climbing left turn
        step(3.0, 0.0, 0.0, 2.0, 0.0),        // roll out heading north, level off
        step(3.0, 0.0, 0.0, 2.0, 0.0),        // cruise north
        step(3.0, 0.0, 0.0, 2.0, 0.0, 8.0),   // a slip: the ball out to the right
        step(2.0, 0.0, 0.0, 2.0, 0.0),        // straight again
        step(3.0, 9.0, 30.0, -4.0, -1500.0),  // roll into the right turn, start descending
        step(5.0, 39.0, 45.0, -4.0, -1500.0), // descending right turn steepening to 45 degrees of bank
        step(7.0, 81.0, 30.0, 2.0, 0.0),      // level off in the turn
        step(3.0, 90.0, 0.0, 2.0, 0.0),       // roll out heading east
        step(8.0, 90.0, 0.0, 2.0, 0.0),       // cruise east
    };
    return FlightScript(cruise, std::move(segments), loop);
}

FlightScript FlightScript::circuit() {
    FlightState ground;
    ground.latitude = 47.2604;  // the threshold of runway 26 at Innsbruck
    ground.longitude = 11.3570;
    ground.altitudeFeet = 1906.0;
    ground.trackDegrees = ground.headingDegrees = 256.0;

    auto step = [](double seconds, double speed, double track, double roll, double pitch, double verticalSpeed) {
        FlightSegment segment;
        segment.durationSeconds = seconds;
        segment.target.groundSpeedKnots = segment.target.indicatedAirspeedKnots = speed;
        segment.target.trackDegrees = segment.target.headingDegrees = track;
        segment.target.rollDegrees = roll;
        segment.target.pitchDegrees = pitch;
        segment.target.verticalSpeedFpm = verticalSpeed;
        return segment;
    };
    // The vertical speed changes linearly within a segment: the climb's and the
    // descent's ramps are alike, so the landing comes back to the field's height.
    std::vector<FlightSegment> segments = {
        step(20.0, 0.0, 256.0, 0.0, 0.0, 0.0),       // standing at the threshold
        step(25.0, 65.0, 256.0, 0.0, 5.0, 0.0),      // take-off roll
        step(10.0, 70.0, 256.0, 0.0, 8.0, 700.0),    // lift-off, climbing
        step(50.0, 70.0, 256.0, 0.0, 8.0, 700.0),    // climb out
        step(10.0, 80.0, 256.0, 0.0, 2.0, 0.0),      // level off
        step(30.0, 80.0, 166.0, -25.0, 2.0, 0.0),    // left turn to crosswind
        step(30.0, 90.0, 76.0, -25.0, 2.0, 0.0),     // left turn to downwind
        step(60.0, 90.0, 76.0, 0.0, 2.0, 0.0),       // downwind
        step(30.0, 80.0, -14.0, -25.0, 0.0, 0.0),    // left turn to base
        step(30.0, 70.0, -104.0, -25.0, -3.0, 0.0),  // left turn to final
        step(10.0, 65.0, -104.0, 0.0, -3.0, -700.0), // descending
        step(50.0, 65.0, -104.0, 0.0, -3.0, -700.0), // final
        step(10.0, 60.0, -104.0, 0.0, 0.0, 0.0),     // flare and touch-down
        step(25.0, 0.0, -104.0, 0.0, 0.0, 0.0),      // landing roll to a stop
        step(20.0, 0.0, -104.0, 0.0, 0.0, 0.0),      // standing
    };
    return FlightScript(ground, std::move(segments), false);
}
