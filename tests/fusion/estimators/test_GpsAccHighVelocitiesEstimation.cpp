// The estimator that pairs the GPS specific force with the device's over the
// same spans: its span averaging and what it consumes, the blur that follows
// the fix interval, the alignment and its refusals, the carrying forward by
// the delta rotations, validity, reliability and warning levels.
#include <gtest/gtest.h>

#include "GpsSpanTestSupport.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/Gps_and_Acc_at_high_velocities_RotationEstimation.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_GpsAccHighVelocitiesEstimation {

using namespace estimator_test;

namespace {
using Estimation = Gps_and_Acc_at_high_velocities_RotationEstimation;

// The fusion clock stands at `now` while the estimator is made.
struct Rig {
    FusionClock::SteppedScope clock;
    Estimation e;
    explicit Rig(double now = 0.0) : clock(now) {}
    void reading(const Vec& v, double t) {
        Vec copy = v;
        e.setAcc_rel(&copy, t);
    }
    void span(const Vec& abs, double t0, double t1) {
        Vec copy = abs;
        e.setAverageAcc_abs(&copy, t0, t1);
    }
    bool reference(Matrix3x3& out) { return e.calculateRotationMatrix(out); }
};
} // namespace

TEST(GpsAccHighVelocities, FreshInstance) {
    Rig r(100.0);
    EXPECT_EQ(r.e.getAbsAccList().getNewestTime(), 99.0) << "a second before the clock";
    EXPECT_EQ(r.e.getRelAccList().getNewestTime(), 99.0);
    EXPECT_EQ(r.e.getAbsAccList().getCapacity(), 3000);
    EXPECT_EQ(r.e.getRelAccList().getCapacity(), 3000);
    EXPECT_EQ(r.e.getSigmaOverT(), 3.0);
    EXPECT_EQ(r.e.getConvergenceParameter(), 0.0);
    EXPECT_TRUE(r.e.usableForGyroCalibration());
    // Level, heading along the track (north until one comes), not valid
    // while the fix is rejected.
    Matrix3x3 out = createRollMatrix(0.3);
    EXPECT_FALSE(r.reference(out));
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9);
    EXPECT_EQ(r.e.getAxisReliability(), Vec(0.1, 0.0, 0.0));
    double track = 120.0;
    r.e.setAverageGroundtrack(&track, 5.0, 4.0);
    r.e.setGPSFilterResult(GPS_Filter::SAME_TIME_STAMP);
    EXPECT_TRUE(r.reference(out));
    EXPECT_NEAR(eulerOf(out).heading, 120.0, 1e-9);
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1.0, 1.0, 1.0));
}

TEST(GpsAccHighVelocities, SpanAveragingAndItsDeletions) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> readings; // (x, time)
        double t0, t1;
        bool added;
        double mean; // x of the relative mean added
        std::vector<double> left;
    };
    const Case cases[] = {
        {"span [10, 11]: 9.5 and 10.6 go, 10.2 and 11.0 stay", {{1, 9.5}, {2, 10.2}, {3, 10.6}, {4, 11.0}}, 10.0, 11.0,
         true, 0.2 * 2 + 0.4 * 2.5 + 0.4 * 3.5, {10.2, 11.0}},
        {"the same span handed later-earlier", {{1, 9.5}, {2, 10.2}, {3, 10.6}, {4, 11.0}}, 11.0, 10.0, true,
         0.2 * 2 + 0.4 * 2.5 + 0.4 * 3.5, {10.2, 11.0}},
        {"a reading past the span ends the walk", {{2, 10.5}, {8, 11.5}}, 10.0, 11.0, true, 2.0, {10.5, 11.5}},
        {"no reading in the span: the previous mean again", {{1, 8.0}}, 10.0, 11.0, true, 0.0, {}},
        {"a span of zero length changes nothing", {{2, 10.5}}, 10.0, 10.0, false, 0.0, {10.5}},
    };
    for (const Case& c : cases) {
        Rig r;
        for (const auto& s : c.readings) r.reading(Vec(s.first, -9.81, 0), s.second);
        r.span(Vec(0.5, 9.81, 0), c.t0, c.t1);
        const auto& rel = r.e.getRelAccList();
        const auto& abs = r.e.getAbsAccList();
        ASSERT_EQ(rel.getCount(), c.added ? 2 : 1) << c.what;
        ASSERT_EQ(abs.getCount(), c.added ? 2 : 1) << c.what;
        if (c.added) {
            EXPECT_DOUBLE_EQ(rel.getNewestTime(), 10.5) << c.what << ": the span's middle";
            EXPECT_DOUBLE_EQ(abs.getNewestTime(), 10.5) << c.what;
            EXPECT_NEAR(rel.getNewestValue().X, c.mean, 1e-12) << c.what;
            EXPECT_NEAR(rel.getNewestValue().Y, -9.81, 1e-12) << c.what;
            EXPECT_EQ(abs.getNewestValue(), Vec(0.5, 9.81, 0)) << c.what;
        }
        std::vector<double> left;
        for (const auto& s : r.e.getAccHistory().samples()) left.push_back(s.second);
        EXPECT_EQ(left, c.left) << c.what;
    }
}

