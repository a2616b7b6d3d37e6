// The flight plan's terrain profiles for the vertical profile view: the
// sample count per screen width, the plan's request (spacing, altitudes,
// flags, destinations, altitude markers), the track profile's recalculation
// rules and its destinations from the corridor, the newest-two rule through
// the running terrain thread, and the side texture's columns.
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../terrain/TerrainThreadFixture.h"
#include "PlanTestSupport.h"
#include "chart/elements/AirportElement.h"
#include "terrain/PointCall.h"
#include "terrain/TerrainColor.h"
#include "util/mathUtils.h"

using namespace plantest;

namespace {

// The plan's host with the 2D map's range and IFR flag the test sets.
struct ProfileHost : RecordingPlanHost {
    double rangeStart = 0.0, rangeEnd = 0.0;
    bool ifr = false;
    double getMapViewRangeStart() override { return rangeStart; }
    double getMapViewRangeEnd() override { return rangeEnd; }
    bool hasMapIFRElements() override { return ifr; }
};

// A chart store over the test's terrain manager whose corridor search offers
// the scripted elements to the filter.
struct CorridorChart : ElementChart {
    struct Offer {
        int id;
        unsigned char bytes[3];
        double along;
    };
    TerrainManager* terrain = nullptr;
    std::vector<Offer> offers;
    double widthNM = 0.0;
    void findChartElementsInCartesianCorridor(std::map<int, CorridorDistances>& result, const ChartPosition&,
                                              const ChartPosition&, double width,
                                              const CorridorFilter& filter) override {
        widthNM = width;
        for (const Offer& o : offers)
            if (filter(o.id, reinterpret_cast<const char*>(o.bytes))) result[o.id] = {o.along, 0.0};
    }
    TerrainManager* getTerrainManager() const override { return terrain; }
};

// A leg whose target altitude the pilot may edit.
struct EditableCourse : FixedCourse {
    using FixedCourse::FixedCourse;
    bool isLocationAltitudeMutable() override { return true; }
};

irr::IrrlichtDevice* nullDevice(unsigned width, unsigned height) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.WindowSize = {width, height};
    p.LoggingLevel = irr::ELL_ERROR;
    return irr::createDeviceEx(p);
}

// Metres along the meridian per degree of latitude at the plan's places.
double degreesNorth(double metres) { return metres / 111194.93; }

TEST(SideViewPoints, TheLargestPowerOfTwoNotAboveTheScreenWidth) {
    const struct {
        unsigned width;
        unsigned points;
    } cases[] = {{1920, 1024}, {1024, 1024}, {1023, 512}, {800, 512}, {720, 512}, {1280, 1024}, {2048, 2048}};
    for (const auto& c : cases) {
        irr::IrrlichtDevice* device = nullDevice(c.width, 600);
        ASSERT_NE(device, nullptr);
        {
            BasicPlanSetup<ProfileHost> setup;
            setup.host.device = device;
            setup.plan = std::make_unique<ProcedureManager>(&setup.host);
            EXPECT_EQ(ProcedureManager::getSideViewPoints(), c.points) << c.width;
            // No texture until the first profile: nothing draws one before it.
            irr::video::IVideoDriver* driver = device->getVideoDriver();
            const irr::u32 textures = driver->getTextureCount();
            EXPECT_EQ(setup.plan->getSideTexture(), nullptr);
            setup.plan->setSecondsClock([] { return 3.0; });
            auto* profile = new PointCall(setup.plan.get(), 2, 1.0, 1.0);
            profile->heights[0] = profile->heights[1] = profile->minHeight = profile->maxHeight = 50.0f;
            setup.plan->OnPointCallResult(profile);
            ASSERT_NE(setup.plan->getSideTexture(), nullptr);
            EXPECT_EQ(setup.plan->getSideTexture()->getName().getPath(), "3");
            setup.plan.reset();
            // The manager takes its texture with it.
            EXPECT_EQ(driver->findTexture("3"), nullptr);
            EXPECT_EQ(driver->getTextureCount(), textures);
        }
        device->drop();
    }
}

