// The per-frame step of the plan and the chained course lists: one step of
// sequencing per frame, the last procedure staying current, the sensor
// values fed to the current procedure (records, the fix of the same sensor,
// nothing without a position), and the start state of the course lists
// (records, the default fix when it marks its values valid).
#include "PlanTestSupport.h"

#include "util/mathUtils.h"

namespace {

using namespace plantest;

// A fixed course that records what the plan fed it.
class FedCourse : public FixedCourse {
public:
    using FixedCourse::FixedCourse;
    void updatePosRelated(ChartPosition position, double altitude, double speed, double track) override {
        ++feeds;
        fed = {position, altitude, track, false};
        fedSpeed = speed;
        FixedCourse::updatePosRelated(position, altitude, speed, track);
    }
    int feeds = 0;
    CourseElement fed; // altitude in altitude, track in course
    double fedSpeed = 0.0;
};

// Legs north along 11° E: 47.0 to 47.1, 47.1 to 47.2, 47.2 to 47.3.
class SequencingTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        own = useOwnShip(11.0, 47.05, 1000.0, 100.0, 0.0);
        for (int i = 0; i < 3; ++i) {
            legs[i] = new FedCourse({at(11.0, 47.0 + 0.1 * i, 1000.0, 0.0), at(11.0, 47.1 + 0.1 * i, 1000.0, 0.0)},
                                    std::string(1, char('A' + i)));
            plan->addProcedure(legs[i]);
        }
        plan->setCurrentProcedure(0);
        host.clear();
    }
    TestSensor* own = nullptr;
    FedCourse* legs[3] = {};
};

TEST_F(SequencingTest, OneStepPerFrameAndTheLastProcedureStaysCurrent) {
    plan->Update(false);
    EXPECT_EQ(plan->getCurrentProcedure(), legs[0]) << "half way along the first leg";
    EXPECT_TRUE(host.notifications.empty());

    // At the end of the first leg: the second becomes current, the change is
    // announced and the course lists from there on are recomputed.
    moveTo(own, 11.0, 47.1);
    plan->Update(false);
    EXPECT_EQ(plan->getCurrentProcedure(), legs[1]);
    EXPECT_EQ(host.notifications, (std::vector<std::string>{"changed", "nodes", "changed"}));
    EXPECT_EQ(legs[0]->calculations, 0) << "a leg behind keeps its course";
    EXPECT_EQ(legs[1]->calculations, 1);
    EXPECT_EQ(legs[2]->calculations, 1);
    EXPECT_EQ(legs[1]->feeds, 1) << "the new current leg is fed at once";
    host.clear();

    // Beyond the end of the last leg: the second leg ends, the third becomes
    // current and, fed at once beyond its own end, ends too; it stays current
    // and nothing more is announced, frame after frame.
    moveTo(own, 11.0, 47.3);
    plan->Update(false);
    EXPECT_EQ(plan->getCurrentProcedure(), legs[2]);
    EXPECT_EQ(host.notifications, (std::vector<std::string>{"changed", "nodes", "changed"}));
    host.clear();
    for (int frame = 0; frame < 3; ++frame) {
        plan->Update(false);
        EXPECT_EQ(plan->getCurrentProcedure(), legs[2]);
    }
    EXPECT_TRUE(host.notifications.empty());
    EXPECT_GE(legs[2]->feeds, 4);
}

TEST_F(SequencingTest, TheNullProcedureOfAnEmptyPlanIsNeverFed) {
    plan->deleteAllProcedures();
    host.clear();
    plan->Update(false);
    IProcedure* null = plan->getNullProcedure();
    EXPECT_EQ(null->getLength(), -1.0);
    EXPECT_EQ(null->getETE(), -1);
    EXPECT_TRUE(host.notifications.empty());
    EXPECT_FALSE(plan->calculateCourseList(true, false));
    EXPECT_TRUE(host.notifications.empty()) << "an empty plan announces nothing";
}