TEST(GpsAccHighVelocities, BlurFollowsTheFixInterval) {
    // The first span pretends one-second spacing before it, so the mean
    // interval reaches the real 0.5 s only with the fourth span.
    struct Step {
        double middle, meanInterval;
    };
    const Step steps[] = {{200.0, 1.0}, {200.5, 2.5 / 3}, {201.0, 2.0 / 3}, {201.5, 0.5}, {202.0, 0.5}};
    for (const double k : {1.0, 3.0, 0.05}) {
        Rig r;
        r.e.setGPSSigmaOverT(k);
        const double kept = std::max(0.1, k);
        EXPECT_EQ(r.e.getSigmaOverT(), kept);
        for (const Step& s : steps) {
            r.span(Vec(0, 9.81, 0), s.middle - 0.25, s.middle + 0.25);
            EXPECT_NEAR(r.e.getMeanGpsInterval(), s.meanInterval, 1e-12) << "at " << s.middle;
            const double sigma = s.meanInterval * kept;
            for (const SampleList<Vec, double>* list : {&r.e.getAbsAccList(), &r.e.getRelAccList()}) {
                EXPECT_NEAR(list->getSigma(), sigma, 1e-12);
                EXPECT_NEAR(list->getSecondSigma(), sigma, 1e-12);
                EXPECT_EQ(list->getMinSpacing(), 0.001);
                EXPECT_EQ(list->getCapacity(), static_cast<int>(3.0 * sigma / 0.001));
            }
        }
    }
}

TEST(GpsAccHighVelocities, AlignsTheSpecificForcesWithTheTrack) {
    // A device headed along the track, pitched and banked, whose specific
    // force lies along its up axis (a coordinated turn; with pitch alone a
    // pull): its reading and the level-frame force give its attitude back,
    // a rotation whatever the length of the level-frame vector.
    struct Case {
        double heading, pitch, roll;
    };
    const Case cases[] = {{0, 0, 0}, {90, 0, 30}, {250, 0, -45}, {10, 8, 0}, {300, -5, 20}, {359, 3, -10}};
    for (const Case& c : cases) {
        Rig r;
        const Matrix3x3 truth = attitudeOf(c.heading, c.pitch, c.roll);
        const Vec force = truth.getUpVector() * (9.81 / truth.getUpVector().Y);
        for (int i = 0; i <= 100; ++i) r.reading(readingOf(truth, force - Vec(0, 9.81, 0)), 10.0 + 0.01 * i);
        for (int i = 0; i < 6; ++i) r.span(force * 3.0, 10.0 + 0.2 * i, 10.2 + 0.2 * i);
        double track = c.heading;
        r.e.setAverageGroundtrack(&track, 11.2, 11.0);
        r.e.setGPSFilterResult(GPS_Filter::ACCEPTED);
        Matrix3x3 out;
        EXPECT_TRUE(r.reference(out)) << c.heading;
        EXPECT_LT(degreesBetween(out, truth), 1e-6) << c.heading << " " << c.pitch << " " << c.roll;
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(out.getColumn(col).getLength(), 1.0, 1e-12);
    }
}

