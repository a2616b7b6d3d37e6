// Rest detection and the release of the drift estimate, under a stepped
// clock: the 10 s windows, the manual-calibration and speed gates,
// checkGyroOffset's window, limit, gain and damping, and the calibrated
// assumption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "fusion/FusionClock.h"
#include "fusion/GyroFusion.h"

using Vec = irr::core::vector3d<double>;

namespace {
const Vec kLevel(0, -9.81, 0), kField(20, -40, -15), kBias(0.01, -0.02, 0.005);
const int kSource = 0;
constexpr double kRecovery = 36000.0;

struct Rest {
    FusionClock::SteppedScope clock{0.0};
    GyroFusion fusion{0.4, 0.1, 0.24, kRecovery};
    // Feeds a still device at 100 Hz from `from` to `to`; returns the time of
    // the first sample that gave `code`, or -1.
    double feed(double from, double to, int code, const Vec& acc = kLevel, double speed = 0.0) {
        double first = -1.0;
        for (long i = std::lround(from * 100.0); i <= std::lround(to * 100.0); ++i) {
            const double t = i / 100.0;
            if (fusion.detectRest(acc, kField, kBias, speed, t) == code && first < 0.0) first = t;
        }
        return first;
    }
};

// Steps of a gyro attitude drifting about the up axis against the identity reference.
void drift(GyroFusion& f, double from, double until, double rate = 0.01) {
    Matrix3x3 out;
    for (long i = std::lround(from / 0.05); i <= std::lround(until / 0.05); ++i)
        f.fuseN(i * 0.05, createYawMatrix(rate * 0.05), {Matrix3x3()}, 0.7, &kSource, Vec(1, 1, 0.5), out);
}
} // namespace

TEST(GyroFusionRest, TenSecondWindowsGiveTheMeanRateAndAccelerationLength) {
    Rest r;
    Vec offset(1, 1, 1);
    double lengthBias = 0.0;
    r.fusion.getRestParams(offset, lengthBias);
    EXPECT_EQ(offset, Vec(0, 0, 0)) << "before any completed window";
    EXPECT_EQ(lengthBias, 9.81);
    const double restFrom = r.feed(0.01, 8.0, GyroFusion::AT_REST);
    ASSERT_GT(restFrom, 1.0) << "the histories' start value must first fade";
    EXPECT_LT(restFrom, 8.0);
    EXPECT_EQ(r.feed(8.01, restFrom + 9.99, GyroFusion::REST_WINDOW_DONE), -1.0) << "no result before 10 s";
    const Vec longer = kLevel * 1.01;
    // The sample that completes the window (exactly 10 s) belongs to the next one.
    EXPECT_EQ(r.fusion.detectRest(longer, kField, kBias, 0.0, restFrom + 10.0), GyroFusion::REST_WINDOW_DONE);
    r.fusion.getRestParams(offset, lengthBias);
    EXPECT_NEAR((offset + kBias).getLength(), 0.0, 1e-12);
    EXPECT_NEAR(lengthBias, 0.0, 1e-9);
    // A moving device ends the rest; the next one starts with 0 again, never 1.
    EXPECT_EQ(r.fusion.detectRest(kLevel * 1.5, kField, kBias, 0.0, restFrom + 10.01), GyroFusion::NOT_AT_REST);
    EXPECT_FALSE(r.fusion.isAtRest());
}

