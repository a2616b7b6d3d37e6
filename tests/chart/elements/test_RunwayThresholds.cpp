#include <gtest/gtest.h>

#include <cmath>

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "util/mathUtils.h"

namespace {

const ChartPosition kReference{11.5, 48.0};

irr::core::vector3d<double> local(const ChartPosition& p) { return ChartPosition2Vector3df64(kReference, p, 0, 10000); }

ChartPosition at(double eastMetres, double northMetres) {
    return Vector3df642ChartPosition(kReference, {eastMetres, 0, northMetres});
}

Runway runway(int direction, int length, int width = 0, const char* name0 = "") {
    Runway r;
    r.direction = direction;
    r.length = length;
    r.width = width;
    r.name0 = name0;
    return r;
}

struct Airport {
    AirportElement element;
    Airport() { element.position = kReference; }
};

}  // namespace

TEST(RunwayThresholds, EstimatedEnds) {
    Airport a;
    const struct {
        const char* what;
        Runway runway;
        double x0, z0, x1, z1;
    } cases[] = {
        {"3000 ft east", runway(90, 3000), -457.2, 0, 457.2, 0},
        {"unknown length", runway(90, 0), -300, 0, 300, 0},
        {"negative length", runway(90, -5), -300, 0, 300, 0},
        {"at least 10 m", runway(0, 1), 0, -5, 0, 5},
        {"north", runway(360, 1000), 0, -152.4, 0, 152.4},
    };
    for (const auto& c : cases) {
        ChartPosition p0, p1;
        EXPECT_FALSE(selectThreshholdPosition(&a.element, &c.runway, true, p0));
        EXPECT_FALSE(selectThreshholdPosition(&a.element, &c.runway, false, p1));
        const auto v0 = local(p0), v1 = local(p1);
        EXPECT_NEAR(v0.X, c.x0, 0.05) << c.what;
        EXPECT_NEAR(v0.Z, c.z0, 0.05) << c.what;
        EXPECT_NEAR(v1.X, c.x1, 0.05) << c.what;
        EXPECT_NEAR(v1.Z, c.z1, 0.05) << c.what;
    }

    // One stored end: the other lies the length away along the direction,
    // wherever the airport is.
    Runway one = runway(90, 3000);
    one.threshold0 = at(2000, 1000);
    one.hasThreshold0 = true;
    ChartPosition p0, p1;
    EXPECT_TRUE(selectThreshholdPosition(&a.element, &one, true, p0));
    EXPECT_FALSE(selectThreshholdPosition(&a.element, &one, false, p1));
    EXPECT_NEAR(calcDistance2(p0, p1), 914.4, 0.05);
    EXPECT_NEAR(calcBearing2(p0, p1), 90, 0.01);
    Runway other = runway(90, 3000);
    other.threshold1 = at(-100, 0);
    other.hasThreshold1 = true;
    EXPECT_FALSE(selectThreshholdPosition(&a.element, &other, true, p0));
    EXPECT_NEAR(local(p0).X, -1014.4, 0.1);
}

TEST(RunwayThresholds, DirectionsAndElevations) {
    double direction = 0;
    Runway r = runway(350, 1000);
    EXPECT_FALSE(selectRunwayDirection(&r, true, direction));
    EXPECT_EQ(direction, 350);
    EXPECT_FALSE(selectRunwayDirection(&r, false, direction));
    EXPECT_EQ(direction, 170);
    r.threshold0 = at(0, 0);
    r.threshold1 = at(1000, 0);
    r.hasThreshold0 = r.hasThreshold1 = true;
    EXPECT_TRUE(selectRunwayDirection(&r, true, direction));
    EXPECT_NEAR(direction, 90, 0.01);
    EXPECT_TRUE(selectRunwayDirection(&r, false, direction));
    EXPECT_NEAR(direction, 270, 0.01);

    Airport a;
    int elevation = 0;
    EXPECT_FALSE(selectThreshholdElevation(&a.element, &r, true, elevation));
    EXPECT_EQ(elevation, -6000);
    a.element.elevation = 1487;
    r.elevation1 = 1500;
    r.hasElevation1 = true;
    EXPECT_FALSE(selectThreshholdElevation(&a.element, &r, true, elevation));
    EXPECT_EQ(elevation, 1487);
    EXPECT_TRUE(selectThreshholdElevation(&a.element, &r, false, elevation));
    EXPECT_EQ(elevation, 1500);
}

