// A scripted engine run: moments at given times, the values in between moving
// linearly from one moment to the next.
#pragma once

#include <vector>

#include "engine-data/EngineMoment.h"

struct EngineKeyMoment {
    double seconds = 0.0;  // from the start of the run; strictly increasing
    EngineMoment moment;
};

class EngineScript {
public:
    // Throws std::invalid_argument for an empty list, a non-finite time or
    // times that do not increase.
    explicit EngineScript(std::vector<EngineKeyMoment> keys, bool loop = false);

    // About four minutes: start and idle, the run-up at 1800 rpm, take-off
    // and climb at full power, then cruise. Temperatures rise through it.
    static EngineScript run(bool loop = true);

    // Before the first key the first moment, after the last the last one
    // (with loop, time wraps by the duration).
    EngineMoment momentAt(double seconds) const;
    double durationSeconds() const { return keys.back().seconds; }
    const std::vector<EngineKeyMoment>& keyMoments() const { return keys; }

private:
    std::vector<EngineKeyMoment> keys;
    bool loop;
};
