// The two variants of the GPS-and-accelerometer alignment: the two-entry
// rings of GPS values and their push rule, the middle of two tracks, the
// alignment's refusals, the differentiated GPS velocity with its vertical
// limits and exact interval mean (low standard deviation), and the latest
// values as they come (unblurred).
#include <gtest/gtest.h>

#include "GpsSpanTestSupport.h"
#include "fusion/estimators/GPSAccHighVelLowSD_RotationEstimation.h"
#include "fusion/estimators/GPSAccHighVelNoBlur_RotationEstimation.h"
#include "fusion/estimators/GpsAccAlignment.h"

using namespace estimator_test;

TEST(GpsValueRing, PushRule) {
    // The newest entry is stamped 10; a value goes in unless its first time
    // lies more than 0.1 ms before that stamp.
    struct Case {
        double t0, t1;
        bool taken;
    };
    const Case cases[] = {{10.5, 9.5, true},      {10.0, 11.0, true},  {9.9999, 10.5, true},
                          {9.99989, 10.5, false}, {9.5, 10.5, false},  {10.0, 9.0, true}};
    for (const Case& c : cases) {
        GpsValueRing ring(-1.0);
        EXPECT_EQ(ring.newest().time, 0.0);
        EXPECT_EQ(ring.older().time, -1.0);
        ring.push(5.0, 9.0, 11.0);
        ASSERT_EQ(ring.newest().time, 10.0);
        ring.push(7.0, c.t0, c.t1);
        if (c.taken) {
            EXPECT_EQ(ring.newest().value, 7.0) << c.t0;
            EXPECT_DOUBLE_EQ(ring.newest().time, 0.5 * c.t0 + 0.5 * c.t1) << c.t0;
            EXPECT_EQ(ring.older().value, 5.0) << c.t0;
        } else {
            EXPECT_EQ(ring.newest().value, 5.0) << c.t0;
            EXPECT_EQ(ring.older().time, 0.0) << c.t0 << ": the older entry is the initial newest";
        }
    }
    // Pushing on replaces the older entry each time.
    GpsValueRing ring;
    for (int i = 1; i <= 5; ++i) ring.push(i, i, i);
    EXPECT_EQ(ring.newest().value, 5.0);
    EXPECT_EQ(ring.older().value, 4.0);
}

