#include "util/DebugOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> enabled([] {
        const char* value = std::getenv("QUARVEN_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }());
    return enabled;
}

}  // namespace

bool debugOutputEnabled() { return enabledFlag().load(std::memory_order_relaxed); }

void setDebugOutput(bool enabled) { enabledFlag().store(enabled, std::memory_order_relaxed); }

void debugPrint(const char* format, ...) {
    if (!debugOutputEnabled()) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
