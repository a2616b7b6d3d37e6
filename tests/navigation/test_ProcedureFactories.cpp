// The procedure factories: the general values with and without an aircraft,
// the present position and altitude for the dialogs, the offers of the
// direct-to kind and the plan's areProceduresPossible, the preview sketch,
// the direct-to procedure made from an offer, and the null pair.
#include "PlanTestSupport.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/elements/AirwayElement.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/NullProcedure.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureFactories.h"
#include "util/mathUtils.h"

namespace {

using namespace plantest;

TEST(GeneralProcedureFactory, GeneralValuesFollowTheCurrentAircraftsVno) {
    struct Case {
        bool aircraft;
        int vno, speed;
    } cases[] = {{false, 100, 120}, {true, 100, 100}, {true, 0, 0}, {true, -1, 120}, {true, 145, 145}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.aircraft ? "Vno " : "no aircraft, ") << c.vno);
        RecordingPlanHost host;
        host.hasAircraft = c.aircraft;
        host.vno = c.vno;
        DirectProcedureFactory factory(&host);
        DirectProcedure made(ChartPosition{11.0, 47.0}, &factory);
        EXPECT_EQ(made.targetGroundSpeed, c.speed);
        EXPECT_EQ(made.targetTurnRate, 2.5);
        EXPECT_NEAR(made.positionTolerance, 15.24, 1e-12);
        EXPECT_NEAR(made.altitudeTolerance, 15.24, 1e-12);
        EXPECT_TRUE(made.checkAltitude);
        EXPECT_TRUE(made.checkCourse);
        EXPECT_FALSE(made.checkGroundSpeed);
        // Not the factory's: the speed tolerance and the target altitude keep the procedure's defaults.
        EXPECT_EQ(made.speedTolerance, 10.0);
        EXPECT_EQ(made.locationAltitude, IProcedure::kAltitudeNotSet);
    }
    // The values are taken at construction (direct-to never resets them) and
    // again whenever the kind resets them.
    RecordingPlanHost host;
    DirectProcedureFactory factory(&host);
    host.hasAircraft = true;
    host.vno = 90;
    EXPECT_EQ(factory.groundSpeed, 120);
    IndicatedProcedure offer;
    factory.setup(offer, nullptr);
    EXPECT_EQ(factory.groundSpeed, 120) << "direct-to keeps the values of its construction";
    factory.turnRate = 1.0;
    factory.setGeneralStandardValues();
    EXPECT_EQ(factory.groundSpeed, 90);
    EXPECT_EQ(factory.turnRate, 2.5);
}

TEST_F(PlanTest, FillAltAndPosReadsThePositionSensorsRecords) {
    RecordingPlanHost& h = host;
    DirectProcedureFactory factory(&h);
    double latitude = 1.0, longitude = 2.0;
    int feet = 3;
    factory.fillAltAndPos(latitude, longitude, feet);
    EXPECT_EQ(latitude, 1.0) << "no sensors: all kept";
    EXPECT_EQ(feet, 3);

    auto* position = new TestSensor();
    position->hold(ISensorData::POSITION, Position_Data(11.5, 47.5, 1));
    position->hold(ISensorData::ALTITUDE, Altitude_Data(100.5, 1));
    auto* altimeter = new TestSensor();
    altimeter->hold(ISensorData::ALTITUDE, Altitude_Data(2000.0, 1));
    useSensors({position, altimeter}, {{ISensorData::POSITION, 1}, {ISensorData::ALTITUDE, 2}});
    factory.fillAltAndPos(latitude, longitude, feet);
    EXPECT_EQ(latitude, 47.5);
    EXPECT_EQ(longitude, 11.5);
    EXPECT_EQ(feet, 329) << "100.5 m of the position sensor itself, truncated";

    auto* bare = new TestSensor();
    bare->supported = {ISensorData::POSITION, ISensorData::ALTITUDE};
    useSensors({bare}, {{ISensorData::POSITION, 1}, {ISensorData::ALTITUDE, 1}});
    latitude = longitude = 0.0;
    feet = 7;
    factory.fillAltAndPos(latitude, longitude, feet);
    EXPECT_EQ(latitude, 0.0) << "no records: the outputs are kept";
    EXPECT_EQ(feet, 7);
}