TEST(GpsAccAlignment, MiddleTrackOnTheCircle) {
    const double cases[][3] = {{10, 350, 360}, {350, 10, 0}, {100, 80, 90}, {80, 100, 90}, {0, 0, 0}, {181, 0, 270.5}, {179, 0, 89.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Angle0to360(middleTrack(c[0], c[1])), Angle0to360(c[2])) << c[0] << " " << c[1];
}

TEST(GpsAccAlignment, RefusesVectorsLyingFlatAndGivesRotations) {
    struct Case {
        const char* what;
        Vec a, b;
        bool aligned;
    };
    const Case cases[] = {
        {"level and still", Vec(0, 9.81, 0), Vec(0, -9.81, 0), true},
        {"a level-frame vector of 0.019 m/s² upward", Vec(3, 0.019, 2), Vec(0, -9.81, 0), false},
        {"a level-frame vector of 0.021 m/s² upward", Vec(3, 0.021, 2), Vec(0, -9.81, 0), true},
        {"a downward level-frame vector counts", Vec(0, -9.81, 0), Vec(0, -9.81, 0), true},
        {"a reading along the device's forward axis", Vec(0, 9.81, 0), Vec(0, -0.1, -9.81), false},
        {"a zero reading", Vec(0, 9.81, 0), Vec(0, 0, 0), false},
        {"a long level-frame vector", Vec(20, 300, -10), Vec(1, -9, 2), true},
    };
    for (const Case& c : cases) {
        const Matrix3x3 untouched = createRollMatrix(0.3);
        Matrix3x3 out = untouched;
        EXPECT_EQ(alignAccelerations(c.a, c.b, 40.0, out), c.aligned) << c.what;
        if (!c.aligned) {
            EXPECT_LT(degreesBetween(out, untouched), 1e-9) << c.what;
            continue;
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.getColumn(i).getLength(), 1.0, 1e-12) << c.what;
        EXPECT_NEAR(out.getColumn(0).dotProduct(out.getColumn(1)), 0.0, 1e-12) << c.what;
        // The negated reading turns into the level-frame vector.
        const Vec turned = out * Vec(-c.b).normalize();
        EXPECT_LT((turned - Vec(c.a).normalize()).getLength(), 1e-12) << c.what;
    }
}

namespace {
struct LowSD {
    GPSAccHighVelLowSD_RotationEstimation e;
    void readings(const Vec& v, double from, double to) {
        for (double t = from; t <= to + 1e-9; t += 0.01) {
            Vec copy = v;
            e.setAcc_rel(&copy, t);
        }
    }
    // Two GPS spans whose middles are 10 and 10.5.
    void spans(GpsSpan older, GpsSpan newer) {
        feedSpan(e, older);
        feedSpan(e, newer);
    }
};
GpsSpan span(double speed, double track, double vertical, double middle) {
    return {speed, track, vertical, middle - 0.25, middle + 0.25};
}
} // namespace

TEST(GpsAccHighVelLowSD, FreshInstanceAndEmptyIntervals) {
    LowSD r;
    EXPECT_TRUE(r.e.usableForGyroCalibration());
    EXPECT_EQ(r.e.getAxisReliability(), Vec(0.1, 0, 0));
    const Matrix3x3 untouched = createRollMatrix(0.3);
    Matrix3x3 out = untouched;
    r.readings(Vec(0, -9.81, 0), 0.0, 1.0);
    r.e.setGPSFilterResult(GPS_Filter::ACCEPTED);
    EXPECT_EQ(r.e.getAxisReliability(), Vec(1, 1, 1));
    EXPECT_FALSE(r.e.calculateRotationMatrix(out)) << "both stamps 0";
    EXPECT_LT(degreesBetween(out, untouched), 1e-9);
    // Middles 0.005 s apart: no interval either.
    feedSpan(r.e, {50, 0, 0, 0.0, 10.0});
    feedSpan(r.e, {50, 0, 0, 0.0, 10.01});
    EXPECT_FALSE(r.e.calculateRotationMatrix(out)) << "0.005 s";
    EXPECT_LT(degreesBetween(out, untouched), 1e-9);
    // An interval without a reading from its start on.
    LowSD late;
    late.readings(Vec(0, -9.81, 0), 0.0, 5.0);
    late.e.setGPSFilterResult(GPS_Filter::ACCEPTED);
    late.spans(span(50, 0, 0, 10.0), span(50, 0, 0, 10.5));
    EXPECT_FALSE(late.e.calculateRotationMatrix(out));
    EXPECT_LT(degreesBetween(out, untouched), 1e-9);
    EXPECT_EQ(late.e.getAccHistory().size(), 0u) << "the readings before the interval went";
}

TEST(GpsAccHighVelLowSD, VerticalLimits) {
    // North at 50 m/s, speeding up by 5 m/s over the 0.5 s interval (10 m/s²
    // forward), the vertical speed changing by dz: the level-frame force is
    // (0, dz / 0.5 + 9.81, 10) with its vertical part limited.
    struct Case {
        double dz;   // m/s over the interval
        bool valid;  // false: refused, out untouched
        double forceY;
    };
    const Case cases[] = {{0.0, true, 9.81},       {-2.0, true, 5.81},    {6.0, true, 19.62},
                          {4.905, true, 19.62},    {-4.9, true, 0.01},    {-5.0, false, 0.0},
                          {-4.8955, true, 0.019}};
    for (const Case& c : cases) {
        LowSD r;
        r.readings(Vec(0, -9.81, 0), 9.0, 11.0);
        r.e.setGPSFilterResult(GPS_Filter::ACCEPTED);
        r.spans(span(50, 0, 0, 10.0), span(55, 0, c.dz, 10.5));
        const Matrix3x3 untouched = createRollMatrix(0.3);
        Matrix3x3 out = untouched;
        const bool aligned = std::fabs(c.forceY) >= 0.02;
        EXPECT_EQ(r.e.calculateRotationMatrix(out), c.valid && aligned) << c.dz;
        if (!c.valid || !aligned) {
            EXPECT_LT(degreesBetween(out, untouched), 1e-9) << c.dz;
            continue;
        }
        // A level device reading: its up axis turns into the force.
        const Vec up = out.getUpVector();
        EXPECT_NEAR(std::atan2(up.Z, up.Y), std::atan2(10.0, c.forceY), 1e-9) << c.dz;
    }
}

TEST(GpsAccHighVelLowSD, TurnAcrossNorthAtTheMiddleTrack) {
    // A right turn from 350 to 10 degrees in 0.5 s at 60 m/s, the device
    // banked and headed on the middle track: the velocity's change points
    // east (to the turn's centre), the device reads its own specific force.
    const double s = 60.0;
    const Vec centripetal = Vec(1, 0, 0) * (s * 2.0 * std::sin(10.0 / kDegreesPerRadian) / 0.5);
    const double bank = std::atan2(centripetal.X, 9.81) * kDegreesPerRadian;
    const Matrix3x3 truth = attitudeOf(0.0, 0.0, bank);
    LowSD r;
    r.readings(readingOf(truth, centripetal), 9.0, 11.0);
    r.e.setGPSFilterResult(GPS_Filter::SAME_TIME_STAMP);
    r.spans(span(s, 350, 0, 10.0), span(s, 10, 0, 10.5));
    Matrix3x3 out;
    ASSERT_TRUE(r.e.calculateRotationMatrix(out));
    EXPECT_LT(degreesBetween(out, truth), 1e-6) << "banked " << bank << " degrees right, heading north";
    EXPECT_GT(eulerOf(out).roll, 40.0);
    // The readings before the older stamp went, those of the interval stay.
    EXPECT_GE(r.e.getAccHistory().oldestTime(), 10.0);
    EXPECT_LT(r.e.getAccHistory().oldestTime(), 10.011);
    r.e.setGPSFilterResult(GPS_Filter::REJECTED);
    EXPECT_FALSE(r.e.calculateRotationMatrix(out)) << "rejected: written, not valid";
    EXPECT_LT(degreesBetween(out, truth), 1e-6);
}

TEST(GpsAccHighVelLowSD, ExactIntervalMeanOfTheReading) {
    // The reading jumps halfway through the interval: the mean is the
    // average of the two halves, which fixes the device's tilt.
    LowSD r;
    r.readings(Vec(0, -9.81, 2.0), 9.0, 10.24);
    r.readings(Vec(0, -9.81, -2.0), 10.26, 11.0);
    r.e.setGPSFilterResult(GPS_Filter::ACCEPTED);
    r.spans(span(50, 0, 0, 10.0), span(50, 0, 0, 10.5));
    Matrix3x3 out;
    ASSERT_TRUE(r.e.calculateRotationMatrix(out));
    EXPECT_NEAR(eulerOf(out).pitch, 0.0, 0.2) << "the two halves cancel";
    EXPECT_NEAR(eulerOf(out).roll, 0.0, 1e-9);
}

TEST(GpsAccHighVelNoBlur, LatestValuesAsTheyCome) {
    GPSAccHighVelNoBlur_RotationEstimation e;
    EXPECT_TRUE(e.usableForGyroCalibration());
    Matrix3x3 out;
    // No GPS span yet: (0, 9.81, 0) against the blurred reading, north.
    EXPECT_FALSE(e.calculateRotationMatrix(out)) << "no reading: length 0";
    Vec level(0, -9.81, 0);
    e.setBluredAcc_rel(&level, 1.0);
    EXPECT_FALSE(e.calculateRotationMatrix(out)) << "rejected";
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9) << "a device lying level gives the identity";
    e.setGPSFilterResult(GPS_Filter::ACCEPTED);
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_EQ(e.getAxisReliability(), Vec(1, 1, 1));

    // A tilted reading with a track of 200 degrees: the tilt and the track
    // (the forward axis is the one in the device's y-z plane that lies
    // level, so it is the true one with either pitch or bank alone).
    Vec abs(0, 9.81, 0);
    Matrix3x3 truth;
    Vec reading;
    const double pitchAndRoll[][2] = {{5.0, 0.0}, {0.0, -12.0}};
    for (const auto& pr : pitchAndRoll) {
        truth = attitudeOf(200.0, pr[0], pr[1]);
        reading = readingOf(truth, Vec(0, 0, 0)) * 0.5; // its length does not count
        e.setBluredAcc_rel(&reading, 2.0);
        double track = 200.0;
        e.setAverageGroundtrack(&track, 3.0, 2.0);
        e.setAverageAcc_abs(&abs, 2.0, 3.0);
        ASSERT_TRUE(e.calculateRotationMatrix(out));
        EXPECT_LT(degreesBetween(out, truth), 1e-6) << pr[0] << " " << pr[1];
    }

    // A reading shorter than 0.2 m/s²: written, not valid; a flat level-frame
    // vector: refused.
    Vec shortReading = readingOf(truth, Vec(0, 0, 0)) * 0.015;
    e.setBluredAcc_rel(&shortReading, 4.0);
    Matrix3x3 written;
    EXPECT_FALSE(e.calculateRotationMatrix(written));
    EXPECT_LT(degreesBetween(written, truth), 1e-6);
    e.setBluredAcc_rel(&reading, 5.0);
    Vec flat(9.81, 0.01, 0);
    e.setAverageAcc_abs(&flat, 5.0, 6.0);
    const Matrix3x3 untouched = createRollMatrix(0.3);
    Matrix3x3 kept = untouched;
    EXPECT_FALSE(e.calculateRotationMatrix(kept));
    EXPECT_LT(degreesBetween(kept, untouched), 1e-9);
    // Null pointers change nothing; the unblurred reading is not used.
    e.setAverageAcc_abs(nullptr, 0, 0);
    e.setBluredAcc_rel(nullptr, 0);
    e.setAverageGroundtrack(nullptr, 0, 0);
    Vec ignored(5, 5, 5);
    e.setAcc_rel(&ignored, 7.0);
    e.setAverageAcc_abs(&abs, 5.0, 6.0);
    ASSERT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_LT(degreesBetween(out, truth), 1e-6);
}

