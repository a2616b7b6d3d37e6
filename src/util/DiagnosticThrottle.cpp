#include "util/DiagnosticThrottle.h"

DiagnosticThrottle::DiagnosticThrottle(uint32_t burst, uint32_t windowMs) : burst(burst), windowMs(windowMs) {}

bool DiagnosticThrottle::admit(std::ostream& out, uint64_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex);
    // A clock that went backwards also starts a new window.
    if (!started || nowMs < windowStart || nowMs - windowStart >= windowMs) {
        started = true;
        windowStart = nowMs;
        admitted = 0;
    }
    if (admitted >= burst) {
        ++suppressed;
        return false;
    }
    ++admitted;
    if (suppressed > 0) {
        out << "[" << suppressed << " similar messages suppressed]" << std::endl;
        suppressed = 0;
    }
    return true;
}

uint64_t DiagnosticThrottle::getSuppressed() const {
    std::lock_guard<std::mutex> lock(mutex);
    return suppressed;
}

void DiagnosticThrottle::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    started = false;
    admitted = 0;
    suppressed = 0;
}
