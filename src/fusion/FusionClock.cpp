#include "fusion/FusionClock.h"

#include <atomic>
#include <cmath>

#include "util/timing.h"

namespace {
std::atomic<bool> stepped{false};
std::atomic<double> steppedSeconds{0.0};
} // namespace

namespace FusionClock {

double getSecs() { return stepped.load() ? steppedSeconds.load() : ::getSecs(); }

uint32_t getMilliSecs() {
    if (!stepped.load()) return static_cast<uint32_t>(::getMilliSecs());
    const double ms = std::floor(steppedSeconds.load() * 1000.0);
    // A stepped time before the clock's zero has no stamp; it reads as 0.
    return ms > 0.0 ? static_cast<uint32_t>(static_cast<uint64_t>(ms)) : 0u;
}

void setStepped(double seconds) {
    steppedSeconds.store(seconds);
    stepped.store(true);
}

void step(double seconds) {
    if (!stepped.load()) setStepped(::getSecs());
    double now = steppedSeconds.load();
    while (!steppedSeconds.compare_exchange_weak(now, now + seconds)) {}
}

void useProgramClock() { stepped.store(false); }

bool isStepped() { return stepped.load(); }

} // namespace FusionClock