TEST(GpsAccHighVelocities, RefusalsAndValidity) {
    struct Case {
        const char* what;
        Vec abs, rel;
        GPS_Filter::FilterResult result;
        bool written, valid;
    };
    const Case cases[] = {
        {"accepted", Vec(0, 9.81, 0), Vec(0, -9.81, 0), GPS_Filter::ACCEPTED, true, true},
        {"rejected: written, not valid", Vec(0, 9.81, 0), Vec(0, -9.81, 0), GPS_Filter::REJECTED, true, false},
        {"a level-frame force lying flat", Vec(9.81, 0.1, 0), Vec(0, -9.81, 0), GPS_Filter::ACCEPTED, false, false},
        {"a device reading lying flat", Vec(0, 9.81, 0), Vec(0, -0.1, 9.8), GPS_Filter::ACCEPTED, false, false},
        {"a reading too short to be a force", Vec(0, 9.81, 0), Vec(0, -0.15, 0), GPS_Filter::ACCEPTED, true, false},
    };
    for (const Case& c : cases) {
        Rig r;
        r.reading(c.rel, 10.0);
        r.span(c.abs, 10.0, 10.5);
        r.e.setGPSFilterResult(c.result);
        const Matrix3x3 untouched = createRollMatrix(0.7);
        Matrix3x3 out = untouched;
        EXPECT_EQ(r.reference(out), c.valid) << c.what;
        EXPECT_EQ(degreesBetween(out, untouched) > 1.0, c.written) << c.what;
    }
}

TEST(GpsAccHighVelocities, CarriedForwardFromTheBlurredMomentByTheDeltaRotations) {
    // Spans every 0.5 s of a level device that the gyro turns 1 degree to
    // the right per 0.1 s: the rotations from the blurred time of the
    // level-frame list on enter, the ones that ended before it leave.
    Rig r;
    r.e.setGPSFilterResult(GPS_Filter::ACCEPTED);
    for (int i = 0; i < 40; ++i) {
        const double t = 10.0 + 0.1 * i;
        r.reading(Vec(0, -9.81, 0), t);
        Matrix3x3 turn = createYawMatrix(1.0 * kRadiansPerDegree);
        r.e.setDeltaRotation(&turn, t, t + 0.1);
        if (i % 5 == 4) r.span(Vec(0, 9.81, 0), t - 0.5, t);
    }
    Matrix3x3 out;
    ASSERT_TRUE(r.reference(out));
    const double blurred = r.e.getAbsAccList().getBlurredTime();
    EXPECT_GT(blurred, 10.0);
    EXPECT_LT(blurred, r.e.getAbsAccList().getNewestTime());
    int after = 0;
    for (int i = 0; i < 40; ++i) after += 10.0 + 0.1 * i >= blurred - 0.001;
    EXPECT_GT(after, 5);
    EXPECT_NEAR(eulerOf(out).heading, after, 1e-6) << "turned right by the rotations since the blurred moment";
    EXPECT_NEAR(eulerOf(out).roll, 0.0, 1e-6);
    size_t endingLater = 0;
    for (int i = 0; i < 40; ++i) endingLater += 10.1 + 0.1 * i >= blurred;
    EXPECT_EQ(r.e.getDeltaRotations().size(), endingLater) << "the rotations that ended before it left";
}

TEST(GpsAccHighVelocities, WarningLevels) {
    struct Case {
        bool reading;
        ISensor::WarningLevel gps, attitude, heading, acceleration;
    };
    const Case cases[] = {
        {false, ISensor::GOOD, ISensor::MAYBE_WRONG, ISensor::GOOD, ISensor::WRONG},
        {false, ISensor::WRONG, ISensor::MAYBE_WRONG, ISensor::WRONG, ISensor::WRONG},
        {true, ISensor::GOOD, ISensor::GOOD, ISensor::GOOD, ISensor::GOOD},
        {true, ISensor::MAYBE_WRONG, ISensor::MAYBE_WRONG, ISensor::MAYBE_WRONG, ISensor::GOOD},
        {true, ISensor::WRONG, ISensor::MAYBE_WRONG, ISensor::WRONG, ISensor::GOOD},
    };
    for (const Case& c : cases) {
        Rig r;
        if (c.reading) r.reading(Vec(0, -9.81, 0), 1.0);
        const ThreeLevels l = levelsAfter(r.e, c.gps);
        EXPECT_EQ(l.attitude, c.attitude);
        EXPECT_EQ(l.heading, c.heading);
        EXPECT_EQ(l.acceleration, c.acceleration);
        EXPECT_TRUE(l.othersUntouched);
    }
    Rig r;
    r.e.setWarningLevels(nullptr, ISensor::GOOD);
}

}  // namespace test_GpsAccHighVelocitiesEstimation
