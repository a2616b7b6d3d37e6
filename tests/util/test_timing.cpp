#include "util/timing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

TEST(Timing, ProgramClockStartsNearZeroAndNeverDecreases) {
    // offSeconds drops the sub-second part of the first reading, so the clock
    // is at least 0 and has run at most 1 s longer than the process.
    double previous = getSecs();
    EXPECT_GE(previous, 0.0);
    for (int i = 0; i < 1000; ++i) {
        const double now = getSecs();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Timing, MilliSecsAgreeWithSecs) {
    for (int i = 0; i < 100; ++i) {
        const double before = getSecs();
        const uint64_t ms = getMilliSecs();
        const double after = getSecs();
        // One count of slack for the double rounding of getSecs.
        EXPECT_GE(ms + 1, static_cast<uint64_t>(std::floor(before * 1000.0)));
        EXPECT_LE(ms, static_cast<uint64_t>(std::floor(after * 1000.0)) + 1);
    }
}

TEST(Timing, EpochSecsFollowWallClock) {
    const auto wall = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    EXPECT_NEAR(static_cast<double>(getEpochSecs()), static_cast<double>(wall), 2.0);
}

TEST(Timing, BlinkStaysWithinZeroAndOne) {
    for (int i = 0; i < 200; ++i) {
        const double phase = blink();
        ASSERT_GE(phase, 0.0);
        ASSERT_LE(phase, 1.0);
        if (i % 20 == 0)
            delay(1);
    }
}

TEST(Timing, DelaySleepsAtLeastTheGivenTime) {
    delay(0);
    const double start = getSecs();
    delay(20);
    EXPECT_GE(getSecs() - start, 0.0199);
}

// 4294968 ms times 1000 does not fit 32 bits: a wrapped microsecond count
// would sleep only 0.7 ms.
TEST(Timing, LongDelayDoesNotWrap) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([done] {
        delay(4294968u);
        done->store(true);
    }).detach(); // sleeps past the end of the test program, which ends it
    delay(100);
    EXPECT_FALSE(done->load());
}
