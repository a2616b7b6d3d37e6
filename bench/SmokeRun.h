// The test command's smoke run (scripts/bench-smoke.sh sets QUARVEN_BENCH_SMOKE=1): every benchmark runs
// once to show that it still works, and no figure is judged. Benchmarks that fix their own minimum time or
// draw a fixed number of frames take these, so that the run stays short.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

inline bool isBenchSmokeRun() {
    const char* value = std::getenv("QUARVEN_BENCH_SMOKE");
    return value && std::strcmp(value, "1") == 0;
}

// A benchmark's own minimum time, in seconds; in the smoke run, one round.
inline double minTimeOutsideSmokeRun(double seconds) { return isBenchSmokeRun() ? 1e-9 : seconds; }

// A fixed count of frames or rounds; in the smoke run, at most `few`.
inline int countOutsideSmokeRun(int count, int few = 2) { return isBenchSmokeRun() ? std::min(count, few) : count; }
