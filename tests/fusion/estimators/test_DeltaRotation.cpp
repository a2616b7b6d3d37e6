// The estimators' histories: the delta rotations with their pruning and the
// two window products, the acceleration history with its spacing, age and
// mean, and the value of a sample list at any time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fusion/estimators/DeltaRotation.h"

using Vec = irr::core::vector3d<double>;

namespace {
// Rotations that tell the samples apart in a product: about x by the index
// in milliradians, so a product's angle is the sum of the indices taken.
Matrix3x3 tagged(int index) { return createPitchMatrix(index * 0.001); }
double tagSum(const Matrix3x3& m) { return std::round(std::atan2(m.m[7], m.m[8]) * 1000.0); }

DeltaRotationList listOf(double span, const std::vector<std::pair<double, double>>& intervals) {
    DeltaRotationList list(span);
    int i = 1;
    for (const auto& iv : intervals) list.addSample({tagged(i++), iv.first, iv.second});
    return list;
}

std::vector<double> starts(const DeltaRotationList& list) {
    std::vector<double> out;
    for (const DeltaRotation& s : list.samples()) out.push_back(s.timeFrom);
    return out;
}
} // namespace

TEST(DeltaRotationList, AddSamplePrunesBehindTheNewestStartMinusTheSpan) {
    // 0.02 s intervals over 0 ... 20 s: only those ending at 9.979 s or later stay.
    DeltaRotationList list(10.0);
    for (int i = 0; i < 1000; ++i) list.addSample({Matrix3x3(), i * 0.02, (i + 1) * 0.02});
    ASSERT_FALSE(list.samples().empty());
    EXPECT_GE(list.samples().front().timeTo, 9.979);
    EXPECT_LT(list.samples().front().timeTo - 0.02, 9.979);
    EXPECT_DOUBLE_EQ(list.getLast().timeTo, 20.0);

    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> intervals; // the last one is the new sample
        std::vector<double> kept;                         // starts of the samples left
    };
    // The new sample starts at 12: the cut is 12 - 10 - 0.001 = 1.999.
    const Case cases[] = {
        {"ends just before the cut: dropped", {{1.0, 1.9985}, {12.0, 12.1}}, {12.0}},
        {"ends just after the cut: kept", {{1.0, 1.9995}, {12.0, 12.1}}, {1.0, 12.0}},
        {"straddles the cut: kept, walk goes on", {{1.99, 2.01}, {0.5, 1.0}, {12.0, 12.1}}, {1.99, 12.0}},
        {"starts after the cut: the walk ends there", {{2.0, 2.1}, {0.5, 1.0}, {12.0, 12.1}}, {2.0, 0.5, 12.0}},
        {"the new sample itself is never dropped", {{12.0, 12.1}}, {12.0}},
    };
    for (const Case& c : cases) {
        DeltaRotationList l = listOf(10.0, c.intervals);
        EXPECT_EQ(starts(l), c.kept) << c.what;
    }
}

TEST(DeltaRotationList, IntegrateWithPruningTakesTheWindowAndDropsWhatEndedBefore) {
    struct Case {
        double from, to;
        bool inProduct;
        bool dropped;
    };
    // Window [8, 10], pruned before 8: tolerance 1 ms on both ends.
    const std::vector<std::pair<double, double>> intervals = {
        {7.9, 7.99},    // 1: before the window, ended before 8: dropped
        {7.995, 8.015}, // 2: starts before 7.999, ends after 8: neither
        {7.9995, 8.1},  // 3: starts inside the tolerance: in, kept
        {9.0, 10.0005}, // 4: ends inside the tolerance: in
        {9.5, 10.0015}, // 5: ends past it: not in
        {7.0, 8.0},     // 6: ends on 8, not before: kept, not in
        {7.9985, 8.05}, // 7: starts just outside the tolerance: not in, kept
    };
    const bool inProduct[] = {false, false, true, true, false, false, false};
    const bool dropped[] = {true, false, false, false, false, false, false};
    DeltaRotationList list = listOf(100.0, intervals);
    const Matrix3x3 product = list.integrate(8.0, 10.0, 8.0);
    double expected = 0;
    std::vector<double> kept;
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (inProduct[i]) expected += static_cast<double>(i + 1);
        if (!dropped[i]) kept.push_back(intervals[i].first);
    }
    EXPECT_EQ(tagSum(product), expected);
    EXPECT_EQ(starts(list), kept);
    // The product keeps the oldest leftmost: two non-commuting turns.
    DeltaRotationList order(100.0);
    order.addSample({createYawMatrix(0.3), 0.0, 1.0});
    order.addSample({createRollMatrix(0.2), 1.0, 2.0});
    const Matrix3x3 m = order.integrate(0.0, 2.0, 0.0), e = createYawMatrix(0.3) * createRollMatrix(0.2);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(m.m[i], e.m[i]);
    EXPECT_EQ(order.size(), 2u);
}

