#include "util/timing.h"

#include "util/DivWorkaround.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

timespec readMonotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

// Whole milliseconds since offSeconds of one clock reading.
uint64_t toMilliSecs(const timespec& ts) {
    const uint64_t secs = static_cast<uint64_t>(ts.tv_sec - offSeconds);
    return secs * 1000u + divMod(static_cast<unsigned long>(ts.tv_nsec), 1000000ul);
}

} // namespace

const int64_t offSeconds = readMonotonic().tv_sec;

double getSecs() {
    const timespec ts = readMonotonic();
    return static_cast<double>(static_cast<uint64_t>(ts.tv_sec - offSeconds)) + ts.tv_nsec / 1e9;
}

uint64_t getMilliSecs() {
    return toMilliSecs(readMonotonic());
}

void delay(uint32_t ms) {
    // nanosleep with seconds and nanoseconds apart: no microsecond count that
    // could overflow, and a signal only shortens one round of the loop.
    timespec wanted{};
    wanted.tv_sec = static_cast<time_t>(ms / 1000u);
    wanted.tv_nsec = static_cast<long>(ms % 1000u) * 1000000L;
    timespec left{};
    while (nanosleep(&wanted, &left) != 0 && errno == EINTR)
        wanted = left;
}

int64_t getEpochSecs() {
    return static_cast<int64_t>(time(nullptr));
}

double blink() {
    return blinkAt(toMilliSecs(readMonotonic()));
}

double blinkAt(uint64_t ms) {
    unsigned long degrees = 0;
    divMod(divMod(static_cast<unsigned long>(ms), 5ul), 360ul, &degrees);
    return std::fabs(std::sin(static_cast<double>(degrees) * 3.14 / 180.0));
}