// A plan on a 1024-pixel screen (1024 samples per profile).
class PlanProfileTest : public ::testing::Test, public BasicPlanSetup<ProfileHost> {
protected:
    void SetUp() override {
        device = nullDevice(1024, 600);
        ASSERT_NE(device, nullptr);
        host.device = device;
        plan = std::make_unique<ProcedureManager>(&host);
        ASSERT_EQ(ProcedureManager::getSideViewPoints(), 1024u);
    }
    void TearDown() override {
        plan.reset();
        device->drop();
    }
    std::unique_ptr<PointCall> request() { return std::unique_ptr<PointCall>(plan->createPointCallFromProcedures()); }

    irr::IrrlichtDevice* device = nullptr;
};

TEST_F(PlanProfileTest, ADirectToOfTenKilometresIsSampledEvenlyFromStartToEnd) {
    const double north = degreesNorth(10000.0);
    plan->addProcedure(new FixedCourse({at(11.0, 47.0, 500.0), at(11.0, 47.0 + north, 1500.0)}));
    std::unique_ptr<PointCall> pc = request();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->pointCount, 1024u);
    EXPECT_EQ(pc->callback, plan.get());
    EXPECT_NEAR(pc->pathLength, 10000.0, 1.0);
    const double half = 0.5 * pc->pathLength / 1000.0 / 1023.0;
    EXPECT_DOUBLE_EQ(pc->sampleArea, half * half);
    EXPECT_NEAR(std::pow(0.5 * 10.0 / 1023.0, 2), pc->sampleArea, 1e-9);
    for (unsigned i : {0u, 1u, 511u, 1023u}) {
        const double d = i / 1023.0 * pc->pathLength;
        EXPECT_NEAR(calcDistance2(ChartPosition{11.0, 47.0}, pc->points[i]), d, 0.5) << i;
        EXPECT_NEAR(pc->points[i].longitude, 11.0, 1e-9) << i;
        EXPECT_NEAR(pc->plannedAltitudes[i], 500.0 + 1000.0 * i / 1023.0, 0.1) << i;
        EXPECT_EQ(pc->courseFlags[i], 0) << i;
    }
    // A direct-to without an editable target altitude has no knob; the destination is a free point.
    EXPECT_TRUE(pc->altitudeMarks.empty());
    EXPECT_TRUE(pc->destinations.empty());
}

TEST_F(PlanProfileTest, DestinationsFlagsAndKnobsFollowTheProceduresAlongThePath) {
    const double km = degreesNorth(1000.0);
    // An entry leg (flagged points) of 4 km to an airport, a procedure without
    // a course to a second airport, then 6 km on to a third with an editable altitude.
    std::list<CourseElement> entry = {at(11.0, 47.0, 1000.0), at(11.0, 47.0 + 4 * km, 1000.0)};
    for (CourseElement& e : entry) e.flag = true;
    auto* first = new EditableCourse(entry, "first");
    first->locationType = IProcedure::kChartElement;
    first->locationChartIndex = 11;
    first->setLocationAltitude(1000.0);
    auto* empty = new FixedCourse({}, "empty");
    empty->locationType = IProcedure::kChartElement;
    empty->locationChartIndex = 22;
    auto* last = new EditableCourse({at(11.0, 47.0 + 4 * km, 1000.0), at(11.0, 47.0 + 10 * km, 2200.0)}, "last");
    last->locationType = IProcedure::kChartElement;
    last->locationChartIndex = 33;
    last->setLocationAltitude(2200.0);
    plan->addProcedure(first);
    plan->addProcedure(empty);
    plan->addProcedure(last);
    plan->setCurrentProcedure(0);

    std::unique_ptr<PointCall> pc = request();
    ASSERT_NE(pc, nullptr);
    EXPECT_NEAR(pc->pathLength, 10000.0, 1.0);
    ASSERT_EQ(pc->destinations.size(), 3u);
    auto d = pc->destinations.begin();
    EXPECT_NEAR(d->first, 4000.0, 1.0);
    EXPECT_EQ(d->second, 11);
    ++d;
    // The procedure without a course lies where the procedures before it end.
    EXPECT_NEAR(d->first, 4000.0, 1.0);
    EXPECT_EQ(d->second, 22);
    ++d;
    EXPECT_NEAR(d->first, 10000.0, 1.0);
    EXPECT_EQ(d->second, 33);

    // The entry's samples carry its flag, the rest not; the altitude climbs on the last leg only.
    const unsigned boundary = static_cast<unsigned>(4000.0 / pc->pathLength * 1023.0);
    EXPECT_EQ(pc->courseFlags[boundary - 2], 1);
    EXPECT_EQ(pc->courseFlags[boundary + 2], 0);
    EXPECT_NEAR(pc->plannedAltitudes[boundary - 2], 1000.0, 0.01);
    EXPECT_NEAR(pc->plannedAltitudes[1023], 2200.0, 0.01);
    EXPECT_NEAR(pc->plannedAltitudes[767], 1000.0 + 1200.0 * (767 / 1023.0 * 10000.0 - 4000.0) / 6000.0, 2.0);

    // One knob where the first procedure's path ends, one at the end for the last.
    ASSERT_EQ(pc->altitudeMarks.size(), 2u);
    EXPECT_EQ(pc->altitudeMarks.front().procedure, first);
    EXPECT_NEAR(pc->altitudeMarks.front().pointIndex, boundary, 2.0);
    EXPECT_DOUBLE_EQ(pc->altitudeMarks.front().altitude, 1000.0);
    EXPECT_EQ(pc->altitudeMarks.back().procedure, last);
    EXPECT_EQ(pc->altitudeMarks.back().pointIndex, 1023u);
    EXPECT_DOUBLE_EQ(pc->altitudeMarks.back().altitude, 2200.0);
}

