// Sample lists: spacing, capacity, the derivative and integral they feed, the
// smoothed value and withdrawing a sample.
#include <gtest/gtest.h>

#include <cmath>

#include "util/SampleList.h"

using Samples = SampleList<double>;

TEST(SampleList, CapacityIsThreeSigmasAtTheDensestSpacing) {
    const struct {
        double spacing, sigma;
        int capacity;
    } cases[] = {{0.025, 1.0, 120}, {0.05, 2.0 / 3.0, 40}, {0.1, 1.0, 30}, {1000.0, 1.0, 0}, {0.001, 2.0, 6000}};
    for (const auto& c : cases) {
        Samples list(0.0, 0.0, nullptr, nullptr, c.spacing, c.sigma, false, c.sigma);
        EXPECT_EQ(list.getCapacity(), c.capacity) << c.spacing << " " << c.sigma;
        EXPECT_EQ(list.getCount(), 1);
    }
}

TEST(SampleList, SpacingDropsSamplesTooCloseOrOlder) {
    Samples list(0.0, 10.0, nullptr, nullptr, 0.1, 1.0, false, 1.0);
    const struct {
        double time;
        bool kept;
    } steps[] = {{10.0, false}, {10.1, false}, {10.2, true}, {10.25, false}, {9.0, false}, {10.31, true}};
    int count = 1;
    for (const auto& s : steps) {
        list.addSample(s.time, s.time);
        count += s.kept ? 1 : 0;
        EXPECT_EQ(list.getCount(), count) << s.time;
    }
    EXPECT_DOUBLE_EQ(list.getNewestTime(), 10.31);
}

TEST(SampleList, KeepsTheNewestSamplesUpToItsCapacity) {
    Samples list(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, false, 1.0);
    for (int i = 1; i <= 200; ++i) list.addSample(i, 0.03 * i);
    EXPECT_EQ(list.getCount(), 120);
    EXPECT_DOUBLE_EQ(list.getValues().front(), 81.0);
    EXPECT_NEAR(list.getTimes().front(), 2.43, 1e-12);
    // Capacity 0 (a spacing far beyond the window): one sample, the newest.
    Samples none(0.0, 0.0, nullptr, new Samples(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, true, 1.0), 1000.0, 1.0, false,
                 1.0);
    none.addSample(5.0, 2000.0);
    EXPECT_EQ(none.getCount(), 1);
    EXPECT_EQ(none.getNewestValue(), 5.0);
    EXPECT_EQ(none.getDerivativeList()->getCount(), 1) << "no derivative without two samples";
}

TEST(SampleList, DerivativeFoldsAnglesAndSitsBetweenTheSamples) {
    auto derivative = [] { return new Samples(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, true, 1.0); };
    Samples track(179.0, 10.0, nullptr, derivative(), 0.025, 1.0, true, 1.0);
    track.addSample(-179.0, 11.0);
    EXPECT_DOUBLE_EQ(track.getDerivativeList()->getNewestValue(), 2.0);
    EXPECT_DOUBLE_EQ(track.getDerivativeList()->getNewestTime(), 10.5);
    Samples altitude(179.0, 10.0, nullptr, derivative(), 0.025, 1.0, false, 1.0);
    altitude.addSample(-179.0, 11.0);
    EXPECT_DOUBLE_EQ(altitude.getDerivativeList()->getNewestValue(), -358.0);
}

TEST(SampleList, IntegralContinuesFromItsNewestValue) {
    Samples list(2.0, 0.0, new Samples(0.0, 0.0, nullptr, nullptr, 0.1, 1.0, false, 1.0), nullptr, 0.1, 1.0, false,
                 1.0);
    list.addSample(2.0, 1.0);
    list.addSample(2.0, 2.0);
    const Samples& integral = *list.getIntegralList();
    ASSERT_EQ(integral.getCount(), 3);
    EXPECT_EQ(std::vector<double>(integral.getValues().begin(), integral.getValues().end()),
              (std::vector<double>{0.0, 2.0, 4.0}));
    EXPECT_EQ(std::vector<double>(integral.getTimes().begin(), integral.getTimes().end()),
              (std::vector<double>{0.0, 1.0, 2.0}));
}

TEST(SampleList, BlurredValueWeighsByAgeAndIsCached) {
    Samples list(4.0, 0.0, nullptr, nullptr, 0.1, 1.0, false, 1.0);
    EXPECT_EQ(list.calcLastValueBlured(), 4.0);
    list.addSample(8.0, 1.0);
    const double w = std::exp(-0.5);
    EXPECT_DOUBLE_EQ(list.calcLastValueBlured(), (4.0 * w + 8.0) / (w + 1.0));
    EXPECT_DOUBLE_EQ(list.getBlurredTime(), 1.0 / (w + 1.0));
    // Cached until a sample is accepted: a dropped one changes nothing.
    list.addSample(100.0, 1.05);
    EXPECT_DOUBLE_EQ(list.calcLastValueBlured(), (4.0 * w + 8.0) / (w + 1.0));
}

