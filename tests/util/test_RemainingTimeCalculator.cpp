#include "util/RemainingTimeCalculator.h"

#include <gtest/gtest.h>

TEST(RemainingTimeCalculator, NoEstimateAtConstruction) {
    RemainingTimeCalculator calc(0.0, 100.0, 0.5);
    EXPECT_EQ(calc.getRemainingTime(), 0.0);
    EXPECT_FALSE(calc.hasRemainingTime());
}

TEST(RemainingTimeCalculator, IgnoresSamplesThatComeTooSoonOrDoNotAdvance) {
    RemainingTimeCalculator calc(0.0, 0.0, 0.5);
    calc.update(0.5, 0.3);     // too soon
    calc.update(0.5, 0.5);     // not above the minimum interval
    calc.update(0.00005, 10);  // progress does not advance enough
    calc.update(-0.1, 10);     // progress goes back
    EXPECT_FALSE(calc.hasRemainingTime());

    calc.update(0.25, 10.0);
    EXPECT_DOUBLE_EQ(calc.getRemainingTime(), 30.0);
    calc.update(0.2, 20.0); // backwards after a rate: estimate stays
    EXPECT_DOUBLE_EQ(calc.getRemainingTime(), 30.0);
}

TEST(RemainingTimeCalculator, SmoothsNewRatesWithOneTenthAfterTenSeconds) {
    RemainingTimeCalculator calc(0.0, 0.0, 0.5);
    calc.update(0.25, 10.0); // rate 0.025 measured at 5 s
    calc.update(0.75, 20.0); // rate 0.05 at 15 s: old rate weighs 0.1
    const double smoothed = 0.05 * 0.9 + 0.025 * 0.1;
    EXPECT_NEAR(calc.getRemainingTime(), 0.25 / smoothed, 1e-9);
    EXPECT_TRUE(calc.hasRemainingTime());
}

TEST(RemainingTimeCalculator, TinyRateGivesNoEstimate) {
    RemainingTimeCalculator calc(0.0, 0.0, 0.5);
    calc.update(0.0002, 1000.0); // 2e-7 per second
    EXPECT_FALSE(calc.hasRemainingTime());
}

TEST(RemainingTimeCalculator, ShortEstimateIsNotShown) {
    RemainingTimeCalculator calc(0.0, 0.0, 0.5);
    calc.update(0.99, 1.0); // 0.01 left at 0.99 per second
    EXPECT_GT(calc.getRemainingTime(), 0.0);
    EXPECT_FALSE(calc.hasRemainingTime());
}