TEST_F(PlanProfileTest, NoRequestForAnEmptyPlanOrACourseOfOnePoint) {
    EXPECT_EQ(request(), nullptr);
    plan->addProcedure(new FixedCourse({at(11.0, 47.0)}));
    plan->addProcedure(new FixedCourse({}));
    EXPECT_EQ(request(), nullptr);
}

TEST_F(PlanProfileTest, TheTerrainSectionPaintsEachColumnUpToItsHeight) {
    PointCall pc(plan.get(), 4, 1.0, 1000.0);
    const float heights[] = {100.0f, 900.0f, 500.0f, NAN};
    for (int i = 0; i < 4; ++i) pc.heights[i] = heights[i];
    pc.minHeight = 100.0f;
    pc.maxHeight = 900.0f;
    irr::video::IImage* image =
        device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(4, 256));
    ProcedureManager::paintTerrainSection(*image, pc);
    const float r = 800.0f;
    for (unsigned i = 0; i < 4; ++i) {
        const float top = (heights[i] - 100.0f) / r * 256.0f;
        for (unsigned j = 0; j < 256; ++j) {
            const float t = top - (255.0f - j);
            const irr::video::SColor want =
                t > 0.0f ? calcTerrainColor(1900.0f, heights[i] - r * t / 256.0f, 500.0f, 900.0f, true, false)
                         : irr::video::SColor(0);
            ASSERT_EQ(image->getPixel(i, j).color, want.color) << i << "," << j;
        }
    }
    // The lowest column is empty, the highest full, the middle one filled to half; unknown terrain is not painted.
    EXPECT_EQ(image->getPixel(0, 255).getAlpha(), 0u);
    EXPECT_EQ(image->getPixel(1, 0).getAlpha(), 255u);
    EXPECT_EQ(image->getPixel(2, 129).getAlpha(), 255u);
    EXPECT_EQ(image->getPixel(2, 127).getAlpha(), 0u);
    EXPECT_EQ(image->getPixel(3, 255).getAlpha(), 0u);
    image->drop();

    // A flat profile is painted over a range of 1 m: its columns are full.
    PointCall flat(plan.get(), 1, 1.0, 0.0);
    flat.heights[0] = flat.minHeight = flat.maxHeight = 300.0f;
    image = device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(1, 256));
    ProcedureManager::paintTerrainSection(*image, flat);
    EXPECT_EQ(image->getPixel(0, 255).getAlpha(), 0u); // t = 0 at the bottom row: nothing below the lowest
    image->drop();
}

