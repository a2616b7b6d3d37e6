// The one-second low-pass of the fixes: the window edge, the position mean
// as unit vectors across the date line and near a pole, the velocity mean
// across north, popLast, the restart on an older time stamp, fixes that are
// not finite; and the time of a record carried forward across midnight and
// the 32-bit wrap of the stamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fusion/GPSLowPassFilter.h"

namespace {
constexpr double kSigma = 0.3333333333333333;

GPS_Data fix(uint32_t stamp, double lon, double lat, double alt = 500.0, double knots = 100.0, double track = 90.0) {
    GPS_Data d;
    d.timeStamp = stamp;
    d.longitude = lon;
    d.latitude = lat;
    d.altitude = alt;
    d.groundSpeed = knots;
    d.groundTrack = track;
    d.satellites = static_cast<int32_t>(stamp % 89);
    return d;
}

GPS_Data offer(GPSLowPassFilter& f, GPS_Data d) { return f.filter(&d); }
} // namespace

TEST(GPSLowPassFilter, ASingleFixComesBackAsItIs) {
    GPSLowPassFilter f(kSigma);
    EXPECT_EQ(f.getWindowMs(), 1000);
    const GPS_Data out = offer(f, fix(1000, 11.25, 47.5, 612.0, 88.0, 271.0));
    EXPECT_NEAR(out.longitude, 11.25, 1e-12);
    EXPECT_NEAR(out.latitude, 47.5, 1e-12);
    EXPECT_NEAR(out.altitude, 612.0, 1e-12);
    EXPECT_NEAR(out.groundSpeed, 88.0, 1e-12);
    EXPECT_NEAR(out.groundTrack, 271.0, 1e-6);
    EXPECT_EQ(out.satellites, 1000 % 89) << "the other fields pass through";
    GPSLowPassFilter still(kSigma);
    EXPECT_EQ(offer(still, fix(1000, 11, 47, 500, 0.0, 123.0)).groundTrack, 0.0) << "no speed, no track";
    // The first fix of a new filter with time stamp 0 is answered with the default record.
    GPSLowPassFilter fresh(kSigma);
    EXPECT_EQ(offer(fresh, fix(0, 11, 47)).latitude, GPS_Data().latitude);
    EXPECT_TRUE(fresh.getSamples().empty());
}