TEST(RunwayThresholds, ParallelRunwaysAreSetApart) {
    Airport a;
    const struct {
        const char* what;
        Runway runway;
        double z;  // sideways shift of both ends, north positive
    } cases[] = {
        {"09L moves left (north)", runway(90, 3000, 45, "09L"), 54.864},
        {"09R moves right (south)", runway(90, 3000, 45, "09R"), -54.864},
        {"cap above 75 ft", runway(90, 3000, 80, "09R"), -91.44},
        {"negative width", runway(90, 3000, -1, "09L"), 36.576},
        {"zero width", runway(90, 3000, 0, "09L"), 0},
        {"centre runway", runway(90, 3000, 45, "09C"), 0},
        {"no designator", runway(90, 3000, 45, ""), 0},
        {"lower-case letter", runway(90, 3000, 45, "09l"), 0},
        {"coinciding thresholds", runway(90, 3000, 45, "09L"), 0},
    };
    for (const auto& c : cases) {
        Runway r = c.runway;
        ChartPosition p0, p1;
        if (std::string(c.what) == "coinciding thresholds") {
            irr::core::vector3d<double> t0(5, 1, 5), t1(5, 2, 5);
            correctThreshholdPosition(&r, t0, t1);
            EXPECT_EQ(t0, irr::core::vector3d<double>(5, 1, 5));
            EXPECT_EQ(t1, irr::core::vector3d<double>(5, 2, 5));
            continue;
        }
        selectAndCorrectThresholdPositions(&a.element, &r, p0, p1);
        EXPECT_NEAR(local(p0).Z, c.z, 0.01) << c.what;
        EXPECT_NEAR(local(p1).Z, c.z, 0.01) << c.what;
        EXPECT_NEAR(local(p0).X, -457.2, 0.01) << c.what;
    }
    // A stored end: nothing is shifted.
    Runway stored = runway(90, 3000, 45, "09L");
    stored.threshold0 = at(-457.2, 0);
    stored.hasThreshold0 = true;
    ChartPosition p0, p1;
    selectAndCorrectThresholdPositions(&a.element, &stored, p0, p1);
    EXPECT_NEAR(local(p1).Z, 0, 0.01);
    // The y components stay.
    Runway l = runway(0, 1000, 45, "36L");
    irr::core::vector3d<double> t0(0, 100, -150), t1(0, 120, 150);
    correctThreshholdPosition(&l, t0, t1);
    EXPECT_NEAR(t0.X, -54.864, 1e-9);
    EXPECT_EQ(t0.Y, 100);
    EXPECT_EQ(t1.Y, 120);
}

TEST(RunwayThresholds, Designators) {
    const struct {
        float direction;
        const char* label;
    } labels[] = {{90, "09"}, {4, "36"}, {5, "01"}, {355, "36"}, {270, "27"}, {0, "36"}, {360, "36"}, {-90, "27"},
                  {184.9f, "18"}, {185, "19"}, {725, "01"}, {NAN, "36"}, {INFINITY, "36"}};
    for (const auto& l : labels) EXPECT_EQ(dir2Label(l.direction), l.label) << l.direction;
    const struct {
        int direction;
        const char* label;
    } dirs[] = {{0, "00"}, {90, "09"}, {355, "36"}, {360, "36"}, {4, "00"}, {5, "01"}, {271, "27"}};
    for (const auto& d : dirs) EXPECT_EQ(RunwayDir(d.direction), d.label) << d.direction;

    Runway r = runway(271, 1000);
    EXPECT_EQ(runwayDesignator(r, true), "27");
    EXPECT_EQ(runwayDesignator(r, false), "09");
    r.name1 = "09R";
    EXPECT_EQ(runwayDesignator(r, false), "09R");
}

TEST(RunwayThresholds, LowAccuracyMarking) {
    const struct {
        const char* what;
        double metresApart;
        int length;
        bool stored;
        int accuracy;
    } cases[] = {
        {"2000 m for 3000 ft", 2000, 3000, true, 1},
        {"950 m for 3000 ft", 950, 3000, true, 3},
        {"half the length off", 457.0, 3000, true, 1},
        {"1000 m off a long runway", 3990, 16404, true, 1},
        {"just under 1000 m off", 4010, 16404, true, 3},
        {"unknown length", 2000, 0, true, 3},
        {"thresholds not stored", 2000, 3000, false, 3},
    };
    for (const auto& c : cases) {
        Runway r = runway(90, c.length);
        r.accuracy = 3;
        r.threshold0 = at(0, 0);
        r.threshold1 = at(c.metresApart, 0);
        r.hasThreshold0 = true;
        r.hasThreshold1 = c.stored;
        checkPosLengthAccuracy(r);
        EXPECT_EQ(r.accuracy, c.accuracy) << c.what;
    }
}
