// Helpers for tests that coordinate with worker threads without timed asserts.
#pragma once

#include "util/timing.h"

#include <atomic>

// Polls pred every millisecond; false only when it is still not true after a
// bound far above any expected wait.
template <typename Pred>
bool waitUntil(Pred pred, double seconds = 20.0) {
    const double start = getSecs();
    while (!pred()) {
        if (getSecs() - start > seconds)
            return false;
        delay(1);
    }
    return true;
}

// A latch a job blocks on until the test opens it.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};

    void pass() {
        entered = true;
        while (!open)
            delay(1);
        left = true;
    }
};