TEST(GpsAccVariants, WarningLevels) {
    GPSAccHighVelLowSD_RotationEstimation lowSD;
    GPSAccHighVelNoBlur_RotationEstimation noBlur;
    Vec reading(0, -9.81, 0);
    struct Kind {
        IRotationEstimation& e;
        std::function<void()> receive;
    };
    Kind kinds[] = {{lowSD, [&] { lowSD.setAcc_rel(&reading, 1.0); }},
                    {noBlur, [&] { noBlur.setBluredAcc_rel(&reading, 1.0); }}};
    for (Kind& k : kinds) {
        ThreeLevels l = levelsAfter(k.e, ISensor::GOOD);
        EXPECT_EQ(l.attitude, ISensor::MAYBE_WRONG);
        EXPECT_EQ(l.heading, ISensor::GOOD);
        EXPECT_EQ(l.acceleration, ISensor::WRONG);
        k.receive();
        l = levelsAfter(k.e, ISensor::GOOD);
        EXPECT_EQ(l.attitude, ISensor::GOOD);
        EXPECT_EQ(l.acceleration, ISensor::GOOD);
        l = levelsAfter(k.e, ISensor::MAYBE_WRONG);
        EXPECT_EQ(l.attitude, ISensor::MAYBE_WRONG);
        EXPECT_EQ(l.heading, ISensor::MAYBE_WRONG);
        EXPECT_TRUE(l.othersUntouched);
        k.e.setWarningLevels(nullptr, ISensor::GOOD);
    }
}