// One element of each kind, by type number.
struct Elements {
    AirspaceElement airspace;
    AirwayElement airway;
    ObstructionElement obstruction;
    WaypointElement waypoint;
    MarkElement mark;
    NDBElement ndb;
    VORElement vor;
    AirportElement airport;
    POIElement poi;
    IChartElement* byType[10] = {&airspace, &airway, &obstruction, &waypoint, &mark,
                                 &ndb,      &vor,    &airport,     nullptr,   &poi};
};

TEST(DirectProcedureFactory, OffersDirectForWaypointsNavaidsAndAirports) {
    RecordingPlanHost host;
    DirectProcedureFactory factory(&host);
    Elements e;
    for (int type = 0; type < 10; ++type) {
        IChartElement* element = e.byType[type];
        if (!element) continue;
        SCOPED_TRACE(elementTypeName(type));
        const bool offered = type == 3 || type == 5 || type == 6 || type == 7;
        EXPECT_EQ(factory.areProceduresPossible(element), offered);
        const std::list<IndicatedProcedure> offers = factory.getPossibleProcedures(element, 40 + type);
        ASSERT_EQ(offers.size(), offered ? 1u : 0u);
        if (!offered) continue;
        EXPECT_EQ(offers.front().label, "Direct");
        EXPECT_EQ(offers.front().elementIndex, 40 + type);
        EXPECT_EQ(offers.front().factory, &factory);
        EXPECT_TRUE(offers.front().parameters.empty());
    }
    EXPECT_FALSE(factory.areProceduresPossible(nullptr));
    EXPECT_TRUE(factory.getPossibleProcedures(nullptr, 0).empty());
    EXPECT_EQ(factory.getName(), "Direct");
    EXPECT_EQ(factory.getType(), 1);
}

TEST(DirectProcedureFactory, SetupRemembersTheElementAndCreateFliesToIt) {
    RecordingPlanHost host;
    ElementChart chart;
    AirportElement airport;
    airport.ident = "LOWI";
    airport.name = "INNSBRUCK";
    airport.position = {11.35, 47.26};
    chart.elements[12] = &airport;
    host.chart = &chart;
    DirectProcedureFactory factory(&host);
    IndicatedProcedure offer = factory.getPossibleProcedures(&airport, 12).front();
    EXPECT_EQ(factory.setup(offer, &airport), 1) << "add after the current procedure";
    std::unique_ptr<IProcedure> made(factory.Create());
    EXPECT_EQ(made->getType(), IProcedure::DIRECT);
    EXPECT_EQ(made->locationType, 2);
    EXPECT_EQ(made->locationChartIndex, 12);
    EXPECT_EQ(made->locationPosition.latitude, 47.26);
    EXPECT_EQ(made->getName(), "Direct: LOWI");
    EXPECT_TRUE(made->isLocationAltitudeMutable());
    made->recalculateName(nullptr);
    EXPECT_EQ(made->getName(), "Direct: User Position");

    // Its course: five seconds on the present track (west), a right turn
    // toward Innsbruck, the great circle to it. Without a target altitude it
    // keeps the start altitude.
    made->calculateCourseList({11.0, 47.0}, 900.0, 270.0);
    const std::list<CourseElement> course = made->getCourseList();
    ASSERT_GT(course.size(), 5u);
    EXPECT_EQ(course.front().position.longitude, 11.0);
    EXPECT_NEAR(course.front().course, 270.0, 1e-6);
    EXPECT_GT(std::next(course.begin(), 3)->course, 270.0) << "turning right";
    EXPECT_EQ(course.back().position.latitude, 47.26);
    const ChartPosition beforeEnd = std::prev(course.end(), 2)->position;
    EXPECT_NEAR(course.back().course, Angle0to360(calcBearing2(airport.position, beforeEnd) + 180.0), 1e-6)
        << "arriving on the great circle";
    for (const CourseElement& p : course) EXPECT_EQ(p.altitude, 900.0);
    made->setLocationAltitude(1500.0);
    made->calculateCourseList({11.0, 47.0}, 900.0, 270.0);
    EXPECT_EQ(made->getCourseList().back().altitude, 1500.0);
    EXPECT_EQ(made->getCourseList().front().altitude, 900.0);

    // A direct-to to a position.
    DirectProcedure free(ChartPosition{10.0, 46.0}, &factory);
    EXPECT_EQ(free.getName(), "Direct: User Position");
    EXPECT_EQ(free.locationType, 1);
}