TEST(DeltaRotationList, IntegrateWithoutPruningStopsAfterTheWindowAndChangesNothing) {
    const std::vector<std::pair<double, double>> intervals = {
        {7.0, 7.5},     // 1: before: skipped
        {8.0, 9.0},     // 2: in
        {9.5, 10.5},    // 3: overlaps the end: skipped, the walk goes on
        {10.0, 10.0005}, // 4: in (ends inside the tolerance)
        {10.0015, 10.1}, // 5: outside, starts before to + 0.002: skipped
        {10.0025, 10.1}, // 6: starts after to + 0.002: the walk ends
        {8.5, 9.5},      // 7: would be in, but the walk ended
    };
    DeltaRotationList list = listOf(100.0, intervals);
    EXPECT_EQ(tagSum(list.integrate(8.0, 10.0)), 2 + 4);
    EXPECT_EQ(list.size(), intervals.size());
    EXPECT_EQ(tagSum(list.integrate(20.0, 30.0)), 0) << "no sample inside: the identity";
}

TEST(DeltaRotationList, GetLastOfAnEmptyListIsTheIdentityAtZero) {
    DeltaRotationList list(10.0);
    const DeltaRotation& last = list.getLast();
    EXPECT_EQ(last.timeFrom, 0.0);
    EXPECT_EQ(last.timeTo, 0.0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(last.rotation.m[i], Matrix3x3().m[i]);
    EXPECT_EQ(tagSum(list.integrate(0.0, 1.0, 0.0)), 0);
}

TEST(AccelerationHistory, AddKeepsTheSpacingAndDropsByTheLatestCallsAge) {
    AccelerationHistory h(0.001, 60.0);
    h.add(Vec(1, 0, 0), 10.0);
    h.add(Vec(2, 0, 0), 10.0005); // closer than the spacing: dropped
    EXPECT_EQ(h.size(), 1u);
    h.add(Vec(3, 0, 0), 10.0015); // beyond the spacing: kept
    EXPECT_EQ(h.size(), 2u);
    h.add(Vec(4, 0, 0), 70.0); // the first is 60 s old: not below the cut, kept
    EXPECT_EQ(h.size(), 3u);
    EXPECT_DOUBLE_EQ(h.oldestTime(), 10.0);
    h.add(Vec(5, 0, 0), 70.0005); // dropped by the spacing, but its time still ages the history
    EXPECT_EQ(h.size(), 2u);
    EXPECT_DOUBLE_EQ(h.oldestTime(), 10.0015);
}

TEST(AccelerationHistory, MeanOverHoldsTheFirstAndTheLastValue) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> samples; // (x, time)
        double t0, t1;
        bool found;
        double mean;
        size_t left;
    };
    const Case cases[] = {
        {"trapezoid, first held back, last held on", {{1, 10.5}, {3, 11.5}}, 10, 12, true, 2.0, 2},
        {"older samples leave", {{7, 9.0}, {1, 10.5}, {3, 11.5}}, 10, 12, true, 2.0, 2},
        {"a sample after t1 ends the walk", {{1, 10.5}, {3, 11.5}, {100, 12.5}}, 10, 12, true, 2.0, 3},
        {"first sample beyond t1: its value", {{4, 13.0}}, 10, 12, true, 4.0, 1},
        {"every sample older than t0", {{1, 8.0}, {2, 9.0}}, 10, 12, false, -1.0, 0},
        {"empty", {}, 10, 12, false, -1.0, 0},
        {"a sample on t0 counts", {{2, 10.0}, {2, 12.0}}, 10, 12, true, 2.0, 2},
    };
    for (const Case& c : cases) {
        AccelerationHistory h(0.001, 1000.0);
        for (const auto& s : c.samples) h.add(Vec(s.first, -s.first, 0), s.second);
        Vec mean(-1, -1, -1);
        EXPECT_EQ(h.meanOver(c.t0, c.t1, mean), c.found) << c.what;
        EXPECT_NEAR(mean.X, c.mean, 1e-12) << c.what;
        if (c.found) {
            EXPECT_NEAR(mean.Y, -c.mean, 1e-12) << c.what;
        }
        EXPECT_EQ(h.size(), c.left) << c.what;
    }
}