TEST(GyroFusionRest, GatesOfManualCalibrationAndSpeed) {
    const struct {
        double speed;
        bool rests;
    } speeds[] = {{0.0, true}, {0.99, true}, {1.0, false}, {-1.0, false}, {-0.01, false}, {NAN, false}};
    // A negative speed is the GPS record's "no fix": no speed is no rest.
    for (const auto& s : speeds) {
        Rest r;
        EXPECT_EQ(r.feed(0.01, 10.0, GyroFusion::AT_REST, kLevel, s.speed) > 0.0, s.rests) << s.speed;
    }
    Rest r;
    const double t0 = 5.0, gate = t0 + 0.5 * kRecovery;
    r.fusion.OnManuallyCalibrated(t0, GyroFusion::kLongAgo);
    EXPECT_EQ(r.feed(0.01, 20.0, GyroFusion::AT_REST), -1.0);
    // Still samples for the 20 s up to the gate: none rests, up to the gate itself.
    EXPECT_EQ(r.feed(gate - 20.0, gate, GyroFusion::AT_REST), -1.0);
    EXPECT_EQ(r.fusion.detectRest(kLevel, kField, kBias, 0.0, gate + 0.01), GyroFusion::AT_REST);
    // A sample that is not finite is no rest and reaches no history.
    EXPECT_EQ(r.fusion.detectRest(Vec(NAN, 0, 0), kField, kBias, 0.0, t0 + 0.5 * kRecovery + 0.02),
              GyroFusion::NOT_AT_REST);
    EXPECT_TRUE(std::isfinite(r.fusion.getAccHistory().getNewestValue().X));
    EXPECT_EQ(r.fusion.detectRest(kLevel, kField, kBias, 0.0, gate + 0.03), GyroFusion::AT_REST);
}

TEST(GyroFusionRest, CheckGyroOffsetWindowLimitGainAndDamping) {
    // The window: more than 60 s of accumulation after the 30 s gate.
    {
        Rest r;
        drift(r.fusion, 0.05, 90.0);
        Vec offset(5, 5, 5);
        const double start = r.fusion.getAutoCalibStart();
        // The period began with the first step at 0.05 s; the step at 30.05 s is the last gated one.
        EXPECT_NEAR(start, 30.05, 1e-6);
        EXPECT_FALSE(r.fusion.checkGyroOffset(start + 60.0, offset, 60.0, 0.1));
        EXPECT_EQ(offset, Vec(0, 0, 0));
        const Vec rate = r.fusion.getDriftRate();
        EXPECT_TRUE(r.fusion.checkGyroOffset(start + 60.001, offset, 60.0, 0.1));
        const double gain = (60.001 / 120.0) * 0.4;
        EXPECT_NEAR(offset.Y, gain * rate.Y * 1.0, 1e-12);
        EXPECT_NEAR(offset.Z, gain * rate.Z * 0.5, 1e-12);
        EXPECT_EQ(r.fusion.getAutoCalibCount(), 1);
        EXPECT_FALSE(r.fusion.checkGyroOffset(start + 60.002, offset, 60.0, 0.1)) << "the first call restarted it";
        EXPECT_EQ(r.fusion.getDriftRate().Y, 99999.0);
    }
    // The limit: a drift rate that still changes fast is held back; no estimate at all too.
    {
        Rest r;
        drift(r.fusion, 0.05, 90.0);
        Vec offset;
        const double change = std::fabs(r.fusion.getDriftRateChange().Y) * 57.29577950560105;
        EXPECT_FALSE(r.fusion.checkGyroOffset(95.0, offset, 60.0, change * 0.5));
        EXPECT_TRUE(r.fusion.checkGyroOffset(95.0, offset, 60.0, change * 2.0));
        EXPECT_FALSE(r.fusion.checkGyroOffset(200.0, offset, 60.0, 0.1)) << "no estimate: 99999 fails the limit";
    }
    // Damping: 0.01 at half the recovery time after a manual calibration, and
    // at 0.2 of it after a rest calibration; reliability 0 gives nothing.
    const struct {
        double sinceManual, sinceRest, damping;
    } dampings[] = {{1e9, 1e9, 1.0},
                    {0.5 * kRecovery, 1e9, 0.01},
                    {1e9, 0.2 * kRecovery, 0.01},
                    {0.5 * kRecovery, 0.2 * kRecovery, 0.0001},
                    {kRecovery, 0.4 * kRecovery, 1.0}};
    for (const auto& d : dampings) {
        Rest r;
        drift(r.fusion, 0.05, 150.0);
        const double t = 150.0;
        r.fusion.OnManuallyCalibrated(t - d.sinceManual, t - d.sinceRest);
        const Vec rate = r.fusion.getDriftRate();
        Vec offset;
        ASSERT_TRUE(r.fusion.checkGyroOffset(t, offset, 60.0, 1.0));
        EXPECT_NEAR(offset.Y / (0.4 * rate.Y), d.damping, 1e-3 * d.damping) << d.sinceManual << " " << d.sinceRest;
        EXPECT_EQ(offset.X, 0.0) << "no drift about x";
    }
    Rest r;
    Matrix3x3 out;
    for (long i = 1; i <= 3000; ++i)
        r.fusion.fuseN(i * 0.05, createYawMatrix(0.0005), {Matrix3x3()}, 0.7, &kSource, Vec(1, 0, 1), out);
    Vec offset;
    ASSERT_TRUE(r.fusion.checkGyroOffset(150.0, offset, 60.0, 1.0));
    EXPECT_EQ(offset.Y, 0.0) << "reliability 0 on the axis";
}