TEST(GeneralProcedureFactory, ThePreviewIsTheSketchOfTheOffersElement) {
    RecordingPlanHost host;
    ElementChart chart;
    VORElement vor;
    chart.elements[4] = &vor;
    host.chart = &chart;
    DirectProcedureFactory factory(&host);
    IndicatedProcedure offer = factory.getPossibleProcedures(&vor, 4).front();
    const irr::core::rect<int> box(10, 20, 110, 220);
    factory.renderPreview(&offer, box);
    ASSERT_EQ(host.sketches.size(), 1u);
    EXPECT_EQ(host.sketches[0].first, &vor);
    EXPECT_EQ(host.sketches[0].second, box);
    chart.elements.clear();
    factory.renderPreview(&offer, box);
    factory.renderPreview(nullptr, box);
    EXPECT_EQ(host.sketches.size(), 1u) << "an element no longer there draws nothing";
}

TEST(ProcedureManager, AreProceduresPossibleAsksEveryFactoryButNeverForAPrivateWaypoint) {
    RecordingPlanHost host;
    ProcedureManager plan(&host);
    Elements e;
    EXPECT_FALSE(plan.areProceduresPossible(&e.vor)) << "no factories";
    plan.addProcedureFactory(new NullProcedureFactory());
    plan.addProcedureFactory(new DirectProcedureFactory(&host));
    plan.addProcedureFactory(new HoldingProcedureFactory(&host));
    EXPECT_TRUE(plan.areProceduresPossible(&e.vor));
    EXPECT_TRUE(plan.areProceduresPossible(&e.waypoint)) << "public";
    e.waypoint.pub = false;
    EXPECT_FALSE(plan.areProceduresPossible(&e.waypoint)) << "not public";
    EXPECT_FALSE(plan.areProceduresPossible(&e.mark));
    EXPECT_TRUE(plan.areProceduresPossible(nullptr)) << "a holding at the present position";
    // The offers of all factories in registration order; the kinds without offers add none.
    const std::vector<IndicatedProcedure> offers = plan.getPossibleProcedures(&e.airport, 8);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].factory, plan.getProcedureFactory(1));
    EXPECT_EQ(plan.findProcedureFactorybyType(IProcedure::DIRECT), plan.getProcedureFactory(1));
    EXPECT_EQ(plan.findProcedureFactorybyType(IProcedure::HOLDING), plan.getProcedureFactory(2));
    EXPECT_EQ(plan.findProcedureFactorybyType(IProcedure::APPROACH), nullptr);
    EXPECT_EQ(plan.getProcedureFactoryCount(), 3);
}

TEST(NullProcedureFactory, TheNullPairOffersNothingAndMakesNullProcedures) {
    NullProcedureFactory factory;
    Elements e;
    IndicatedProcedure offer;
    EXPECT_EQ(factory.getName(), "Unspecified");
    EXPECT_EQ(factory.getType(), 0);
    EXPECT_FALSE(factory.areProceduresPossible(&e.airport));
    EXPECT_TRUE(factory.getPossibleProcedures(&e.airport, 1).empty());
    EXPECT_EQ(factory.setup(offer, &e.airport), 0) << "never reaches Create through a dialog";
    std::unique_ptr<IProcedure> made(factory.Create());
    EXPECT_EQ(made->getName(), "Unspecified");
    EXPECT_EQ(made->getType(), IProcedure::NULL_PROCEDURE);
    EXPECT_EQ(made->targetGroundSpeed, 115.0) << "the defaults: no general values";
    EXPECT_EQ(made->targetTurnRate, 3.0);
    EXPECT_FALSE(made->isDraggable());
}

} // namespace