TEST(GPSLowPassFilter, WindowEdgeAndGaussianWeights) {
    const struct {
        uint32_t older;
        size_t samples;
        double weight; // of the older fix
    } cases[] = {
        {1000, 2, std::exp(-4.5)}, // exactly 1000 ms old: at the limit, kept
        {1500, 2, std::exp(-0.5 * std::pow(0.5 / kSigma, 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.older);
        GPSLowPassFilter f(kSigma);
        offer(f, fix(c.older, 11.0, 47.0, 400.0, 100.0, 90.0));
        const GPS_Data out = offer(f, fix(2000, 11.0, 47.0, 600.0, 50.0, 90.0));
        EXPECT_EQ(f.getSamples().size(), c.samples);
        EXPECT_NEAR(out.altitude, (600.0 + c.weight * 400.0) / (1.0 + c.weight), 1e-9);
        EXPECT_NEAR(out.groundSpeed, (50.0 + c.weight * 100.0) / (1.0 + c.weight), 1e-9);
    }
    GPSLowPassFilter f(kSigma);
    offer(f, fix(999, 11.0, 47.0, 400.0));
    EXPECT_EQ(offer(f, fix(2000, 11.0, 47.0, 600.0)).altitude, 600.0) << "1001 ms old: dropped";
    EXPECT_EQ(f.getSamples().size(), 1u);
}

TEST(GPSLowPassFilter, TheSameFixAgainChangesNothing) {
    GPSLowPassFilter f(kSigma);
    offer(f, fix(1000, 11.0, 47.0, 400.0));
    const GPS_Data a = offer(f, fix(1500, 11.0, 47.0, 600.0));
    for (int i = 0; i < 5; ++i) {
        const GPS_Data b = offer(f, fix(1500, 11.0, 47.0, 600.0));
        EXPECT_EQ(b.altitude, a.altitude);
    }
    EXPECT_EQ(f.getSamples().size(), 2u);
}

TEST(GPSLowPassFilter, PositionsAreAveragedAsDirections) {
    const struct {
        double lonA, latA, lonB, latB;
        double lon, lat, tolerance;
        const char* what;
    } cases[] = {
        {179.99, 10.0, -179.99, 10.0, 180.0, 10.0, 1e-4, "across the date line: 180, never 0"},
        {-0.02, 10.0, -0.04, 10.0, -0.03, 10.0, 1e-4, "west of Greenwich: a western longitude"},
        {0.0, 89.99, 180.0, 89.99, 0.0, 90.0, 1e-4, "either side of the pole: the pole"},
        {11.0, 47.0, 11.002, 47.002, 11.001, 47.001, 1e-6, "anywhere else: the midpoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GPSLowPassFilter f(kSigma);
        offer(f, fix(1000, c.lonA, c.latA));
        // 1 ms apart: equal weights within a few millionths.
        const GPS_Data out = offer(f, fix(1001, c.lonB, c.latB));
        EXPECT_GE(out.longitude, -180.0);
        EXPECT_LT(out.longitude, 180.0);
        if (c.lat < 89.999) {
            const double dLon = std::remainder(out.longitude - c.lon, 360.0);
            EXPECT_NEAR(dLon, 0.0, c.tolerance);
        }
        EXPECT_NEAR(out.latitude, c.lat, c.tolerance);
    }
}

TEST(GPSLowPassFilter, VelocityIsAveragedAsAVector) {
    const struct {
        double trackA, trackB;
        double track;
        const char* what;
    } cases[] = {
        {350.0, 10.0, 0.0, "either side of north: north"},
        {10.0, 350.0, 0.0, "the other way round"},
        {170.0, 190.0, 180.0, "either side of south: south"},
        {80.0, 100.0, 90.0, "east"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GPSLowPassFilter f(kSigma);
        offer(f, fix(1000, 11, 47, 500, 100.0, c.trackA));
        const GPS_Data out = offer(f, fix(1001, 11, 47, 500, 100.0, c.trackB));
        EXPECT_NEAR(std::remainder(out.groundTrack - c.track, 360.0), 0.0, 1e-3);
        EXPECT_GE(out.groundTrack, 0.0);
        EXPECT_LT(out.groundTrack, 360.0);
        EXPECT_NEAR(out.groundSpeed, 100.0 * std::cos(10.0 / 57.29577950560105), 1e-3) << "slower while turning";
    }
}

TEST(GPSLowPassFilter, PopLastWithdrawsTheNewestFix) {
    GPSLowPassFilter f(kSigma);
    offer(f, fix(1000, 11, 47, 400));
    GPS_Data refused = fix(1500, 11, 47, 900);
    refused.satellites = 4;
    offer(f, refused);
    const GPS_Data back = f.popLast();
    EXPECT_EQ(back.timeStamp, 1000u);
    EXPECT_NEAR(back.altitude, 400.0, 1e-9);
    EXPECT_EQ(back.satellites, 4) << "the other fields are the withdrawn fix's";
    EXPECT_EQ(f.getSamples().size(), 1u);
    // The same time stamp as the newest sample, but not the current record: only recomputed.
    EXPECT_NEAR(offer(f, fix(1000, 11, 47, 700)).altitude, 400.0, 1e-9);
    EXPECT_EQ(f.getSamples().size(), 1u);

    const GPS_Data empty = f.popLast();
    EXPECT_EQ(empty.timeStamp, 0u);
    EXPECT_NEAR(empty.altitude, 400.0, 1e-9) << "the last values stay";
    EXPECT_TRUE(f.getSamples().empty());
    EXPECT_EQ(f.popLast().timeStamp, 0u) << "nothing left to withdraw";
    EXPECT_NEAR(offer(f, fix(3000, 11, 47, 800)).altitude, 800.0, 1e-9) << "a new history";
    EXPECT_EQ(f.getSamples().size(), 1u);
}

TEST(GPSLowPassFilter, AnOlderTimeStampRestartsTheHistory) {
    std::vector<std::string> logged;
    GPSLowPassFilter f(kSigma, [&logged](const std::string& line) { logged.push_back(line); });
    offer(f, fix(5000, 11, 47, 400));
    offer(f, fix(5500, 11, 47, 500));
    EXPECT_NEAR(offer(f, fix(200, 11, 47, 900)).altitude, 900.0, 1e-9);
    EXPECT_EQ(f.getSamples().size(), 1u);
    EXPECT_EQ(logged, std::vector<std::string>{"GPS Lowpass filter cleared."});
    // Without a log the restart is the same.
    GPSLowPassFilter quiet(kSigma);
    offer(quiet, fix(5000, 11, 47, 400));
    EXPECT_NEAR(offer(quiet, fix(200, 11, 47, 900)).altitude, 900.0, 1e-9);
}

TEST(GPSLowPassFilter, AFixThatIsNotFiniteNeverEntersTheMean) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double GPS_Data::*field :
         {&GPS_Data::longitude, &GPS_Data::latitude, &GPS_Data::altitude, &GPS_Data::groundSpeed, &GPS_Data::groundTrack}) {
        GPSLowPassFilter f(kSigma);
        offer(f, fix(1000, 11, 47, 400));
        GPS_Data bad = fix(1500, 11, 47, 600);
        bad.*field = nan;
        const GPS_Data out = f.filter(&bad);
        EXPECT_EQ(out.timeStamp, 1000u);
        EXPECT_TRUE(std::isfinite(out.longitude) && std::isfinite(out.latitude) && std::isfinite(out.altitude) &&
                    std::isfinite(out.groundSpeed) && std::isfinite(out.groundTrack));
        EXPECT_EQ(f.getSamples().size(), 1u);
        EXPECT_NEAR(offer(f, fix(2000, 11, 47, 600)).altitude, (600.0 + 400.0 * std::exp(-4.5)) / (1 + std::exp(-4.5)),
                    1e-9);
    }
}

TEST(ExtrapolateTime, CarriesTheTimeOfDayAndTheStampForward) {
    const struct {
        int h, m, s, ms;
        uint32_t stamp, add;
        int eh, em, es, ems;
        uint32_t estamp;
        const char* what;
    } cases[] = {
        {23, 59, 59, 950, 1000, 100, 0, 0, 0, 50, 1100, "across midnight"},
        {10, 20, 30, 400, 4294967290u, 20, 10, 20, 30, 420, 14, "across the 32-bit wrap"},
        {10, 59, 30, 999, 0, 3600000u + 60000u + 29001u, 12, 1, 0, 0, 3689001u, "an hour, a minute and more"},
        {22, 0, 0, 0, 0, 4294967295u, 15, 2, 47, 295, 4294967295u, "the largest step: 1193 hours and more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GPS_Data from = fix(c.stamp, 11, 47);
        from.hour = c.h, from.minute = c.m, from.second = c.s, from.millisecond = c.ms;
        from.day = 31, from.month = 12, from.year = 26;
        GPS_Data to = fix(7, 1, 2);
        extrapolateTime(to, from, c.add);
        EXPECT_EQ(to.timeStamp, c.estamp);
        EXPECT_EQ(to.hour, c.eh);
        EXPECT_EQ(to.minute, c.em);
        EXPECT_EQ(to.second, c.es);
        EXPECT_EQ(to.millisecond, c.ems);
        EXPECT_EQ(to.day, GPS_Data().day) << "the date is not advanced, nor copied";
        EXPECT_EQ(to.longitude, 1.0) << "nothing else changes";
    }
}