TEST(SampleList, PopLastSampleWithdrawsAndTheNextSampleDerivesAgain) {
    Samples list(0.0, 0.0, nullptr, new Samples(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, false, 1.0), 0.1, 1.0, false,
                 1.0);
    Samples single(1.0, 0.0, nullptr, nullptr, 0.1, 1.0, false, 1.0);
    EXPECT_FALSE(single.popLastSample());
    EXPECT_EQ(single.getCount(), 1);
    list.addSample(10.0, 1.0);
    EXPECT_TRUE(list.popLastSample());
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getDerivativeList()->getCount(), 1);
    list.addSample(4.0, 2.0);
    EXPECT_DOUBLE_EQ(list.getDerivativeList()->getNewestValue(), 2.0);
    EXPECT_DOUBLE_EQ(list.getDerivativeList()->getNewestTime(), 1.0);
}

TEST(SampleList, SpacingOrSigmaOfZeroOrLessKeepsTheNewestSampleAndStaysFinite) {
    const struct {
        double spacing, sigma;
    } cases[] = {{0.0, 1.0}, {-0.1, 1.0}, {0.1, 0.0}, {0.1, -1.0}, {0.0, 0.0}};
    for (const auto& c : cases) {
        Samples list(1.0, 0.0, nullptr, new Samples(0.0, 0.0, nullptr, nullptr, c.spacing, c.sigma, false, 1.0),
                     c.spacing, c.sigma, false, 1.0);
        for (int i = 1; i <= 50; ++i) list.addSample(i, 0.2 * i);
        EXPECT_EQ(list.getCount(), 1) << c.spacing << " " << c.sigma;
        EXPECT_EQ(list.getNewestValue(), 50.0);
        EXPECT_EQ(list.calcLastValueBlured(), 50.0);
        EXPECT_DOUBLE_EQ(list.getBlurredTime(), 10.0);
        EXPECT_TRUE(std::isfinite(list.getDerivativeList()->calcLastValueBlured()));
    }
}

TEST(SampleList, VectorListsDeriveAndBlurPerComponent) {
    using Vec = irr::core::vector3d<double>;
    using VecSamples = SampleList<Vec>;
    VecSamples list(Vec(0, 0, 0), 0.0, nullptr, new VecSamples(Vec(), 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0),
                    0.001, 1.0, false, 1.0);
    EXPECT_EQ(list.getCapacity(), 3000);
    list.addSample(Vec(1, -2, 4), 0.5);
    EXPECT_EQ(list.getDerivativeList()->getNewestValue(), Vec(2, -4, 8));
    EXPECT_DOUBLE_EQ(list.getDerivativeList()->getNewestTime(), 0.25);
    const double w = std::exp(-0.5 * 0.25);
    const Vec blurred = list.calcLastValueBlured();
    EXPECT_NEAR(blurred.X, 1.0 / (1.0 + w), 1e-12);
    EXPECT_NEAR(blurred.Z, 4.0 / (1.0 + w), 1e-12);
    // Angles fold per component.
    VecSamples angles(Vec(179, -179, 10), 0.0, nullptr,
                      new VecSamples(Vec(), 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0), 0.001, 1.0, true, 1.0);
    angles.addSample(Vec(-179, 179, 20), 1.0);
    EXPECT_EQ(angles.getDerivativeList()->getNewestValue(), Vec(2, -2, 10));
}

TEST(SampleList, ChainedDerivativeListsGiveTheSecondDerivative) {
    // y = t², sampled each second: rates 2t at the middle times, their rate 2.
    auto* second = new Samples(0.0, 0.0, nullptr, nullptr, 0.1, 1.0, false, 1.0);
    auto* first = new Samples(0.0, 0.0, nullptr, second, 0.1, 1.0, false, 1.0);
    auto* integral = new Samples(0.0, 0.0, nullptr, nullptr, 0.1, 1.0, false, 1.0);
    Samples list(0.0, 0.0, integral, first, 0.1, 10.0, false, 1.0);
    const struct {
        double t;
        double rate, rateTime, secondRate, integral;
    } steps[] = {{1, 1, 0.5, 2, 0.5}, {2, 3, 1.5, 2, 3.0}, {3, 5, 2.5, 2, 9.5}, {4, 7, 3.5, 2, 22.0}};
    for (const auto& s : steps) {
        list.addSample(s.t * s.t, s.t);
        EXPECT_DOUBLE_EQ(first->getNewestValue(), s.rate) << s.t;
        EXPECT_DOUBLE_EQ(first->getNewestTime(), s.rateTime) << s.t;
        EXPECT_DOUBLE_EQ(second->getNewestValue(), s.secondRate) << s.t;
        EXPECT_DOUBLE_EQ(integral->getNewestValue(), s.integral) << s.t;
    }
    EXPECT_EQ(second->getCount(), 5) << "the start value and the four rates of change";
}

