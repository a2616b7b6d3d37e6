#include <gtest/gtest.h>

#include <sstream>

#include "util/DiagnosticThrottle.h"

namespace {

// Offers one line at each time; returns what was written.
std::string run(DiagnosticThrottle& throttle, std::initializer_list<uint64_t> times) {
    std::ostringstream out;
    for (uint64_t t : times)
        if (throttle.admit(out, t)) out << "line@" << t << "\n";
    return out.str();
}

} // namespace

TEST(DiagnosticThrottle, BurstPerWindowThenCountOfHeldBackLines) {
    DiagnosticThrottle throttle(2, 1000);
    EXPECT_EQ(run(throttle, {0, 10, 20, 30, 999}), "line@0\nline@10\n");
    EXPECT_EQ(throttle.getSuppressed(), 3u);
    EXPECT_EQ(run(throttle, {1000, 1001, 1002}), "[3 similar messages suppressed]\nline@1000\nline@1001\n");
    EXPECT_EQ(throttle.getSuppressed(), 1u);
    EXPECT_EQ(run(throttle, {5000}), "[1 similar messages suppressed]\nline@5000\n");
    EXPECT_EQ(throttle.getSuppressed(), 0u);
}

TEST(DiagnosticThrottle, ClockGoingBackStartsANewWindow) {
    DiagnosticThrottle throttle(1, 1000);
    EXPECT_EQ(run(throttle, {5000, 5001, 100}), "line@5000\n[1 similar messages suppressed]\nline@100\n");
}

TEST(DiagnosticThrottle, ResetForgetsEverything) {
    DiagnosticThrottle throttle(1, 1000);
    run(throttle, {0, 1, 2});
    throttle.reset();
    EXPECT_EQ(throttle.getSuppressed(), 0u);
    EXPECT_EQ(run(throttle, {3}), "line@3\n");
}
