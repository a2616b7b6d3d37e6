// The ring of the last few values: newest first, the oldest overwritten.
#include <gtest/gtest.h>

#include "util/FIFOBuffer.h"

TEST(FIFOBuffer, HoldsTheLastValuesNewestFirst) {
    FIFOBuffer<int> ring(3, -1);
    EXPECT_EQ(ring.getSize(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ring.at(k), -1);
    const struct {
        int pushed;
        int expected[4]; // at(0) .. at(3)
    } steps[] = {{10, {10, -1, -1, 10}},
                 {20, {20, 10, -1, 20}},
                 {30, {30, 20, 10, 30}},
                 {40, {40, 30, 20, 40}},
                 {50, {50, 40, 30, 50}}};
    for (const auto& s : steps) {
        ring.push(s.pushed);
        EXPECT_EQ(ring.newest(), s.pushed);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ring.at(k), s.expected[k]) << s.pushed << " at " << k;
    }
    EXPECT_EQ(ring.at(-1), 30) << "a negative k counts back from the oldest";
}

TEST(FIFOBuffer, SizeBelowOneHoldsOneValue) {
    for (int size : {0, -5}) {
        FIFOBuffer<double> ring(size, 2.5);
        EXPECT_EQ(ring.getSize(), 1);
        EXPECT_EQ(ring.at(7), 2.5);
        ring.push(4.0);
        EXPECT_EQ(ring.at(0), 4.0);
        EXPECT_EQ(ring.at(1), 4.0);
    }
}
