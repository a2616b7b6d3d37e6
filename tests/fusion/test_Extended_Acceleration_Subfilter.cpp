// The subfilter that compares the acceleration of three fixes with what the
// accelerometer felt: the magnitude test against the tolerance over the
// squared fix period, the bands of the direction test, the span mean over
// the accelerometer history with its pruning, refusals for invalid times,
// and the rating kept across reset.
#include <gtest/gtest.h>

#include <cmath>

#include "FixTrack.h"
#include "fusion/Extended_Acceleration_Subfilter.h"
#include "fusion/FusionClock.h"
#include "util/angles.h"

using Vec = irr::core::vector3d<double>;

namespace {
// Offers the next fix of the track and keeps it on acceptance.
bool offer(Extended_Acceleration_Subfilter& s, FixTrack& track, double t, const Vec& a) {
    GPS_Data fix = track.next(t, a);
    const bool ok = s.accept(t, &fix);
    if (ok) track.accepted(fix, t);
    return ok;
}

// Two fixes that prime the history, `period` apart from `start`.
void prime(Extended_Acceleration_Subfilter& s, FixTrack& track, double start, double period) {
    ASSERT_TRUE(offer(s, track, start, Vec()));
    ASSERT_TRUE(offer(s, track, start + period, Vec()));
}

// A subfilter that has judged one straight fix: fixes `period` apart from 100 s.
struct Judging {
    FusionClock::SteppedScope clock{100.0};
    Extended_Acceleration_Subfilter s;
    FixTrack track;
    Judging(double tolerance, double period) : s(tolerance) {
        prime(s, track, 100.0, period);
        EXPECT_FALSE(s.getLastDirection().has_value());
        EXPECT_TRUE(offer(s, track, 100.0 + 2 * period, Vec())) << "straight: the direction memory begins";
    }
    bool next(double t, const Vec& a) { return offer(s, track, t, a); }
};
} // namespace

TEST(Extended_Acceleration_Subfilter, MagnitudeTestAllowsTheToleranceOverTheSquaredFixPeriod) {
    FusionClock::SteppedScope clock(100.0);
    // A vertical acceleration changes the specific force's length by itself.
    const struct {
        double period, upAcceleration, felt; // felt: accelerometer length, 0 for no readings
        bool accepted;
    } cases[] = {
        {1.0, 9.5, 0.0, true},     // allowed 9.81 / 1²
        {1.0, -9.5, 0.0, true},
        {1.0, 10.2, 0.0, false},
        {0.2, 240.0, 0.0, true},   // allowed 9.81 / 0.2² = 245.25
        {0.2, 250.0, 0.0, false},
        {1.0, 20.0, 29.81, true},  // felt by the accelerometer
        {1.0, 20.0, 9.81, false},  // a jump the accelerometer did not feel
        {1.0, 0.0, 25.0, false},   // felt, but the fixes did not move so
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " up " << c.upAcceleration << " felt " << c.felt);
        Extended_Acceleration_Subfilter s(9.81);
        FixTrack track;
        const double start = 100.0;
        prime(s, track, start, c.period);
        if (c.felt > 0.0)
            for (double t = start; t <= start + 2 * c.period + 1e-9; t += 0.01)
                s.setRelativeAcceleration(Vec(0, -c.felt, 0), t);
        testing::internal::CaptureStdout();
        const bool ok = offer(s, track, start + 2 * c.period, Vec(0, c.upAcceleration, 0));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(s.getGPSQualityRating(), c.accepted ? GPS_Filter::GOOD : GPS_Filter::BAD);
        EXPECT_EQ(said.find("Acceleration difference too high: ") != std::string::npos, !c.accepted) << said;
        // A refused fix's specific force is withdrawn again.
        EXPECT_EQ(s.getSpecificForceList().getCount(), c.accepted ? 2 : 1);
    }
}

TEST(Extended_Acceleration_Subfilter, DirectionBandsOfTheSmoothedSpecificForce) {
    // Fixes 4 s apart: the older specific force weighs exp(-8) in the smoothing.
    const struct {
        double turnDeg;
        bool accepted;
        GPS_Filter::QualityRating rating;
    } cases[] = {
        {0.0, true, GPS_Filter::GOOD},       {30.0, true, GPS_Filter::GOOD},
        {59.5, true, GPS_Filter::GOOD},      {60.5, true, GPS_Filter::DOUBTFUL},
        {90.0, true, GPS_Filter::DOUBTFUL},  {109.5, true, GPS_Filter::DOUBTFUL},
        {110.5, false, GPS_Filter::BAD},     {120.0, false, GPS_Filter::BAD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turnDeg);
        Judging j(9.81 * 16.0 * 0.01, 4.0);
        Extended_Acceleration_Subfilter& s = j.s;
        ASSERT_TRUE(s.getLastDirection().has_value());
        const Vec before = *s.getLastDirection();
        EXPECT_NEAR(before.Y, -1.0, 1e-6);
        // The specific force turned by the angle at its length of 1 g.
        const double r = c.turnDeg * kRadiansPerDegree;
        const Vec a(-9.81 * std::sin(r), 9.81 * std::cos(r) - 9.81, 0.0);
        testing::internal::CaptureStdout();
        EXPECT_EQ(j.next(112.0, a), c.accepted);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.getGPSQualityRating(), c.rating);
        EXPECT_EQ(said.find("Rapid angle change: ") != std::string::npos, !c.accepted) << said;
        if (c.accepted) {
            EXPECT_NEAR(s.getLastDirection()->dotProduct(before), std::cos(r), 1e-3) << "the new direction is kept";
        } else {
            EXPECT_EQ(*s.getLastDirection(), before) << "a refusal keeps the old direction";
        }
    }
}

