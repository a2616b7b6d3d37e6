// A scripted flight: a start state and segments that each move the speeds,
// angles and vertical speed linearly to their targets. Position and altitude
// are not scripted: they follow from track, ground speed and vertical speed,
// so the script cannot contradict itself.
#pragma once

#include <vector>

#include "gdl90-flight/FlightState.h"

struct FlightSegment {
    double durationSeconds = 0.0;
    // Reached at the end of the segment. Its position and altitude are not
    // used. Track and heading are taken as written, not wrapped: after 0, a
    // target of -90 is a left turn through 90 degrees, 270 a right turn
    // through 270.
    FlightState target;
};

class FlightScript {
public:
    // Throws std::invalid_argument for a negative or non-finite duration.
    FlightScript(const FlightState& start, std::vector<FlightSegment> segments, bool loop = false);

    // About a minute near Innsbruck at 3000 ft and 100 kt: cruise east, a
    // left turn at 30 degrees bank climbing 1000 fpm to head north, cruise
    // with a short slip to the right, a right turn steepening to 45 degrees
    // of bank descending 1500 fpm back east and down to 3000 ft. It ends as it began except for the position, so a loop
    // repeats it without a jump in anything but position.
    static FlightScript demo(bool loop = true);
    // About five minutes at Innsbruck: 20 s standing on runway 26, the take-off
    // roll to 65 kt, a climb of about 700 ft, a left-hand circuit (crosswind,
    // downwind, base) at 80 to 90 kt, a descending final and a full-stop landing,
    // then 20 s standing. Played once: it ends on the ground.
    static FlightScript circuit();

    // The state at `seconds` after the start, track and heading in [0, 360),
    // longitude in [-180, 180). Without loop, before the start is the start
    // and after the end is the end; with loop, time wraps by the duration.
    // Inside a segment whose start and target agree and whose vertical speed
    // is 0, every value is exactly the segment's.
    FlightState stateAt(double seconds) const;

    double durationSeconds() const { return total; }
    bool isLooping() const { return loop; }
    void setLooping(bool looping) { loop = looping; }

private:
    struct Leg {
        double begin;      // seconds from the start
        double duration;
        FlightState from;  // raw values (angles unwrapped) with the integrated position and altitude
        FlightState to;
    };

    // The raw state `elapsed` seconds into the leg.
    static FlightState advance(const Leg& leg, double elapsed);

    FlightState start;
    std::vector<Leg> legs;
    double total = 0.0;
    bool loop;
};
