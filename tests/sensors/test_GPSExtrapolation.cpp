// The extrapolation of one receiver's fixes between fixes, on a clock the
// test steps: the quality counter, straight and accelerating motion with the
// fading acceleration, the records' time stamps, the date line, and a first
// fix long after construction.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sensors/Altitude_Data.h"
#include "sensors/GPSExtrapolation.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Position_Data.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {
constexpr double kTau = GPSExtrapolation::kFadeSecs;

GPS_Data goodFix(double lon, double lat, double alt, double knots, double track) {
    GPS_Data d;
    d.longitude = lon;
    d.latitude = lat;
    d.altitude = alt;
    d.groundSpeed = knots;
    d.groundTrack = track;
    d.pdop = 1.5;
    d.fixQuality = 1;
    d.satellites = 9;
    d.status = 1;
    d.altitudeAvailable = d.positionAvailable = d.groundTrackAvailable = d.speedAvailable = 1;
    return d;
}

struct Receiver {
    double now = 0.0;
    GPSExtrapolation extrapolation{[this] { return now; },
                                   [this] { return static_cast<uint32_t>(std::floor(now * 1000.0)); }};
    // Fixes at 1 Hz from `from`, moving east (track 90) at `knots` plus
    // `gainKnots` more each second, from longitude `lon` on latitude `lat`.
    void fly(double from, int count, double lon, double lat, double knots, double gainKnots = 0.0,
             double alt = 1000.0) {
        double east = 0.0;
        for (int i = 0; i < count; ++i) {
            now = from + i;
            const double speed = knots + gainKnots * i;
            GPS_Data fix = goodFix(Vector3df642ChartPosition({lon, lat}, {east, 0, 0}).longitude, lat, alt, speed, 90.0);
            fix.longitude = Angle0to360(fix.longitude + 180.0) - 180.0;
            EXPECT_FALSE(extrapolation.update(true, &fix, nullptr, nullptr, nullptr));
            east += speed * kMetresPerSecondPerKnot + 0.5 * gainKnots * kMetresPerSecondPerKnot;
            lastLon = fix.longitude;
        }
    }
    double lastLon = 0.0;
};

// Metres east of `from` along the latitude.
double eastOf(double fromLon, double lat, double lon) {
    return ChartPosition2Vector3df64({fromLon, lat}, {lon, lat}, 0.0, 10000.0).X;
}
} // namespace

