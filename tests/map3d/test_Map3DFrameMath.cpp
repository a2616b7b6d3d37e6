// The 3D view's frame arithmetic at its edges, without a driver: the eye over
// the ground, the chase camera behind the model at any heading, the chart area
// up to the poles, the warning tint of mixed levels and the model colours it
// gives, the terrain's warning gate by ground speed, the traffic cut-off and
// its relative altitude label, the ladder's length, the deviation bars, the
// zoom steps, the buttons' idle time across the clock's wrap, and the
// projection that draws the wide terrain on the far plane.
#include "map3d/Map3DFrameMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

using namespace map3d;

TEST(Map3DFrameMath, TheEyeStaysTwoMetresOverTheGroundUnlessTheReadingIsFarBelowIt) {
    const double ground = 600.0;
    struct Case {
        double altitude, eye;
        const char* what;
    } cases[] = {
        {1000.0, 1000.0, "well above: as read"},
        {602.0, 602.0, "exactly at the clearance"},
        {601.0, 602.0, "1 m under the clearance is lifted"},
        {599.0, 602.0, "below the ground is lifted"},
        {582.1, 602.0, "19.9 m under the clearance is still lifted"},
        {582.0, 582.0, "exactly 20 m under it is taken as read"},
        {100.0, 100.0, "far under the ground: a wrong reading, shown as it is"},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(eyeHeight(c.altitude, ground), c.eye) << c.what;
}

TEST(Map3DFrameMath, TheChaseCameraStaysBehindTheModelAtEveryHeading) {
    const double d = 40.0;
    struct Case {
        double azimuth, elevation, heading;
        irr::core::vector3df offset;
        const char* what;
    } cases[] = {
        {0, 0, 0, {0, 0, -40}, "north: south of the model"},
        {0, 0, 90, {-40, 0, 0}, "east: west of it"},
        {0, 0, 180, {0, 0, 40}, "south: north of it"},
        {0, 0, 270, {40, 0, 0}, "west: east of it"},
        {0, 90, 0, {0, 40, 0}, "straight above"},
        {90, 0, 0, {-40, 0, 0}, "turned a quarter round to the left side"},
    };
    for (const Case& c : cases) {
        const irr::core::vector3df o = chaseOffset(c.azimuth, c.elevation, d, c.heading);
        EXPECT_NEAR(o.X, c.offset.X, 1e-3) << c.what;
        EXPECT_NEAR(o.Y, c.offset.Y, 1e-3) << c.what;
        EXPECT_NEAR(o.Z, c.offset.Z, 1e-3) << c.what;
    }
}

TEST(Map3DFrameMath, TheAreaSpansTwiceTheRangeAndStaysFiniteAtThePoles) {
    const double range = 25000.0, latSpan = 2 * range / kMetresPerDegree;
    struct Case {
        double latitude, lonSpan;
    } cases[] = {
        {0.0, latSpan},
        {60.0, latSpan / std::cos(60.0 * 0.017453292519943295)},
        {89.9, latSpan / std::cos(89.9 * 0.017453292522222223)}, // the last latitude with its own cosine
        {89.95, latSpan / kPolarCosine},
        {-89.95, latSpan / kPolarCosine},
        {90.0, latSpan / kPolarCosine},
    };
    for (const Case& c : cases) {
        const VisibleArea a = visibleArea(ChartPosition{10.0, c.latitude}, range);
        EXPECT_NEAR(a.latSpan, latSpan, 1e-12) << c.latitude;
        EXPECT_NEAR(a.lonSpan, c.lonSpan, c.lonSpan * 1e-9) << c.latitude;
        EXPECT_TRUE(std::isfinite(a.west) && std::isfinite(a.east)) << c.latitude;
        EXPECT_NEAR(a.north - a.south, latSpan, 1e-9) << "not folded at " << c.latitude;
    }
    // Across the date line west and east fold into [-180, 180].
    const VisibleArea seam = visibleArea(ChartPosition{179.9, 0.0}, range);
    EXPECT_NEAR(seam.west, 179.9 - latSpan / 2, 1e-9);
    EXPECT_NEAR(seam.east, 179.9 + latSpan / 2 - 360.0, 1e-9);
}

TEST(Map3DFrameMath, TheWorstReadingChoosesTheTintAndTheModelColours) {
    struct Case {
        int position, heading, altitude, attitude;
        Tint tint;
    } cases[] = {
        {0, 0, 0, 0, Tint::Normal}, {1, 0, 0, 0, Tint::Amber}, {0, 0, 0, 1, Tint::Amber},
        {0, 2, 1, 0, Tint::Red},    {1, 1, 2, 1, Tint::Red},   {0, 0, 0, 2, Tint::Red},
        {2, 0, 0, 0, Tint::Red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tintOf(c.position, c.heading, c.altitude, c.attitude), c.tint)
            << c.position << c.heading << c.altitude << c.attitude;

    using irr::video::SColor;
    EXPECT_EQ(modelColor(Tint::Red, true), SColor(0xfffe0000));
    EXPECT_EQ(modelColor(Tint::Amber, true), SColor(0xffffff00));
    EXPECT_EQ(modelColor(Tint::Normal, false), SColor(0xff808080));
    EXPECT_EQ(modelColor(Tint::Red, false), SColor(0xff800000));
    // Each tint's colour takes the next tint again (a model turns back from red
    // to normal); another colour of the model (its windows) keeps its own.
    for (bool shader : {true, false}) {
        for (Tint t : {Tint::Normal, Tint::Amber, Tint::Red}) EXPECT_TRUE(takesTint(modelColor(t, shader), shader));
        EXPECT_TRUE(takesTint(SColor(0x00ffffff), shader)) << "the alpha byte is not compared";
        EXPECT_FALSE(takesTint(SColor(0xff2040a0), shader));
    }
}

TEST(Map3DFrameMath, TheTerrainWarnsUnlessTheGroundSpeedIsKnownAndSlow) {
    EXPECT_TRUE(terrainWarningColours(std::nullopt)) << "no ground speed record";
    EXPECT_TRUE(terrainWarningColours(15.01));
    EXPECT_FALSE(terrainWarningColours(15.0)) << "exactly 15 knots: taxiing";
    EXPECT_FALSE(terrainWarningColours(0.0));
}

TEST(Map3DFrameMath, TrafficIsCutOffBeyondTwentyFiveMilesAndLabelledInTens) {
    EXPECT_TRUE(trafficInRange(46300.0));
    EXPECT_FALSE(trafficInRange(46300.1));
    const double feet = 3.280839895013123;
    struct Case {
        double target, own, unitsPerMetre;
        int relative;
        const wchar_t* text;
    } cases[] = {
        {1000.0, 1000.0, feet, 0, L"+0"},
        {1100.0, 1000.0, feet, 330, L"+330"},   // 328 ft
        {900.0, 1000.0, feet, -330, L"-330"},
        {1001.524, 1000.0, feet, 10, L"+10"},   // 5 ft: half way rounds away from zero
        {998.476, 1000.0, feet, -10, L"-10"},
        {1004.0, 1000.0, 1.0, 0, L"+0"},        // metres
        {996.0, 1000.0, 1.0, 0, L"+0"},         // -0.4 tens round to nought
    };
    for (const Case& c : cases) {
        const int r = relativeAltitude(c.target, c.own, c.unitsPerMetre);
        EXPECT_EQ(r, c.relative) << c.target;
        EXPECT_EQ(relativeAltitudeText(r), c.text) << c.target;
    }
    // Unknown speeds give a level model; a climb pitches the nose up (negative about x).
    EXPECT_EQ(trafficPitch(-100000, 100), 0.0);
    EXPECT_EQ(trafficPitch(500, -100000), 0.0);
    EXPECT_LT(trafficPitch(1000, 100), 0.0);
    EXPECT_NEAR(trafficPitch(0, 100), 0.0, 1e-12);
}

TEST(Map3DFrameMath, TheMarkingsFitThePanelBetweenItsTapes) {
    // A wide panel: 32 % of the screen height; a narrow one: 90 % of the room between the tapes.
    EXPECT_FLOAT_EQ(ladderLength(720, 1280, 1.0 / 7.0), 0.32f * 720);
    EXPECT_NEAR(ladderLength(720, 300, 1.0 / 7.0), 0.9 * (300 - 4.0 / 7.0 * 300), 1e-3);

    const double span = 200.0, half = 160.0;
    EXPECT_FALSE(deviationOffset(0.0, 0.0, span, half)) << "no signal, no bar";
    EXPECT_FALSE(deviationOffset(0.000004, 0.000005, span, half));
    // The 90 Hz amplitude weighs 0.806 of the 150 Hz one: equal weight is centred.
    EXPECT_NEAR(*deviationOffset(1.0 / 0.8064516129032259, 1.0, span, half), 0.0, 1e-4);
    EXPECT_NEAR(*deviationOffset(1.0, 0.0, span, half), span / 2, 1e-4) << "full 90 Hz: full scale";
    EXPECT_NEAR(*deviationOffset(0.0, 1.0, span, half), -span / 2, 1e-4) << "full 150 Hz: full scale the other way";
    EXPECT_FLOAT_EQ(*deviationOffset(1.0, 0.0, span, 50.0), 50.0f) << "never past the panel's half";
}

TEST(Map3DFrameMath, ZoomStepsNarrowTheViewByTenDegrees) {
    const double degrees = 57.29577950560105;
    for (int step = 1; step <= 6; ++step) EXPECT_NEAR(zoomFieldOfView(step) * degrees, 70 - 10 * step, 1e-4);
    EXPECT_NEAR(kCockpitFieldOfView * degrees, 70.0, 1e-4);
}

TEST(Map3DFrameMath, TheButtonsIdleAfterThreeSecondsAcrossTheClockWrap) {
    EXPECT_FALSE(buttonsIdle(13000, 10000)) << "exactly 3000 ms";
    EXPECT_TRUE(buttonsIdle(13001, 10000));
    EXPECT_FALSE(buttonsIdle(1000, 0xffffffffu - 1000)) << "2001 ms across the wrap";
    EXPECT_TRUE(buttonsIdle(2500, 0xffffffffu - 1000));
}

// The far-plane projection keeps every point where it shows and puts its depth
// at 1 (the far end of the depth range), near and far, off the axis and beyond
// the far plane; a point behind the eye stays behind it (w < 0: clipped away).
TEST(Map3DFrameMath, TheFarPlaneProjectionKeepsThePictureAndPutsEveryDepthAtOne) {
    irr::core::matrix4 projection;
    projection.buildProjectionMatrixPerspectiveFovLH(1.22173f, 16.0f / 9.0f, 1.0f, 20000.0f);
    const irr::core::matrix4 far = onFarPlane(projection);
    auto clip = [](const irr::core::matrix4& m, const irr::core::vector3df& v) {
        std::array<float, 4> out{v.X, v.Y, v.Z, 1.0f};
        m.multiplyWith1x4Matrix(out.data()); // as the driver's column-major matrix times the point
        return out;
    };
    struct Case {
        irr::core::vector3df at;
        const char* what;
    } const cases[] = {
        {{0, 0, 1.5f}, "just past the near plane"},
        {{10, -3, 250}, "near, off the axis"},
        {{-4000, 900, 15000}, "far, up and to the left"},
        {{0, -1500, 19999}, "at the far plane"},
        {{30000, -2000, 200000}, "ten times beyond the far plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plain = clip(projection, c.at), onFar = clip(far, c.at);
        ASSERT_GT(onFar[3], 0.0f);
        EXPECT_EQ(onFar[2], onFar[3]) << "depth exactly at the far end, inside the clip volume";
        EXPECT_FLOAT_EQ(onFar[0] / onFar[3], plain[0] / plain[3]) << "the same column";
        EXPECT_FLOAT_EQ(onFar[1] / onFar[3], plain[1] / plain[3]) << "the same row";
    }
    EXPECT_LT(clip(far, {0, 0, -50})[3], 0.0f) << "behind the eye";
}
