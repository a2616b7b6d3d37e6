#include <gtest/gtest.h>

#include <cmath>

#include "chart/elements/AirportElement.h"
#include "util/mathUtils.h"

namespace {

const ChartPosition kReference{-122.3, 47.45};

Runway runway(int32_t surface, int length, int direction = 90) {
    Runway r;
    r.surface = surface;
    r.length = length;
    r.direction = direction;
    return r;
}

// A runway without length whose two thresholds are stored at these local points.
Runway storedRunway(const irr::core::vector3d<double>& end0, const irr::core::vector3d<double>& end1) {
    Runway r = runway(0, 0);
    r.threshold0 = Vector3df642ChartPosition(kReference, end0);
    r.threshold1 = Vector3df642ChartPosition(kReference, end1);
    r.hasThreshold0 = r.hasThreshold1 = true;
    return r;
}

std::vector<int> drawnLengths(const AirportElement& a) {
    std::vector<int> lengths;
    const AirportSketch* s = a.getSketch();
    for (int i = 0; i < s->getRunwaySketchCount(); ++i) lengths.push_back(s->getRunwaySketch(i).runway->length);
    return lengths;
}

}  // namespace

TEST(AirportSketch, WhichRunwaysAreDrawn) {
    Runway stored = runway(Runway::SOLID, 0);
    stored.threshold1 = kReference;
    stored.hasThreshold1 = true;
    Runway storedWater = runway(Runway::WATER, 0);
    storedWater.threshold0 = kReference;
    storedWater.hasThreshold0 = true;
    const struct {
        const char* what;
        std::vector<Runway> runways;
        std::vector<int> drawn;
    } cases[] = {
        {"none", {}, {}},
        {"three water runways", {runway(3, 1000), runway(3, 2000), runway(3, 3000)}, {1000, 2000, 3000}},
        {"three solid and one water", {runway(0, 1000), runway(0, 2000), runway(0, 4000), runway(3, 3000)},
         {1000, 2000, 4000}},
        {"one solid and one water", {runway(0, 1000), runway(3, 3000)}, {1000, 3000}},
        {"short runways", {runway(0, 150), runway(2, 0), runway(4, 151)}, {151}},
        {"negative length counts as long", {runway(0, -1)}, {-1}},
        {"stored threshold without length", {stored}, {0}},
        {"stored water threshold among many", {runway(0, 1000), runway(0, 1000), storedWater}, {1000, 1000, 0}},
    };
    for (const auto& c : cases) {
        AirportElement a;
        a.position = kReference;
        a.runways = c.runways;
        a.rebuildSketch();
        EXPECT_EQ(drawnLengths(a), c.drawn) << c.what;
    }
}

TEST(AirportSketch, EmptyDiagram) {
    AirportElement a;
    a.position = kReference;
    a.runways = {runway(0, 100)};
    a.rebuildSketch();
    const AirportSketch* s = a.getSketch();
    EXPECT_EQ(s->getRunwaySketchCount(), 0);
    EXPECT_EQ(s->getBBMinX(), 100000000.0f);
    EXPECT_EQ(s->getBBMaxX(), -100000000.0f);
    EXPECT_EQ(s->getBBMinZ(), 100000000.0f);
    EXPECT_EQ(s->getBBMaxZ(), -100000000.0f);
    EXPECT_EQ(s->getBCRadius(), 0.0f);
    EXPECT_EQ(s->getEastPoint().longitude, kReference.longitude);
    EXPECT_EQ(s->getEastPoint().latitude, kReference.latitude);
    EXPECT_EQ(s->calculatePositionFactor(irr::core::rect<int>(0, 0, 200, 100)), 1.0f);
}

TEST(AirportSketch, BoxCircleAndEastPoint) {
    AirportElement a;
    a.position = kReference;
    a.elevation = 430;
    Runway east = runway(0, 3000, 90);
    east.elevation1 = 440;
    east.hasElevation1 = true;
    Runway north = runway(0, 2000, 0);
    a.runways = {east, north};
    a.rebuildSketch();
    const AirportSketch* s = a.getSketch();
    ASSERT_EQ(s->getRunwaySketchCount(), 2);
    EXPECT_NEAR(s->getBBMinX(), -457.2, 0.01);
    EXPECT_NEAR(s->getBBMaxX(), 457.2, 0.01);
    EXPECT_NEAR(s->getBBMinZ(), -304.8, 0.01);
    EXPECT_NEAR(s->getBBMaxZ(), 304.8, 0.01);
    EXPECT_NEAR(s->getBCRadius(), 457.2, 0.01);
    EXPECT_NEAR(calcDistance2(kReference, s->getEastPoint()), 457.2, 0.05);
    EXPECT_NEAR(s->getEastPoint().latitude, kReference.latitude, 1e-9);
    EXPECT_EQ(s->getRunwaySketch(0).localThreshold0.Y, 430);
    EXPECT_EQ(s->getRunwaySketch(0).localThreshold1.Y, 440);
    EXPECT_EQ(s->getOrigin().longitude, kReference.longitude);

    // A smaller runway added later leaves the circle alone.
    AirportSketch copy(&a);
    Runway tiny = runway(0, 200, 45);
    copy.addRunwaySketch(RunwaySketch(&a, &tiny));
    EXPECT_EQ(copy.getRunwaySketchCount(), 3);
    EXPECT_NEAR(copy.getBCRadius(), 457.2, 0.01);
}

TEST(AirportSketch, ScaleForABox) {
    // A box from -500 to 1000 m east and -100 to 100 m north, from stored thresholds.
    AirportElement a;
    a.position = kReference;
    a.runways = {storedRunway({-500, 0, -100}, {1000, 0, 100})};
    a.rebuildSketch();
    const AirportSketch* s = a.getSketch();
    EXPECT_NEAR(s->getBBMinX(), -500, 0.01);
    EXPECT_NEAR(s->getBBMaxZ(), 100, 0.01);
    EXPECT_NEAR(s->calculatePositionFactor(irr::core::rect<int>(0, 0, 200, 100)), 0.07f, 1e-6);
    EXPECT_NEAR(s->calculatePositionFactor(irr::core::rect<int>(10, 10, 210, 110)), 0.07f, 1e-6);
    EXPECT_EQ(s->calculatePositionFactor(irr::core::rect<int>(0, 0, 20000, 20000)), 1.0f) << "at most 1 px per metre";

    // Edges within 1 m of the reference are ignored.
    AirportElement small;
    small.position = kReference;
    small.runways = {storedRunway({-0.5, 0, -0.5}, {0.5, 0, 0.5})};
    small.rebuildSketch();
    EXPECT_EQ(small.getSketch()->getRunwaySketchCount(), 1);
    EXPECT_EQ(small.getSketch()->calculatePositionFactor(irr::core::rect<int>(0, 0, 10, 10)), 1.0f);
}