TEST_F(PlanProfileTest, EachResultReplacesTheTextureAndKeepsTheNewestTwo) {
    auto profile = [&] {
        auto* pc = new PointCall(plan.get(), 2, 1.0, 1.0);
        pc->heights[0] = pc->heights[1] = pc->minHeight = pc->maxHeight = 50.0f;
        return pc;
    };
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const irr::u32 before = driver->getTextureCount();
    double now = 10.0;
    plan->setSecondsClock([&] { return now; });
    PointCall* a = profile();
    plan->OnPointCallResult(a);
    EXPECT_EQ(plan->getLastPointCall(), a);
    EXPECT_EQ(plan->getPointCallBeforeLast(), nullptr);
    EXPECT_EQ(plan->getSideTexture()->getName().getPath(), "10");
    now = 12.5;
    PointCall* b = profile();
    plan->OnPointCallResult(b);
    EXPECT_EQ(plan->getLastPointCall(), b);
    EXPECT_EQ(plan->getPointCallBeforeLast(), a);
    EXPECT_EQ(plan->getSideTexture()->getName().getPath(), "12.5");
    PointCall* c = profile();
    plan->OnPointCallResult(c); // a is deleted (the leak checker sees it otherwise)
    EXPECT_EQ(plan->getLastPointCall(), c);
    EXPECT_EQ(plan->getPointCallBeforeLast(), b);
    // One texture at any time.
    EXPECT_EQ(driver->getTextureCount(), before + 1);
}

// ---- The track profile's decisions ----

class TrackProfileTest : public PlanProfileTest {
protected:
    void SetUp() override {
        PlanProfileTest::SetUp();
        own = useOwnShip(11.0, 47.0, 1000.0, 50.0, 90.0);
        plan->setSecondsClock([this] { return now; });
        host.rangeStart = -1000.0;
        host.rangeEnd = 20000.0;
    }
    void finishedProfile() {
        auto* pc = new PointCall(plan.get(), 2, 1.0, 1.0);
        pc->fillStarted = pc->fillFinished = true;
        plan->OnPointCallResult(pc);
    }
    TestSensor* own = nullptr;
    double now = 100.0;
};