TEST(GPSExtrapolation, QualityCounterNeedsThreeGoodFixesInARow) {
    const struct {
        std::function<void(GPS_Data&)> change;
        bool good;
        const char* what;
    } cases[] = {
        {[](GPS_Data&) {}, true, "good"},
        {[](GPS_Data& d) { d.pdop = 5.0; }, false, "PDOP 5"},
        {[](GPS_Data& d) { d.fixQuality = 0; }, false, "no fix"},
        {[](GPS_Data& d) { d.satellites = 3; }, false, "3 satellites"},
        {[](GPS_Data& d) { d.status = 0; }, false, "data marked invalid"},
        {[](GPS_Data& d) { d.altitudeAvailable = 0; }, false, "no altitude"},
        {[](GPS_Data& d) { d.positionAvailable = 0; }, false, "no position"},
        {[](GPS_Data& d) { d.groundTrackAvailable = 0, d.groundSpeed = 5.0; }, false, "no track at 5 knots"},
        {[](GPS_Data& d) { d.groundTrackAvailable = 0, d.groundSpeed = 5.1; }, true, "no track above 5 knots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver r;
        r.fly(10.0, 3, 11.0, 47.0, 100.0);
        EXPECT_EQ(r.extrapolation.getFixQualityCount(), 3);
        GPS_Data fix = goodFix(r.lastLon + 0.0007, 47.0, 1000.0, 100.0, 90.0);
        c.change(fix);
        r.now = 13.0;
        r.extrapolation.update(true, &fix, nullptr, nullptr, nullptr);
        EXPECT_EQ(r.extrapolation.getFixQualityCount(), c.good ? 3 : 0);
        r.now = 13.5;
        GPS_Data out = goodFix(0, 0, 0, 0, 0);
        EXPECT_EQ(r.extrapolation.update(false, &out, nullptr, nullptr, nullptr), c.good);
    }
    // Before the third good fix nothing is written.
    Receiver r;
    r.fly(10.0, 2, 11.0, 47.0, 100.0);
    EXPECT_EQ(r.extrapolation.getFixQualityCount(), 2);
    r.now = 11.5;
    GPS_Data out = goodFix(1, 2, 3, 4, 5);
    out.timeStamp = 77;
    Position_Data position(8, 9, 66);
    EXPECT_FALSE(r.extrapolation.update(false, &out, &position, nullptr, nullptr));
    EXPECT_EQ(out.longitude, 1.0);
    EXPECT_EQ(out.timeStamp, 77u);
    EXPECT_EQ(position.timeStamp, 66u);
}

TEST(GPSExtrapolation, StraightMotionAtTheSmoothedVelocityWithTheRecordsStamped) {
    Receiver r;
    r.fly(10.0, 5, 11.0, 47.0, 100.0);
    const double v = 100.0 * kMetresPerSecondPerKnot;
    for (double dt : {0.0, 0.25, 0.5, 0.99}) {
        SCOPED_TRACE(dt);
        r.now = 14.0 + dt;
        GPS_Data gps = goodFix(0, 0, 0, 42.0, 33.0);
        gps.satellites = 11;
        Position_Data position;
        GroundSpeed_Data speed;
        Altitude_Data altitude;
        ASSERT_TRUE(r.extrapolation.update(false, &gps, &position, &speed, &altitude));
        EXPECT_NEAR(eastOf(r.lastLon, 47.0, gps.longitude), v * dt, 1e-3);
        EXPECT_NEAR(gps.latitude, 47.0, 1e-9);
        EXPECT_NEAR(gps.altitude, 1000.0, 1e-9);
        EXPECT_EQ(position.longitude, gps.longitude);
        EXPECT_EQ(position.latitude, gps.latitude);
        EXPECT_NEAR(speed.value, 100.0, 1e-6);
        EXPECT_EQ(altitude.value, gps.altitude);
        const uint32_t ms = static_cast<uint32_t>(std::floor(r.now * 1000.0));
        EXPECT_EQ(gps.timeStamp, ms);
        EXPECT_EQ(position.timeStamp, ms);
        EXPECT_EQ(speed.timeStamp, ms);
        EXPECT_EQ(altitude.timeStamp, ms);
        EXPECT_EQ(gps.groundSpeed, 42.0) << "the other fields stay";
        EXPECT_EQ(gps.groundTrack, 33.0);
        EXPECT_EQ(gps.satellites, 11);
    }
}

TEST(GPSExtrapolation, AccelerationFadesWithItsTimeConstant) {
    Receiver r;
    const double gainKnots = 4.0; // about 2 m/s²
    r.fly(10.0, 10, 11.0, 47.0, 80.0, gainKnots);
    const double a = gainKnots * kMetresPerSecondPerKnot;
    r.now = 19.0;
    GPS_Data gps;
    GroundSpeed_Data speed0, speed;
    ASSERT_TRUE(r.extrapolation.update(false, &gps, nullptr, &speed0, nullptr));
    const double v = speed0.value * kMetresPerSecondPerKnot; // the smoothed speed
    EXPECT_NEAR(eastOf(r.lastLon, 47.0, gps.longitude), 0.0, 1e-6);
    for (double dt : {0.5, 1.0, 5.0, 60.0}) {
        SCOPED_TRACE(dt);
        r.now = 19.0 + dt;
        ASSERT_TRUE(r.extrapolation.update(false, &gps, nullptr, &speed, nullptr));
        const double k = std::exp(-dt / kTau);
        EXPECT_NEAR(eastOf(r.lastLon, 47.0, gps.longitude), (v + kTau * a) * dt - kTau * kTau * a * (1.0 - k),
                    1e-6 * dt * v + 1e-3);
        EXPECT_NEAR(speed.value * kMetresPerSecondPerKnot, v + kTau * a * (1.0 - k), 1e-4);
    }
    // Long after the fix the speed gain levels off at a·τ.
    EXPECT_NEAR(speed.value * kMetresPerSecondPerKnot - v, a * kTau, 1e-3 * a * kTau);
}

TEST(GPSExtrapolation, LongitudesStayInTheFixesRangeAcrossTheDateLineAndWestOfGreenwich) {
    // At the equator 100 m are 100 / 111194.94 degrees of longitude; the
    // fixes are 100 m apart, the last one 200 m east of the first.
    const double step = 100.0 / 111194.940345393;
    const struct {
        double lon, dt;
        double expectedLon;
        const char* what;
    } cases[] = {
        {-0.5, 0.5, -0.5 + 2.5 * step, "west of Greenwich"},
        {180.0 - 2.2 * step, 2.0, -180.0 + 1.8 * step, "across the date line eastward"},
        {-179.9995, 0.5, -179.9995 + 2.5 * step, "just east of the date line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver r;
        const double knots = 100.0 / kMetresPerSecondPerKnot;
        r.fly(10.0, 3, c.lon, 0.0, knots);
        r.now = 12.0 + c.dt;
        GPS_Data gps;
        ASSERT_TRUE(r.extrapolation.update(false, &gps, nullptr, nullptr, nullptr));
        EXPECT_GE(gps.longitude, -180.0);
        EXPECT_LT(gps.longitude, 180.0);
        EXPECT_NEAR(gps.longitude, c.expectedLon, 1e-9);
        EXPECT_NEAR(eastOf(r.lastLon, 0.0, gps.longitude), 100.0 * c.dt, 1e-3);
    }
}

TEST(GPSExtrapolation, TheEmptyHistoryBeforeTheFirstFixMakesNoClimb) {
    // Made when the link opens, the first fix a moment later.
    Receiver r;
    r.now = 99.9;
    GPSExtrapolation early([&r] { return r.now; }, [&r] { return static_cast<uint32_t>(r.now * 1000.0); });
    r.extrapolation = std::move(early);
    r.fly(100.0, 3, 11.0, 47.0, 100.0, 0.0, 1500.0);
    r.now = 102.5;
    GPS_Data gps;
    Altitude_Data altitude;
    ASSERT_TRUE(r.extrapolation.update(false, &gps, nullptr, nullptr, &altitude));
    EXPECT_NEAR(altitude.value, 1500.0, 0.01) << "level flight stays level";
}