TEST_F(PlanTest, UpdateFeedsRecordsOrTheFixOfTheSameSensorAndNothingWithoutAPosition) {
    using T = ISensorData::Type;
    const GPS_Data fix = fixAt(12.0, 48.0, 2000.0, 150.0, 270.0, false); // validity flags do not count here
    struct Case {
        std::set<T> records, withoutRecord; // types the sensor supports with and without a record
        bool fixToo;                        // it also supports fixes and has one
        bool fed;
        double lon, altitude, speed, track;
        const char* what;
    } cases[] = {
        {{T::POSITION, T::ALTITUDE, T::GROUND_SPEED, T::HEADING},
         {},
         true,
         true,
         11.0,
         1000.0,
         100.0,
         90.0,
         "the records come first"},
        {{}, {}, true, true, 12.0, 2000.0, 150.0, 270.0, "a sensor of fixes only: the fix"},
        {{T::POSITION}, {}, true, true, 11.0, 2000.0, 150.0, 270.0, "a position record, the rest from the fix"},
        {{T::POSITION},
         {T::ALTITUDE, T::GROUND_SPEED, T::HEADING},
         true,
         true,
         11.0,
         0.0,
         0.0,
         0.0,
         "supported but missing: 0, no fix"},
        {{T::POSITION}, {}, false, true, 11.0, 0.0, 0.0, 0.0, "neither record nor fix: 0"},
        {{}, {T::POSITION}, true, false, 0, 0, 0, 0, "a position sensor without its record: not fed"},
        {{T::ALTITUDE}, {}, false, false, 0, 0, 0, 0, "no position and no fix: not fed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* sensor = new TestSensor();
        if (c.records.count(T::POSITION)) sensor->hold(T::POSITION, Position_Data(11.0, 47.0, 1));
        if (c.records.count(T::ALTITUDE)) sensor->hold(T::ALTITUDE, Altitude_Data(1000.0, 1));
        if (c.records.count(T::GROUND_SPEED)) sensor->hold(T::GROUND_SPEED, GroundSpeed_Data(100.0, 1));
        if (c.records.count(T::HEADING)) sensor->hold(T::HEADING, Heading_Data(90.0, 1));
        for (T t : c.withoutRecord) sensor->supported.insert(t);
        if (c.fixToo) sensor->hold(T::GPS, fix);
        useSensors({sensor}, {{T::POSITION, 1}, {T::ALTITUDE, 1}, {T::GROUND_SPEED, 1}, {T::HEADING, 1}});
        plan->deleteAllProcedures();
        auto* leg = new FedCourse({at(11.0, 47.0), at(11.0, 47.5)});
        leg->bearing = 123.0;
        plan->addProcedure(leg);
        plan->Update(false);
        EXPECT_EQ(leg->feeds, c.fed ? 1 : 0);
        if (c.fed) {
            EXPECT_EQ(leg->fed.position.longitude, c.lon);
            EXPECT_EQ(leg->fed.altitude, c.altitude);
            EXPECT_EQ(leg->fedSpeed, c.speed);
            EXPECT_EQ(leg->fed.course, c.track);
        } else {
            EXPECT_EQ(leg->bearing, 123.0) << "the guidance keeps its last values";
        }
    }
}

TEST_F(PlanTest, CourseListsStartFromRecordsOrFromAValidDefaultFix) {
    using T = ISensorData::Type;
    struct Case {
        bool positionRecord, positionSupported; // of the default position sensor
        bool altitudeRecord;                    // the same sensor is the default altitude source
        bool headingRecord;
        bool fixValid; // the default fix sensor's flags
        bool ok;
        double lon, altitude, track;
        const char* what;
    } cases[] = {
        {true, true, true, true, true, true, 11.0, 1000.0, 90.0, "records"},
        {false, false, false, false, true, true, 12.0, 2000.0, 270.0, "no record kinds: the valid fix"},
        {false, false, false, false, false, false, 0, 0, 0, "no record kinds and an invalid fix: nothing"},
        {false, true, true, true, true, false, 0, 0, 0, "a supported position without its record: no fall-back"},
        {true, true, false, false, false, true, 11.0, 1000.0, 0.0, "no heading record, invalid fix track: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* records = new TestSensor();
        if (c.positionRecord)
            records->hold(T::POSITION, Position_Data(11.0, 47.0, 1));
        else if (c.positionSupported)
            records->supported.insert(T::POSITION);
        if (c.altitudeRecord || c.positionRecord) records->hold(T::ALTITUDE, Altitude_Data(1000.0, 1));
        if (c.headingRecord) records->hold(T::HEADING, Heading_Data(90.0, 1));
        auto* gps = new TestSensor();
        gps->hold(T::GPS, fixAt(12.0, 48.0, 2000.0, 150.0, 270.0, c.fixValid));
        useSensors({records, gps}, {{T::POSITION, 1}, {T::ALTITUDE, 1}, {T::HEADING, 1}, {T::GPS, 2}});
        plan->deleteAllProcedures();
        auto* first = new FixedCourse({at(5.0, 45.0, 300.0, 45.0), at(5.5, 45.5, 400.0, 33.0)});
        auto* empty = new FixedCourse({});
        auto* third = new FixedCourse({at(6.0, 46.0)});
        plan->addProcedure(first);
        plan->addProcedure(empty);
        plan->addProcedure(third);
        plan->setCurrentProcedure(0);
        EXPECT_EQ(plan->calculateCourseList(false, false), c.ok);
        EXPECT_EQ(first->calculations, c.ok ? 1 : 0) << "without a start the lists stay";
        if (!c.ok) continue;
        EXPECT_EQ(first->started.position.longitude, c.lon);
        EXPECT_EQ(first->started.altitude, c.altitude);
        EXPECT_EQ(first->started.course, c.track);
        // Each leg starts at the end of the one before; an empty one passes the state on.
        EXPECT_EQ(third->started.position.longitude, 5.5);
        EXPECT_EQ(third->started.altitude, 400.0);
        EXPECT_EQ(third->started.course, 33.0);
    }
}

TEST_F(PlanTest, AnnouncedCourseListsDropTheMeshNodesFirstAndUpdateTheGuidance) {
    TestSensor* own = useOwnShip(11.0, 47.0, 1000.0, 100.0, 0.0);
    auto* leg = new FedCourse({at(11.0, 47.0), at(11.0, 47.5)});
    plan->addProcedure(leg);
    host.clear();
    EXPECT_TRUE(plan->calculateCourseList(true, false));
    EXPECT_EQ(host.notifications, (std::vector<std::string>{"nodes", "changed"}));
    EXPECT_EQ(leg->feeds, 1);
    // Without a position the lists stay, the panels still hear of it.
    own->records.erase(ISensorData::POSITION);
    host.clear();
    EXPECT_FALSE(plan->calculateCourseList(true, false));
    EXPECT_EQ(host.notifications, (std::vector<std::string>{"nodes", "changed"}));
    EXPECT_EQ(leg->calculations, 1);
}

} // namespace