TEST(SampleListValueAt, InterpolatesInsideAndExtrapolatesBeyondBothEnds) {
    SampleList<double, double> list(10.0, 0.0, nullptr, nullptr, 0.001, 10.0, false, 10.0);
    EXPECT_EQ(sampleListValueAt(list, 5.0), 10.0) << "one sample";
    list.addSample(20.0, 1.0);
    list.addSample(40.0, 2.0);
    const std::pair<double, double> cases[] = {{0.5, 15.0}, {1.5, 30.0}, {-0.5, 5.0}, {0.0, 10.0},
                                               {1.0, 20.0}, {2.0, 40.0}, {3.0, 60.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(sampleListValueAt(list, c.first), c.second) << "at " << c.first;

    SampleList<Vec, double> vectors(Vec(0, 0, 1), 0.0, nullptr, nullptr, 0.001, 10.0, false, 10.0);
    vectors.addSample(Vec(1, 0, 0), 1.0);
    const Vec mid = sampleListValueAt(vectors, 0.5);
    EXPECT_DOUBLE_EQ(mid.X, 0.5);
    EXPECT_DOUBLE_EQ(mid.Z, 0.5);
    EXPECT_EQ(vectors.getCount(), 2) << "reading changes nothing";
}

TEST(AbsVelocity, HoldsItsTwoValues) {
    EXPECT_EQ(AbsVelocity().first, 0.0);
    EXPECT_EQ(AbsVelocity().second, 0.0);
    EXPECT_EQ(AbsVelocity(1.5, -2.5).first, 1.5);
    EXPECT_EQ(AbsVelocity(1.5, -2.5).second, -2.5);
}

TEST(AccelerationHistory, SpanMeanConsumesWhatItUsed) {
    // Samples x = 1, 2, 3, 4 at these times; the mean is formed as by
    // meanOver, then the taken samples stamped before `pruneBefore` leave,
    // the first one only when asked to.
    const std::vector<std::pair<double, double>> samples = {{1, 9.5}, {2, 10.2}, {3, 10.6}, {4, 11.0}, {5, 11.4}};
    // Over [10, 11]: 0.2 s of 2, trapezoids 10.2-10.6 and 10.6-11.0, nothing past 11.
    const double spanIntegral = 0.2 * 2 + 0.4 * 2.5 + 0.4 * 3.5;
    struct Case {
        const char* what;
        double lo, hi, pruneBefore;
        bool dropFirst;
        bool found;
        double integral; // of x over [lo, hi]
        std::vector<double> left;
    };
    const Case cases[] = {
        {"the span's own readings up to its end go, the first serves the next span", 10.0, 11.0, 11.0, false, true,
         spanIntegral, {10.2, 11.0, 11.4}},
        {"before the older stamp only: nothing inside the span goes", 10.0, 11.0, 10.0, true, true, spanIntegral,
         {10.2, 10.6, 11.0, 11.4}},
        {"the older stamp at the span's end: the first and the inner ones go", 10.0, 11.0, 11.0, true, true, spanIntegral,
         {11.0, 11.4}},
        {"a reversed pair of stamps past every reading", 10.0, 11.5, 11.5, true, true,
         spanIntegral + 0.4 * 4.5 + 0.1 * 5, {}},
        {"no reading from lo on: everything older goes", 12.0, 13.0, 13.0, false, false, -1.0, {}},
        {"a first reading past hi gives its value", 11.2, 11.3, 11.3, true, true, 0.5, {11.4}},
    };
    for (const Case& c : cases) {
        AccelerationHistory h(0.001, 1000.0);
        for (const auto& s : samples) h.add(Vec(s.first, -s.first, 0), s.second);
        Vec mean(-1, -1, -1);
        EXPECT_EQ(h.meanOverSpan(c.lo, c.hi, c.pruneBefore, c.dropFirst, mean), c.found) << c.what;
        EXPECT_NEAR(mean.X, c.found ? c.integral / (c.hi - c.lo) : -1.0, 1e-12) << c.what;
        std::vector<double> left;
        for (const auto& s : h.samples()) left.push_back(s.second);
        EXPECT_EQ(left, c.left) << c.what;
    }
}