TEST(GyroFusionRest, CalibratedAssumptionHoldsWithinTheRecoveryTimeAndAfterTwentyReleases) {
    Rest r;
    EXPECT_FALSE(r.fusion.getCalibratedAssumption(100.0));
    r.fusion.OnManuallyCalibrated(GyroFusion::kLongAgo, 100.0);
    EXPECT_TRUE(r.fusion.getCalibratedAssumption(100.0 + kRecovery));
    EXPECT_TRUE(r.fusion.getCalibratedAssumption(200.0 + kRecovery)) << "the count of 20 keeps it";
    Rest fresh;
    fresh.fusion.resetAutoCalib();
    EXPECT_EQ(fresh.fusion.getDriftRate().X, 99999.0);
    fresh.fusion.resetAverages(3.0);
    EXPECT_FALSE(fresh.fusion.getCalibratedAssumption(1e6));
}

// A still device whose 50 Hz samples carry the noise of a phone's sensors
// (0.015 m/s² and 0.0007 rad/s per sample), read by fusion passes at the pace
// the table gives: each pass sees the newest sample at its moment. However
// irregular the passes, the device rests from its first seconds on and the
// first 10 s window completes with the bias measured; a thread short of
// processor time reads in bursts after stalls, with passes a millisecond or
// two apart that see a fresh sample.
TEST(GyroFusionRest, AStillDeviceReadAtAnIrregularPaceCompletesItsWindow) {
    const struct {
        const char* pace;
        std::function<double(long, std::mt19937&)> nextGap; // seconds to the next pass
    } paces[] = {
        {"steady 100 Hz", [](long, std::mt19937&) { return 0.01; }},
        {"steady 20 Hz", [](long, std::mt19937&) { return 0.05; }},
        {"stalls of 80-150 ms, then three passes 1-3 ms apart",
         [](long pass, std::mt19937& g) {
             return pass % 4 == 0 ? 0.08 + 0.07 * (g() / 4294967296.0) : 0.001 + 0.002 * (g() / 4294967296.0);
         }},
        {"random gaps of 1 to 60 ms", [](long, std::mt19937& g) { return 0.001 + 0.059 * (g() / 4294967296.0); }},
    };
    for (const auto& p : paces) {
        Rest r;
        std::mt19937 random(7);
        auto noise = [&random](double sigma) { return sigma * 3.4641016 * (random() / 4294967296.0 - 0.5); };
        Vec acc = kLevel, gyro = kBias;
        long sample = -1;
        double windowDone = -1.0, t = 0.0;
        for (long pass = 0; t < 25.0 && windowDone < 0.0; ++pass) {
            t += p.nextGap(pass, random);
            // The source's newest sample at the pass's moment.
            const long newest = static_cast<long>(std::floor(t * 50.0));
            if (newest != sample) {
                sample = newest;
                acc = kLevel + Vec(noise(0.015), noise(0.015), noise(0.015));
                gyro = kBias + Vec(noise(0.0007), noise(0.0007), noise(0.0007));
            }
            if (r.fusion.detectRest(acc, kField, gyro, 0.0, t) == GyroFusion::REST_WINDOW_DONE) windowDone = t;
        }
        ASSERT_GT(windowDone, 0.0) << p.pace << ": no rest window completed in 25 s";
        EXPECT_LT(windowDone, 20.0) << p.pace;
        Vec offset;
        double lengthBias = 1.0;
        r.fusion.getRestParams(offset, lengthBias);
        EXPECT_LT((offset + kBias).getLength(), 0.0005) << p.pace;
        EXPECT_NEAR(lengthBias, 0.0, 0.01) << p.pace;
    }
}
