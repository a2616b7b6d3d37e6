// Keeps diagnostics about bad input from flooding the output: at most `burst`
// lines per window of `windowMs` milliseconds get through; the lines held back
// are counted, and the count is written before the next line that gets through.
// A stream of garbage then costs a counter increment per bad frame, not a write.
#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>

class DiagnosticThrottle {
public:
    explicit DiagnosticThrottle(uint32_t burst = 5, uint32_t windowMs = 1000);

    // True when the caller may write its line now (at `nowMs` of a
    // monotonic clock); first writes the note on lines held back, if any.
    bool admit(std::ostream& out, uint64_t nowMs);

    // Lines held back and not yet reported.
    uint64_t getSuppressed() const;

    // Forgets the window and the held-back count.
    void reset();

private:
    mutable std::mutex mutex;
    const uint32_t burst;
    const uint32_t windowMs;
    bool started = false;
    uint64_t windowStart = 0;
    uint32_t admitted = 0;
    uint64_t suppressed = 0;
};
