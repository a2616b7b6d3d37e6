// The one derivation of the estimators' inputs: the calling order the
// estimators rely on, the GPS spans with their times, the fixes that give
// no span, and the delta rotation moved onto the iteration's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EstimatorTestSupport.h"
#include "fusion/estimators/EstimatorFeed.h"
#include "util/units.h"

using namespace estimator_test;

namespace {
// Writes down every call with its times.
class Recorder : public IRotationEstimation {
public:
    std::vector<std::string> calls;
    Vec lastVelocity, lastAbsAcc;
    double lastTrack = 0, lastSpeed = 0, fallback = 0, convergence = 0, sigmaOverT = 0;
    std::stringstream* debug = nullptr;

    void note(const char* name, double a = 0, double b = 0) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.3f %.3f", name, a, b);
        calls.emplace_back(text);
    }
    void setDebugStream(std::stringstream* s) override { debug = s; }
    void setFallbackSpeed(double v) override { fallback = v; }
    void setUserConvergenceParameter(double v) override { convergence = v; }
    void setGPSSigmaOverT(double v) override { sigmaOverT = v; }
    void setDeltaRotation(Matrix3x3*, double a, double b) override { note("delta", a, b); }
    template <typename T>
    void keep(T& kept, const T* value, const char* name, double a, double b) {
        kept = *value;
        note(name, a, b);
    }
    void setAverageAcc_abs(Vec* v, double a, double b) override { keep(lastAbsAcc, v, "acc_abs", a, b); }
    void setAverageVel_abs(Vec* v, double a, double b) override { keep(lastVelocity, v, "vel_abs", a, b); }
    void setAverageGroundtrack(double* v, double a, double b) override { keep(lastTrack, v, "track", a, b); }
    void setAverageGroundspeed(double* v, double a, double b) override { keep(lastSpeed, v, "speed", a, b); }
    void setAcc_rel(Vec*, double t) override { note("acc", t); }
    void setMag_rel(Vec*, double t) override { note("mag", t); }
    void setGyro_rel(Vec*, double t) override { note("gyro", t); }
    void setBluredAcc_rel(Vec*, double) override { note("bluredAcc"); }
    void setBluredMag_rel(Vec*, double) override { note("bluredMag"); }
    void setBluredGyro_rel(Vec*, double) override { note("bluredGyro"); }
    void setGPSFilterResult(GPS_Filter::FilterResult r) override { note("result", r); }
    void setGPSFilterRating(GPS_Filter::QualityRating r) override { note("rating", r); }
    void setIterationTime(double t) override { note("time", t); }
    void calculateMultiPassConstants() override { note("constants"); }
    bool calculateRotationMatrix(Matrix3x3&) override { return false; }
    void setWarningLevels(ISensor::WarningLevel*, ISensor::WarningLevel) override {}
};

GPS_Data fixAt(uint32_t ms, double north, double knots, double track, double altitude) {
    GPS_Data f;
    f.timeStamp = ms;
    f.latitude = 47.0 + north;
    f.longitude = 11.0;
    f.altitude = altitude;
    f.groundSpeed = knots;
    f.groundTrack = track;
    return f;
}
} // namespace

TEST(EstimatorFeed, SettingsOnceAndTheInertialCallingOrder) {
    Recorder r;
    EstimatorFeed::Estimators estimators{nullptr, &r};
    EstimatorFeedSettings settings;
    settings.fallbackSpeedKnots = 100.0;
    EstimatorFeed feed(settings, 0.0);
    std::stringstream debug;
    feed.configure(estimators, &debug);
    EXPECT_EQ(r.debug, &debug);
    EXPECT_DOUBLE_EQ(r.fallback, 100.0 * kMetresPerSecondPerKnot);
    EXPECT_EQ(r.convergence, 0.7);
    EXPECT_EQ(r.sigmaOverT, 1.0);
    feed.setFallbackSpeed(estimators, 90.0);
    EXPECT_DOUBLE_EQ(r.fallback, 90.0 * kMetresPerSecondPerKnot);

    InertialReading reading;
    reading.accValid = reading.gyroValid = reading.magValid = true;
    reading.deltaFrom = 41.0; // on the source's clock: only the length counts
    reading.deltaTo = 41.02;
    feed.inertial(estimators, reading, 5.0);
    const std::vector<std::string> expected = {"time 5.000 0.000", "acc 5.000 0.000",       "bluredAcc 0.000 0.000",
                                               "mag 5.000 0.000",  "bluredMag 0.000 0.000", "gyro 5.000 0.000",
                                               "bluredGyro 0.000 0.000", "delta 4.980 5.000", "constants 0.000 0.000"};
    EXPECT_EQ(r.calls, expected);
    r.calls.clear();
    reading.accValid = reading.magValid = reading.gyroValid = false;
    feed.inertial(estimators, reading, 5.01);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"time 5.010 0.000", "constants 0.000 0.000"}));
}