TEST(Extended_Acceleration_Subfilter, WeakSpecificForceSkipsTheDirectionTest) {
    Judging j(1e6, 4.0);
    const Vec before = *j.s.getLastDirection();
    // Nearly falling freely: a specific force below a quarter g, pointing anywhere.
    EXPECT_TRUE(j.next(112.0, Vec(2.0, -9.81, 0.0)));
    EXPECT_EQ(*j.s.getLastDirection(), before);
    EXPECT_EQ(j.s.getGPSQualityRating(), GPS_Filter::GOOD);
}

TEST(Extended_Acceleration_Subfilter, InvalidTimesAreRefusedAndTheRatingOutlivesReset) {
    FusionClock::SteppedScope clock(100.0);
    const struct {
        double t1, t0, t;
        const char* what;
    } cases[] = {
        {100.0, 101.0, 101.0, "the new fix at the newest fix's time"},
        {100.0, 100.0, 101.0, "the two stored fixes at one time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Extended_Acceleration_Subfilter s(9.81);
        FixTrack track;
        ASSERT_TRUE(offer(s, track, c.t1, Vec()));
        GPS_Data second = FixTrack::fixAt(Vec(30, 0, 0), 1);
        ASSERT_TRUE(s.accept(c.t0, &second));
        track.accepted(second, c.t0);
        testing::internal::CaptureStdout();
        GPS_Data third = FixTrack::fixAt(Vec(60, 0, 0), 2);
        EXPECT_FALSE(s.accept(c.t, &third));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.rfind("Time invalid: tmt0: ", 0), 0u) << said;
        EXPECT_EQ(s.getGPSQualityRating(), GPS_Filter::BAD);
        s.reset();
        EXPECT_EQ(s.getGPSQualityRating(), GPS_Filter::BAD) << "reset forgets the fixes, not the rating";
        // The history is gone: two fixes are taken unjudged, even a wild one.
        GPS_Data far = FixTrack::fixAt(Vec(5000, 0, 0), 3);
        EXPECT_TRUE(s.accept(c.t + 1.0, &far));
        GPS_Data back = FixTrack::fixAt(Vec(), 4);
        EXPECT_TRUE(s.accept(c.t + 1.2, &back));
    }
}

TEST(Extended_Acceleration_Subfilter, ARefusedFixLeavesTheHistoryForTheNextOne) {
    Judging j(9.81, 0.5);
    // A jump of hundreds of metres, then the fix where the aircraft really is.
    GPS_Data jump = FixTrack::fixAt(j.track.p0 + Vec(350 + 15, 0, -280), 1500);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(j.s.accept(101.5, &jump));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(j.next(102.0, Vec())) << "judged against the two fixes before the jump";
}

TEST(AccelerometerHistory, SpanMeanAndPruning) {
    const double ts[] = {1.0, 1.5, 2.0, 2.5, 3.0};
    const struct {
        double lo, hi, keepFrom;
        bool found;
        double mean;
        std::vector<double> left; // times after the call
        const char* what;
    } cases[] = {
        {1.2, 2.7, 2.7, true, 7.3 / 1.5, {1.5, 3.0}, "from lo, trapezoids, to hi; the consumed ones dropped"},
        {1.0, 3.0, 2.0, true, (1.0 + 2.0 + 3.0 + 4.0) / 2.0, {1.0, 2.0, 2.5, 3.0}, "exactly on readings"},
        {3.5, 4.0, 4.0, false, 0.0, {}, "no reading from lo on"},
        {2.0, 2.0, 2.0, false, 0.0, {1.0, 1.5, 2.0, 2.5, 3.0}, "an empty span"},
        {0.2, 0.8, 0.8, true, 1.0, {1.0, 1.5, 2.0, 2.5, 3.0}, "the first reading after hi holds over the span"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccelerometerHistory h;
        for (int i = 0; i < 5; ++i) h.add(Vec(1.0 + 2.0 * i, 0, 0), ts[i]);
        Vec mean;
        EXPECT_EQ(h.meanOver(c.lo, c.hi, c.keepFrom, mean), c.found);
        if (c.found) {
            EXPECT_NEAR(mean.X, c.mean, 1e-12);
        }
        std::vector<double> left;
        for (const auto& e : h.getEntries()) left.push_back(e.time);
        EXPECT_EQ(left, c.left);
    }
}

TEST(AccelerometerHistory, SpacingAndAge) {
    AccelerometerHistory h;
    h.add(Vec(1, 0, 0), 10.0);
    h.add(Vec(2, 0, 0), 10.0005); // closer than 1 ms: dropped
    h.add(Vec(3, 0, 0), 10.002);
    ASSERT_EQ(h.getEntries().size(), 2u);
    EXPECT_EQ(h.getEntries().back().value.X, 3.0);
    h.add(Vec(4, 0, 0), 70.001); // 10.0 is now older than 60 s, 10.002 not
    ASSERT_EQ(h.getEntries().size(), 2u);
    EXPECT_EQ(h.getEntries().front().time, 10.002);
}
