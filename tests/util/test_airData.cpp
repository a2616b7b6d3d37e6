#include "util/airData.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_airData {

using irr::core::vector3d;

namespace {

const double RAD = 57.29577950560105;

// ---- Standard atmosphere ---------------------------------------------------

TEST(AirDataAtmosphere, PressureMatchesStandardAtmosphere) {
    // Reference: the ICAO standard atmosphere's troposphere, p = 1013.25 hPa ·
    // (1 − 0.0065 K/m · h / 288.15 K)^5.25588. The short formula stays within 0.1 hPa.
    const struct {
        double altitude, pressure;
    } isa[] = {{0, 1013.25},     {500, 954.609},  {1000, 898.748}, {2000, 794.955},
               {3000, 701.090},  {5000, 540.205}, {8000, 356.004}, {11000, 226.326}};
    for (const auto& r : isa) {
        SCOPED_TRACE(r.altitude);
        EXPECT_NEAR(calcPressureFromAltitude(r.altitude, 1013.25), r.pressure, 0.1);
        // 0.1 hPa is about 1 m low down and 3 m at 11 km.
        EXPECT_NEAR(calcAltitudeFromPressure(r.pressure, 1013.25), r.altitude, 4.0);
        // The two formulas invert each other exactly.
        EXPECT_NEAR(calcAltitudeFromPressure(calcPressureFromAltitude(r.altitude, 1013.25), 1013.25), r.altitude,
                    1e-6);
    }
    EXPECT_EQ(calcAltitudeFromPressure(990.0, 990.0), 0.0);
    EXPECT_EQ(calcPressureFromAltitude(0.0, 1001.0), 1001.0);
    // Against a lower reference the same pressure lies higher up.
    EXPECT_LT(calcAltitudeFromPressure(900.0, 1000.0), calcAltitudeFromPressure(900.0, 1020.0));
}

TEST(AirDataAtmosphere, QnhCorrection) {
    for (double hp : {-300.0, 0.0, 1500.0, 4000.0}) {
        SCOPED_TRACE(hp);
        EXPECT_NEAR(convertPressureAltitude2MSL(hp, 1013.25), hp, 1e-6);
    }
    // Near sea level 1 hPa is about 8.3 m (27 ft).
    EXPECT_NEAR(convertPressureAltitude2MSL(0.0, 1023.25), 83.0, 1.5);
    EXPECT_NEAR(convertPressureAltitude2MSL(0.0, 1003.25), -83.0, 1.5);
    EXPECT_GT(convertPressureAltitude2MSL(2000.0, 1020.0), 2000.0);
    EXPECT_LT(convertPressureAltitude2MSL(2000.0, 1000.0), 2000.0);
}

TEST(AirDataAtmosphere, SeaLevelPressure) {
    EXPECT_EQ(calcSeaLevelPressure(0.0, 987.6), 987.6);
    // Inverse of the pressure at an altitude for any sea-level pressure.
    for (double qnh : {980.0, 1013.25, 1040.0}) {
        for (double h : {-200.0, 300.0, 2500.0}) {
            EXPECT_NEAR(calcSeaLevelPressure(h, calcPressureFromAltitude(h, qnh)), qnh, 1e-9) << qnh << " " << h;
        }
    }
}

// ---- Airspeeds ---------------------------------------------------------------

TEST(AirDataSpeed, IndicatedAirspeed) {
    EXPECT_EQ(calcIndicatedAirspeed(1000.0, 1000.0), 0.0);
    EXPECT_NEAR(calcIndicatedAirspeed(1001.0, 1000.0), 12.778, 0.001);
    // q = ½ ρ v²: 100 kt (51.4444 m/s) at sea-level density.
    const double v = 51.4444;
    EXPECT_NEAR(calcIndicatedAirspeed(900.0 + 0.5 * 1.225 * v * v / 100.0, 900.0), v, 1e-9);
}

TEST(AirDataSpeed, TrueAirspeed) {
    // Sea level, 15 °C: density 1.2250 kg/m³, so TAS equals IAS.
    EXPECT_NEAR(calcTrueAirspeedFromIndicated(50.0, 1013.25, 15.0), 50.0, 0.01);
    // 5000 m standard (540.2 hPa, -17.5 °C): density 0.7364 kg/m³.
    EXPECT_NEAR(calcTrueAirspeedFromIndicated(50.0, 540.205, -17.5), 50.0 * std::sqrt(1.225 / 0.7364), 0.02);
    // Warmer air is thinner.
    EXPECT_GT(calcTrueAirspeedFromIndicated(50.0, 900.0, 30.0), calcTrueAirspeedFromIndicated(50.0, 900.0, 0.0));

    // The pressure form agrees with IAS followed by the density correction.
    const struct {
        double pt, ps, t;
    } cases[] = {{1013.25, 1013.25, 15}, {1020, 1013.25, 15}, {560, 540.205, -17.5}, {800, 795, 35}};
    for (const auto& c : cases) {
        EXPECT_NEAR(calcTrueAirspeedFromPressure(c.pt, c.ps, c.t),
                    calcTrueAirspeedFromIndicated(calcIndicatedAirspeed(c.pt, c.ps), c.ps, c.t), 1e-9)
            << c.pt << " " << c.ps << " " << c.t;
    }
}

// Sensor glitches (pitot below static, a dropped-out pressure, a broken
// temperature probe) must not reach the displays as NaN or infinity.
TEST(AirDataSpeed, OddMeasurementsGiveFiniteValues) {
    EXPECT_EQ(calcIndicatedAirspeed(999.0, 1000.0), 0.0);
    EXPECT_EQ(calcTrueAirspeedFromPressure(999.0, 1000.0, 15.0), 0.0);
    EXPECT_EQ(calcTrueAirspeedFromIndicated(40.0, 0.0, 15.0), 40.0);      // no density: uncorrected
    EXPECT_EQ(calcTrueAirspeedFromIndicated(40.0, 1000.0, -273.15), 40.0);
    EXPECT_EQ(calcTrueAirspeedFromPressure(1001.0, 1000.0, -300.0), calcIndicatedAirspeed(1001.0, 1000.0));
    EXPECT_EQ(calcAltitudeFromPressure(0.0, 1013.25), 44330.0);           // vacuum: the formula's ceiling
    EXPECT_EQ(calcAltitudeFromPressure(-5.0, 1013.25), 44330.0);
    EXPECT_EQ(calcPressureFromAltitude(50000.0, 1013.25), 0.0);
    EXPECT_EQ(calcSeaLevelPressure(44330.0, 100.0), 0.0);
    EXPECT_EQ(calcSeaLevelPressure(60000.0, 100.0), 0.0);
    // A reference pressure or QNH of 0 stands for the standard setting.
    EXPECT_EQ(calcAltitudeFromPressure(900.0, 0.0), calcAltitudeFromPressure(900.0, 1013.25));
    EXPECT_EQ(calcPressureFromAltitude(1000.0, -1.0), calcPressureFromAltitude(1000.0, 1013.25));
    EXPECT_NEAR(convertPressureAltitude2MSL(1000.0, 0.0), 1000.0, 1e-9);

    const double pressures[] = {-10.0, 0.0, 1e-9, 300.0, 1013.25, 1100.0};
    const double temperatures[] = {-300.0, -273.15, -60.0, 15.0, 55.0};
    const double altitudes[] = {-1000.0, 0.0, 44329.0, 44330.0, 1e6};
    for (double pt : pressures)
        for (double ps : pressures)
            for (double t : temperatures) {
                SCOPED_TRACE(testing::Message() << pt << " " << ps << " " << t);
                EXPECT_TRUE(std::isfinite(calcIndicatedAirspeed(pt, ps)));
                EXPECT_TRUE(std::isfinite(calcTrueAirspeedFromPressure(pt, ps, t)));
                EXPECT_TRUE(std::isfinite(calcTrueAirspeedFromIndicated(30.0, ps, t)));
                EXPECT_TRUE(std::isfinite(calcAltitudeFromPressure(pt, ps)));
            }
    for (double h : altitudes)
        for (double p : pressures) {
            SCOPED_TRACE(testing::Message() << h << " " << p);
            EXPECT_TRUE(std::isfinite(calcPressureFromAltitude(h, p)));
            EXPECT_TRUE(std::isfinite(convertPressureAltitude2MSL(h, p)));
            EXPECT_TRUE(std::isfinite(calcSeaLevelPressure(h, p)));
        }
}

// ---- Wind triangle -----------------------------------------------------------

TEST(AirDataWind, Triangle) {
    const struct {
        double heading, tas, track, gs, direction, speed;
    } cases[] = {
        {0, 100, 0, 80, 0, 20},             // headwind from the north
        {90, 100, 90, 120, 270, 20},        // tailwind from the west
        {123, 90, 123, 90, 0, 0},           // calm
        // 10 kt from the east pushes a northbound aircraft west.
        {0, 100, 360 - std::atan2(10.0, 100.0) * RAD, std::sqrt(100.0 * 100.0 + 10.0 * 10.0), 90, 10},
        {350, 100, 350, 70, 350, 30},
        {180, 100, 180, 100 + 25, 0, 25},   // from the north, behind a southbound aircraft
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " " << c.track);
        double direction = -1, speed = -1;
        calcWind(direction, speed, c.heading, c.tas, c.track, c.gs);
        // The degree constant is good to about 1e-10, hence the tolerances.
        EXPECT_NEAR(speed, c.speed, 1e-6);
        EXPECT_GE(direction, 0.0);
        EXPECT_LT(direction, 360.0);
        if (c.speed > 0) {
            EXPECT_NEAR(headingDiff(direction, c.direction), 0.0, 1e-6);
        }
    }
}