TEST(SampleList, NewSmoothingRecomputesTheCapacityAndTheSmoothedValue) {
    Samples list(0.0, 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0);
    for (int i = 1; i <= 10; ++i) list.addSample(i, 0.1 * i);
    const double wide = list.calcLastValueBlured();
    list.setSmoothing(0.05, 0.07, 0.002);
    EXPECT_EQ(list.getSigma(), 0.05);
    EXPECT_EQ(list.getSecondSigma(), 0.07);
    EXPECT_EQ(list.getMinSpacing(), 0.002);
    EXPECT_EQ(list.getCapacity(), 75);
    // Not the cached value of the wider blur: the newest sample dominates now.
    const double narrow = list.calcLastValueBlured();
    EXPECT_LT(wide, 8.0);
    EXPECT_GT(narrow, 9.85);
    // A smaller capacity drops the oldest samples with the next one taken;
    // the new spacing decides what is taken.
    list.setSmoothing(0.0002, 0.0002, 0.001);
    EXPECT_EQ(list.getCapacity(), 0);
    EXPECT_EQ(list.getCount(), 11);
    list.addSample(11, 1.0005);
    EXPECT_EQ(list.getCount(), 11) << "closer than the spacing";
    list.addSample(11, 1.2);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getNewestValue(), 11.0);
}

// The rate of change weighted by elapsed time: on evenly spaced samples it is
// the derivative list's smoothed value; on samples read at irregular moments
// it stays the rate the series changes at, where the mean of the per-interval
// derivatives is ruled by the shortest intervals' noise.
TEST(SampleList, RateOfChangeWeighsEachIntervalByItsLength) {
    auto noise = [](long i) { return 0.015 * std::sin(i * 12.9898) * std::cos(i * 78.233); };
    const struct {
        double spacing, sigma;
        bool wrap;
    } even[] = {{0.01, 1.0, false}, {0.02, 1.0, false}, {0.005, 0.5, false}, {0.1, 2.0, true}, {0.01, 0.0, false}};
    for (const auto& e : even) {
        Samples list(0.0, 0.0, nullptr, new Samples(0.0, 0.0, nullptr, nullptr, 0.001, e.sigma, false, 1.0), 0.001,
                     e.sigma, e.wrap, 1.0);
        // A ramp of 0.3 per second with noise, from well after the start value.
        for (long i = 1; i <= 2000; ++i) list.addSample(0.3 * (i * e.spacing) + noise(i), 100.0 + i * e.spacing);
        const double mean = list.getDerivativeList()->calcLastValueBlured();
        EXPECT_NEAR(list.calcLastRateBlured(), mean, 1e-9 * std::max(1.0, std::fabs(mean)))
            << "spacing " << e.spacing << " sigma " << e.sigma;
    }
    // Passes in bursts: after each stall of 0.15 s three reads 1 ms apart, each
    // of a fresh noisy sample of a series that does not change.
    Samples still(0.0, 0.0, nullptr, new Samples(0.0, 0.0, nullptr, nullptr, 0.0001, 1.0, false, 1.0), 0.0001, 1.0,
                  false, 1.0);
    double t = 100.0;
    for (long i = 1; i <= 400; ++i) {
        t += i % 4 == 0 ? 0.15 : 0.001;
        still.addSample(5.0 + noise(i), t);
    }
    EXPECT_GT(std::fabs(still.getDerivativeList()->calcLastValueBlured()), 0.5) << "the mean the shortest rule";
    EXPECT_LT(std::fabs(still.calcLastRateBlured()), 0.05);
    // Fewer than two samples: no rate; the cache follows a new sample.
    Samples one(2.0, 0.0, nullptr, nullptr, 0.001, 1.0, false, 1.0);
    EXPECT_EQ(one.calcLastRateBlured(), 0.0);
    one.addSample(4.0, 1.0);
    EXPECT_DOUBLE_EQ(one.calcLastRateBlured(), 2.0);
    one.addSample(4.0, 1.5);
    EXPECT_LT(one.calcLastRateBlured(), 2.0);
}