TEST(EstimatorFeed, GpsSpansFromSuccessiveFixes) {
    Recorder r;
    EstimatorFeed::Estimators estimators{&r};
    EstimatorFeed feed(EstimatorFeedSettings(), 0.0);
    feed.restartFixHistory(fixAt(1000, 0.0, 100.0, 90.0, 500.0), 1.0);
    struct Case {
        const char* what;
        uint32_t ms;
        double north, altitude;
        GPS_Filter::FilterResult result;
        double now;
        bool spans;
    };
    const Case cases[] = {
        {"the history's own fix: not moved", 1000, 0.0, 500.0, GPS_Filter::ACCEPTED, 1.0, false},
        {"moved, new stamp", 1500, 0.001, 502.0, GPS_Filter::ACCEPTED, 1.5, true},
        {"same stamp", 1500, 0.002, 503.0, GPS_Filter::SAME_TIME_STAMP, 1.7, false},
        {"rejected", 2000, 0.002, 503.0, GPS_Filter::REJECTED, 2.0, false},
        {"new stamp, same place", 2500, 0.001, 502.0, GPS_Filter::ACCEPTED, 2.5, false},
        {"moved again", 3000, 0.003, 506.0, GPS_Filter::ACCEPTED, 3.0, true},
    };
    for (const Case& c : cases) {
        r.calls.clear();
        const bool spans = feed.fixJudged(estimators, fixAt(c.ms, c.north, 100.0, 90.0, c.altitude), c.result,
                                          GPS_Filter::GOOD, c.now);
        EXPECT_EQ(spans, c.spans) << c.what;
        ASSERT_GE(r.calls.size(), 2u) << c.what;
        EXPECT_EQ(r.calls[0], "result " + std::to_string(static_cast<int>(c.result)) + ".000 0.000") << c.what;
        EXPECT_EQ(r.calls[1], "rating 2.000 0.000") << c.what;
        EXPECT_EQ(r.calls.size(), c.spans ? 6u : 2u) << c.what;
    }
    // The last spans: fixes seen at 3.0 and 1.5 s; the velocity stands for
    // the middle of the two fixes before, (1.5 + 1.0) / 2, the acceleration
    // for the span between that and the previous velocity's time (1.0).
    // Earlier-later for the first two, later-earlier for the last two.
    EXPECT_EQ(r.calls[2], "acc_abs 1.000 1.250");
    EXPECT_EQ(r.calls[3], "vel_abs 1.500 3.000");
    EXPECT_EQ(r.calls[4], "track 3.000 1.500");
    EXPECT_EQ(r.calls[5], "speed 3.000 1.500");
    EXPECT_DOUBLE_EQ(r.lastSpeed, 100.0 * kMetresPerSecondPerKnot);
    EXPECT_EQ(r.lastTrack, 90.0);
    // Track 90: all of the smoothed velocity points east; the climb is 4 m in 1.5 s.
    EXPECT_GT(r.lastVelocity.X, 10.0);
    EXPECT_NEAR(r.lastVelocity.Z, 0.0, 1e-6);
    EXPECT_GT(r.lastVelocity.Y, 0.0);
    EXPECT_EQ(r.lastAbsAcc, feed.absoluteAcceleration());
}