TEST_F(TrackProfileTest, RecomputedOnlyAfterAChangeAndNotTooOften) {
    struct Case {
        const char* what;
        double seconds;      // after the first decision
        bool filled;         // the last profile's airspaces are filled
        double movedMetres;  // north
        double turnDegrees;
        double rangeEndChange;
        bool ifr;
        bool expected;
    };
    const Case cases[] = {
        {"nothing changed", 6.0, true, 0, 0, 0, false, false},
        {"moved, within the quiet second", 0.9, true, 150, 0, 0, false, false},
        {"moved, fill not done", 2.0, false, 150, 0, 0, false, false},
        {"moved, fill done", 2.0, true, 150, 0, 0, false, true},
        {"moved, after five seconds", 5.5, false, 150, 0, 0, false, true},
        {"moved too little", 6.0, true, 80, 0, 0, false, false},
        {"turned", 6.0, true, 0, 1.5, 0, false, true},
        {"turned too little", 6.0, true, 0, 0.8, 0, false, false},
        {"range changed", 6.0, true, 0, 0, 2.0, false, true},
        {"range changed too little", 6.0, true, 0, 0, 0.8, false, false},
        {"the map shows IFR elements", 6.0, true, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moveTo(own, 11.0, 47.0);
        own->record<Heading_Data>(ISensorData::HEADING).value = 90.0;
        host.rangeEnd = 20000.0;
        host.ifr = false;
        // A first decision that stores the state (it differs from the last case's).
        now += 100.0;
        host.rangeStart = -1000.0 - (&c - cases) * 10.0;
        ASSERT_TRUE(plan->shouldRecalculateNoFPLPointCall());
        if (c.filled) finishedProfile();
        else {
            auto* pending = new PointCall(plan.get(), 2, 1.0, 1.0);
            plan->OnPointCallResult(pending);
        }
        now += c.seconds;
        moveTo(own, 11.0, 47.0 + degreesNorth(c.movedMetres));
        own->record<Heading_Data>(ISensorData::HEADING).value = 90.0 + c.turnDegrees;
        host.rangeEnd += c.rangeEndChange;
        host.ifr = c.ifr;
        EXPECT_EQ(plan->shouldRecalculateNoFPLPointCall(), c.expected);
    }
}

TEST_F(TrackProfileTest, APlanStopsItUnlessForcedAndTheRecordsAndRangeMustBeThere) {
    plan->addProcedure(new FixedCourse({at(11.0, 47.0), at(11.1, 47.0)}));
    EXPECT_FALSE(plan->shouldRecalculateNoFPLPointCall());
    plan->setForceNoFPLPC(true); // no terrain manager: nothing is asked
    EXPECT_TRUE(plan->getForceNoFPLPC());
    EXPECT_TRUE(plan->shouldRecalculateNoFPLPointCall());

    now += 10.0;
    host.rangeStart = host.rangeEnd = 500.0; // a map of no depth
    EXPECT_FALSE(plan->shouldRecalculateNoFPLPointCall());
    now += 10.0;
    host.rangeEnd = 10000.0;
    own->records.erase(ISensorData::HEADING);
    EXPECT_FALSE(plan->shouldRecalculateNoFPLPointCall());
}

// ---- Through the running terrain thread ----

class TerrainProfileTest : public TerrainThreadTest {
protected:
    void SetUp() override {
        TerrainThreadTest::SetUp();
        start();
        chart.terrain = manager.get();
        setup = std::make_unique<BasicPlanSetup<ProfileHost>>();
        setup->host.chart = &chart;
        setup->host.device = host.device;
        setup->plan = std::make_unique<ProcedureManager>(&setup->host);
        own = setup->useOwnShip(kValley.longitude, kValley.latitude, 1500.0, 50.0, 90.0);
        plan().setSecondsClock([this] { return secs; });
    }
    void TearDown() override {
        setup.reset();
        TerrainThreadTest::TearDown();
    }
    ProcedureManager& plan() { return *setup->plan; }
    // Hands over until the manager has a profile other than `old`.
    bool resultOtherThan(PointCall* old) {
        return eventually([&] {
            handOver();
            return plan().getLastPointCall() && plan().getLastPointCall() != old;
        });
    }

    CorridorChart chart;
    std::unique_ptr<BasicPlanSetup<ProfileHost>> setup;
    TestSensor* own = nullptr;
    double secs = 100.0;
};

TEST_F(TerrainProfileTest, APlanProfileMovesTheLastBackUntilItsResultArrives) {
    const double east = 0.05;
    plan().addProcedure(new FixedCourse({at(kValley.longitude, kValley.latitude, 1500.0),
                                         at(kValley.longitude + east, kValley.latitude, 1500.0)}));
    ASSERT_TRUE(plan().calculateCourseList(true, false));
    ASSERT_TRUE(resultOtherThan(nullptr));
    PointCall* first = plan().getLastPointCall();
    EXPECT_EQ(first->pointCount, ProcedureManager::getSideViewPoints());
    EXPECT_FLOAT_EQ(first->heights[0], kValleyFloor);
    EXPECT_FLOAT_EQ(first->maxHeight, kValleyFloor);

    // The next request moves it back at once; the new one becomes last on its arrival.
    ASSERT_TRUE(plan().calculateCourseList(true, false));
    EXPECT_EQ(plan().getLastPointCall(), nullptr);
    EXPECT_EQ(plan().getPointCallBeforeLast(), first);
    ASSERT_TRUE(resultOtherThan(first));
    EXPECT_EQ(plan().getPointCallBeforeLast(), first);

    // A plan reduced to a point asks for nothing and leaves only the one before.
    PointCall* second = plan().getLastPointCall();
    plan().deleteAllProcedures();
    plan().addProcedure(new FixedCourse({at(kValley.longitude, kValley.latitude)}));
    plan().calculateCourseList(true, false);
    EXPECT_EQ(plan().getLastPointCall(), nullptr);
    EXPECT_EQ(plan().getPointCallBeforeLast(), second);
    EXPECT_EQ(manager->pointRequestsInWork(&plan()), 0);
}

TEST_F(TerrainProfileTest, TheTrackProfileSpansTheMapRangeWithDestinationsFromTheCorridor) {
    AirportElement open, closed, nameless;
    open.ident = "LOWI";
    closed.ident = "LOWK";
    closed.closed = true;
    nameless.ident.clear();
    chart.elements = {{1, &open}, {2, &closed}, {3, &nameless}};
    const unsigned char airway = 1u << 2, pub = 1u << 3;
    chart.offers = {{1, {IChartElement::AIRPORT, 0, 0}, 50000.0},
                    {2, {IChartElement::AIRPORT, 0, 0}, 10000.0},
                    {3, {IChartElement::AIRPORT, 0, 0}, 11000.0},
                    {4, {IChartElement::NDB, 0, 0}, 20000.0},
                    {5, {IChartElement::VOR, 0, 0}, 70000.0},
                    {6, {IChartElement::WAYPOINT, static_cast<unsigned char>(airway | pub), 0}, 30000.0},
                    {7, {IChartElement::WAYPOINT, pub, 0}, 31000.0},
                    {8, {IChartElement::WAYPOINT | 0x40, static_cast<unsigned char>(airway | pub), 0}, 32000.0}};
    const struct {
        double span;
        bool ifr;
        std::vector<int> ids; // in distance order
    } cases[] = {{200000.0, true, {1}},
                 {150000.0, true, {4, 1, 5}},
                 {100000.0, false, {4, 1, 5}},
                 {100000.0, true, {4, 6, 8, 1, 5}}};
    PointCall* old = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        secs += 10.0;
        setup->host.rangeStart = -1000.0;
        setup->host.rangeEnd = c.span - 1000.0;
        setup->host.ifr = c.ifr;
        ASSERT_TRUE(plan().shouldRecalculateNoFPLPointCall());
        plan().calcNoFPLPointCall();
        ASSERT_TRUE(resultOtherThan(old));
        PointCall* pc = old = plan().getLastPointCall();
        EXPECT_DOUBLE_EQ(chart.widthNM, 20.0);
        EXPECT_DOUBLE_EQ(pc->pathLength, c.span);
        std::vector<int> ids;
        for (const auto& d : pc->destinations) ids.push_back(d.second);
        EXPECT_EQ(ids, c.ids);
        const unsigned n = pc->pointCount;
        // From 1 km behind the aircraft along its eastward track; no planned altitudes.
        EXPECT_NEAR(calcDistance2(kValley, pc->points[0]), 1000.0, 1.0);
        EXPECT_LT(pc->points[0].longitude, kValley.longitude);
        EXPECT_NEAR(calcDistance2(kValley, pc->points[n - 1]), c.span - 1000.0, c.span * 1e-3);
        EXPECT_NEAR(pc->points[n - 1].latitude, kValley.latitude, 0.02);
        EXPECT_EQ(pc->plannedAltitudes[n / 2], 0.0f);
        EXPECT_TRUE(pc->altitudeMarks.empty());
    }
}

TEST_F(TerrainProfileTest, ForcingTheTrackProfileAsksAtOnceAndTheManagerWithdrawsItsRequests) {
    plan().addProcedure(new FixedCourse({at(kValley.longitude, kValley.latitude, 1500.0),
                                         at(kValley.longitude + 0.05, kValley.latitude, 1500.0)}));
    setup->host.rangeEnd = 20000.0;
    plan().setForceNoFPLPC(true);
    EXPECT_EQ(manager->pointRequestsInWork(&plan()), 1);
    // Back to the plan: the plan's profile is asked for, replacing the waiting track profile.
    plan().setForceNoFPLPC(false);
    EXPECT_EQ(manager->pointRequestsInWork(&plan()), 1);
    // Gone before the result: nothing reaches the dead manager (the sanitizer sees a use after free otherwise).
    setup.reset();
    for (int i = 0; i < 4; ++i) handOver();
}

} // namespace
