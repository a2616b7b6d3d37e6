#include "util/timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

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

TEST(Timing, BlinkMovesOneDegreeEveryFiveMsAndWrapsEvery1800Ms) {
    auto phase = [](double degrees) { return std::fabs(std::sin(degrees * 3.14 / 180.0)); };
    EXPECT_EQ(blinkAt(0), 0.0);
    EXPECT_EQ(blinkAt(4), 0.0);
    EXPECT_DOUBLE_EQ(blinkAt(5), phase(1));
    EXPECT_DOUBLE_EQ(blinkAt(450), phase(90));
    // At 180 degrees the short pi leaves a small positive value.
    EXPECT_DOUBLE_EQ(blinkAt(900), phase(180));
    EXPECT_GT(blinkAt(900), 0.0);
    for (uint64_t ms = 0; ms < 1800; ms += 7) {
        EXPECT_EQ(blinkAt(ms), blinkAt(ms + 1800)) << ms;
        EXPECT_EQ(blinkAt(ms), blinkAt(ms + 1800 * 1000003ull)) << ms;
        EXPECT_NEAR(blinkAt(ms), blinkAt(ms + 900), 0.01) << "nearly every 900 ms, " << ms;
    }
    EXPECT_NE(blinkAt(100), blinkAt(1000)) << "the two halves differ slightly";
    // blink() is the phase of the program clock's current millisecond.
    const uint64_t before = getMilliSecs();
    const double now = blink();
    const uint64_t after = getMilliSecs();
    bool matched = false;
    for (uint64_t ms = before; ms <= after; ++ms) matched = matched || blinkAt(ms) == now;
    EXPECT_TRUE(matched);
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
    // In a child process, so that no sleeper outlives the test.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        delay(4294968u);
        _exit(0);
    }
    delay(100);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "still sleeping after 100 ms";
    kill(child, SIGKILL);
    EXPECT_EQ(waitpid(child, &status, 0), child);
}
