// The one check per kind of value of the links: each kind's edges (or a
// hair inside, where the unit conversion rounds them) hold; a step beyond,
// NaN and the infinities do not. A record names its first value beyond; a
// fix loses the availability of each such field only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/RecordBounds.h"
#include "sensors/VerticalSpeed_Data.h"
#include "util/matrix.h"

namespace rb = record_bounds;

TEST(RecordBounds, EachKindsEdgesHoldAndWhatLiesBeyondDoesNot) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
    const struct {
        const char* name;
        std::function<bool(double)> holds;
        double low, high, beyondLow, beyondHigh;
    } kinds[] = {
        {"altitude (m)", rb::altitudeMetres, -609.59, 38099.99, -609.61, 38100.01},
        {"vertical speed (m/s)", rb::verticalSpeedMps, -165.48, 165.48, -165.49, 165.49},
        {"airspeed (kt)", rb::airspeedKnots, -20.0, 1000.0, -20.01, 1000.01},
        {"ground speed (kt)", rb::groundSpeedKnots, 0.0, 2000.0, -5.0, 2000.01},
        {"heading", rb::headingDegrees, -180.0, 360.0, -180.01, 360.01},
        {"turn rate", rb::turnRateDps, -720.0, 720.0, -720.01, 720.01},
        {"acceleration", rb::accelerationMps2, -196.19, 196.19, -196.21, 196.21},
        {"latitude", rb::latitudeDegrees, -90.0, 90.0, -90.0001, 91.0},
        {"longitude", rb::longitudeDegrees, -180.0, 360.0, -180.0001, 540.0},
        {"pressure (hPa)", rb::pressureHpa, 0.0, 1200.0, -0.5, 1200.5},
        {"temperature", rb::temperatureC, -100.0, 100.0, -100.5, 100.5},
        {"rotation entry", rb::rotationEntry, -1.0, 1.0, -1.001, 1.001},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(k.holds(k.low));
        EXPECT_TRUE(k.holds(k.high));
        EXPECT_TRUE(k.holds((k.low + k.high) / 2));
        for (double v : {k.beyondLow, k.beyondHigh, nan, inf, -inf, 1e308, -1e308}) EXPECT_FALSE(k.holds(v)) << v;
    }
    // The records' own mark of nothing measured passes.
    EXPECT_TRUE(rb::pressureHpa(-300.0));
    EXPECT_TRUE(rb::temperatureC(-300.0));
}

TEST(RecordBounds, ARecordNamesItsFirstValueBeyondBounds) {
    VerticalSpeed_Data climb(1e308, 5);
    EXPECT_EQ(rb::refusedValue(climb), "vertical speed 1e+308");
    climb.value = -3.0;
    EXPECT_EQ(rb::refusedValue(climb), "");
    Acceleration_Data load(0.0, -INFINITY, 0.0);
    EXPECT_EQ(rb::refusedValue(load), "acceleration -inf");
    Attitude_Data attitude(createRollMatrix(0.3));
    EXPECT_EQ(rb::refusedValue(attitude), "");
    attitude.matrix.m[4] = std::nan("");
    EXPECT_EQ(rb::refusedValue(attitude), "attitude entry nan");
    Pressure_Data nothing;
    EXPECT_EQ(rb::refusedValue(nothing), "") << "-300, nothing measured yet";
    EXPECT_EQ(rb::refusedAttitude(0.1, -0.2, 90.0), "");
    EXPECT_NE(rb::refusedAttitude(0.1, std::nan(""), 90.0), "");
    EXPECT_NE(rb::refusedAttitude(2.0, 0.0, 90.0), "") << "a pitch beyond a quarter turn";
}

TEST(RecordBounds, AFixLosesOnlyTheFieldsBeyondBounds) {
    GPS_Data fix;
    fix.latitude = 47.0;
    fix.longitude = 11.0;
    fix.altitude = 1e308;
    fix.groundSpeed = -5.0;
    fix.groundTrack = 90.0;
    fix.positionAvailable = fix.altitudeAvailable = fix.speedAvailable = fix.groundTrackAvailable = 1;
    EXPECT_EQ(rb::refusedValue(fix), "altitude 1e+308") << "the record is judged without being changed";
    EXPECT_EQ(fix.altitudeAvailable, 1);
    EXPECT_EQ(rb::limitFix(fix), "altitude 1e+308");
    EXPECT_EQ(fix.positionAvailable, 1);
    EXPECT_EQ(fix.altitudeAvailable, 0);
    EXPECT_EQ(fix.speedAvailable, 0);
    EXPECT_EQ(fix.groundTrackAvailable, 1);
    // Fields not available are not judged: a fresh fix holds.
    EXPECT_EQ(rb::refusedValue(GPS_Data()), "");
}