// ---- Attitude ----------------------------------------------------------------

vector3d<float> dir(double headingDeg, double elevationDeg) {
    const double h = headingDeg / RAD, e = elevationDeg / RAD;
    return vector3d<float>(static_cast<float>(std::cos(e) * std::sin(h)), static_cast<float>(std::sin(e)),
                           static_cast<float>(std::cos(e) * std::cos(h)));
}

TEST(AirDataAttitude, Pitch) {
    const vector3d<float> up(0, 1, 0), down(0, -1, 0);
    const struct {
        vector3d<float> forward, up;
        double pitch;
    } cases[] = {
        {{0, 0, 1}, up, 0},         {{0, 1, 0}, up, 90},         {{0, 1, 0}, down, 90},
        {dir(0, 30), up, 30},       {dir(0, 30), down, 150},     {dir(200, -20), up, -20},
        {{0, 5, 0}, up, 90},        {{0, -1, 0}, up, -90},       {{0, 0, 0}, up, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_NEAR(CalcIndicatedPitch(c.forward, c.up), c.pitch, 1e-4);
    }
    EXPECT_NEAR(Latitudinize(CalcIndicatedPitch(dir(0, 30), down)), 30.0, 1e-4);
}

TEST(AirDataAttitude, Roll) {
    const double s = std::sin(30.0 / RAD), co = std::cos(30.0 / RAD);
    const struct {
        vector3d<float> forward, up;
        double roll;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, 0},
        {{0, 0, 1}, {float(s), float(co), 0}, 30},      // right wing down
        {{0, 0, 1}, {float(-s), float(co), 0}, -30},
        {{0, 0, 1}, {1, 0, 0}, 90},
        {{0, 0, 1}, {0, -1, 0}, 180},                    // inverted
        {{0, 0, 1}, {float(s), float(-co), 0}, 150},
        {{1, 0, 0}, {0, float(co), float(-s)}, 30},      // eastbound, right wing (south) down
        {{0, 0, 3}, {0, 2, 0}, 0},                       // lengths do not matter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        EXPECT_NEAR(CalcIndicatedRoll(c.forward, c.up), c.roll, 1e-4);
    }
}

TEST(AirDataAttitude, Heading) {
    const vector3d<float> any(0, 1, 0);
    const struct {
        vector3d<float> forward;
        double heading;
    } cases[] = {
        {{0, 0, 1}, 0},    {{1, 0, 0}, 90},   {{0, 0, -1}, 180}, {{-1, 0, 0}, 270},
        {{0, 1, 0}, 90},   {dir(45, 60), 45}, {dir(315, -10), 315}, {{0, 0, 0}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_NEAR(CalcHeading(c.forward, any), c.heading, 1e-4);
    }
}

TEST(AirDataAttitude, Gauss) {
    EXPECT_EQ(gauss(0.0, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(gauss(3.0, 3.0), std::exp(-0.5));
    EXPECT_DOUBLE_EQ(gauss(-3.0, 3.0), std::exp(-0.5));
    EXPECT_DOUBLE_EQ(gauss(4.0, 2.0), std::exp(-2.0));
    // A zero width is a spike, not NaN.
    EXPECT_EQ(gauss(0.0, 0.0), 1.0);
    EXPECT_EQ(gauss(1.0, 0.0), 0.0);
}

}  // namespace

}  // namespace test_airData
