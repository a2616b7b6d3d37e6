// What the rest of the program asks the plan: the current target's name and
// whether an element is the target, and the airports along the rest of the
// route (each admission flag, the half-width boundary, the order of closest
// approach, a route across the date line).
#include "PlanTestSupport.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/VORElement.h"
#include "chart/store/ChartStoreTestSupport.h"
#include "util/mathUtils.h"

namespace {

using namespace plantest;
using namespace storetest;

FixedCourse* toElement(int index) {
    auto* leg = new FixedCourse({});
    leg->locationType = IProcedure::kChartElement;
    leg->locationChartIndex = index;
    return leg;
}

TEST(PlanQueries, TheCurrentTargetsNameAndWhetherAnElementIsIt) {
    RecordingPlanHost host;
    ProcedureManager plan(&host);
    ElementChart chart;
    VORElement vor;
    vor.ident = "INN";
    chart.elements[5] = &vor;
    EXPECT_EQ(plan.getCurrentProcedureTargetName(), "---");
    for (int i = -1; i < 10; ++i) EXPECT_FALSE(plan.isProcedureTarget(i)) << i;

    plan.addProcedure(toElement(5));
    plan.addProcedure(toElement(6));
    auto* free = new FixedCourse({});
    free->locationType = IProcedure::kUserPosition;
    free->locationChartIndex = 7;
    plan.addProcedure(free);
    plan.setCurrentProcedure(0);
    EXPECT_EQ(plan.getCurrentProcedureTargetName(), "USER-WPT") << "no chart store";
    host.chart = &chart;
    EXPECT_EQ(plan.getCurrentProcedureTargetName(), "INN");
    std::string label;
    EXPECT_TRUE(plan.getCurrentProcedureTargetLabel(label));
    EXPECT_EQ(label, "INN");
    EXPECT_TRUE(plan.isProcedureTarget(5));
    EXPECT_FALSE(plan.isProcedureTarget(6)) << "a later procedure's target is not the target";

    plan.nextProcedure();
    EXPECT_EQ(plan.getCurrentProcedureTargetName(), "USER-WPT") << "the store lacks element 6";
    EXPECT_FALSE(plan.getCurrentProcedureTargetLabel(label));
    EXPECT_TRUE(plan.isProcedureTarget(6));
    EXPECT_FALSE(plan.isProcedureTarget(5));
    plan.nextProcedure();
    EXPECT_EQ(plan.getCurrentProcedureTargetName(), "USER-WPT");
    EXPECT_FALSE(plan.isProcedureTarget(7)) << "a user position has no element";
    plan.deleteAllProcedures();
    EXPECT_EQ(plan.getCurrentProcedureTargetName(), "---");
}

// Airports about a route due east along 47° N from 11° to 12° E, in steps of 0.1°.
class CorridorTest : public TempHome {
protected:
    static constexpr double kWidth = 10000.0; // metres: 5 km either side

    // The airport `north` metres north of the route at the longitude.
    static std::unique_ptr<AirportElement> near(const std::string& ident, double lon, double north) {
        return airport(ident, lon, 47.0 + north / 111194.940345393);
    }
    void SetUp() override {
        TempHome::SetUp();
        auto flagged = [](std::unique_ptr<AirportElement> a, bool AirportElement::*flag) {
            a.get()->*flag = true;
            return a;
        };
        // ids in an order other than the route's, each airport beside a segment of its own.
        addPackage("A", near("LATE", 11.95, -3000.0),                             // 0
                   near("EARLY", 11.25, 3000.0),                                  // 1
                   near("EDGE", 11.65, 4990.0),                                   // 2
                   near("OUT", 11.05, 5010.0),                                    // 3
                   flagged(near("HELI", 11.35, 0.0), &AirportElement::heliport),  // 4
                   flagged(near("CLSD", 11.45, 0.0), &AirportElement::closed),    // 5
                   flagged(near("PRIV", 11.55, 0.0), &AirportElement::isPrivate), // 6
                   flagged(near("GLDR", 11.75, 0.0), &AirportElement::glider),    // 7
                   near("", 11.85, 0.0),                                          // 8
                   vor("INN", "INNSBRUCK", 11.15, 47.0),                          // 9
                   near("BEHIND", 10.55, 0.0),                                    // 10
                   airport("WEST", 179.8, 10.0), airport("EAST", -179.8, 10.0));  // 11, 12
        chart = openStore();
        host.chart = chart.get();
        plan = std::make_unique<ProcedureManager>(&host);
    }
    // A procedure along the points; the last one added is current when `current`.
    void leg(std::list<CourseElement> course, bool current) {
        plan->addProcedure(new FixedCourse(std::move(course)));
        if (!current) plan->setCurrentProcedure(0);
    }
    static std::list<CourseElement> eastward(double from, double to) {
        std::list<CourseElement> course;
        for (double lon = from; lon <= to + 1e-9; lon += 0.1) course.push_back(at(lon, 47.0));
        return course;
    }
    std::list<int> find(bool heli, bool noIdent, bool closed, bool priv, bool glider) {
        return plan->findAirportsInCorridor(kWidth, heli, noIdent, closed, priv, glider);
    }

    std::unique_ptr<ExtendedChart> chart;
    RecordingPlanHost host;
    std::unique_ptr<ProcedureManager> plan;
};

TEST_F(CorridorTest, EachFlagAdmitsItsKindAndTheRouteOrdersThem) {
    EXPECT_TRUE(find(true, true, true, true, true).empty()) << "an empty plan";
    leg(eastward(10.4, 10.8), false); // behind: a procedure before the current one
    leg(eastward(11.0, 12.0), true);
    struct Case {
        bool heli, noIdent, closed, priv, glider;
        std::list<int> ids;
    } cases[] = {
        {false, false, false, false, false, {1, 2, 0}}, // the weather's call: none of the kinds
        {true, false, false, false, false, {1, 4, 2, 0}}, {false, false, true, false, false, {1, 5, 2, 0}},
        {false, false, false, true, false, {1, 6, 2, 0}}, {false, false, false, false, true, {1, 2, 7, 0}},
        {false, true, false, false, false, {1, 2, 8, 0}}, {true, true, true, true, true, {1, 4, 5, 6, 2, 7, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heli << c.noIdent << c.closed << c.priv << c.glider);
        EXPECT_EQ(find(c.heli, c.noIdent, c.closed, c.priv, c.glider), c.ids);
    }
}

TEST_F(CorridorTest, HalfTheWidthBoundsTheCorridorAndItCrossesTheDateLine) {
    leg(eastward(11.0, 12.0), true);
    // 4990 m from the route is kept at 5 km either side, 5010 m is not (a
    // distance of exactly 5 km comes out a rounding either side); a wider corridor takes both.
    EXPECT_EQ(find(false, false, false, false, false), (std::list<int>{1, 2, 0}));
    EXPECT_EQ(plan->findAirportsInCorridor(10030.0, false, false, false, false, false), (std::list<int>{3, 1, 2, 0}));
    EXPECT_EQ(plan->findAirportsInCorridor(9970.0, false, false, false, false, false), (std::list<int>{1, 0}));

    plan->deleteAllProcedures();
    leg({at(179.5, 10.0), at(179.9, 10.0), at(-179.9, 10.0), at(-179.5, 10.0)}, true);
    EXPECT_EQ(find(false, false, false, false, false), (std::list<int>{11, 12}));
    plan->deleteAllProcedures();
    leg({at(-179.5, 10.0), at(-179.9, 10.0), at(179.9, 10.0), at(179.5, 10.0)}, true);
    EXPECT_EQ(find(false, false, false, false, false), (std::list<int>{12, 11})) << "flown westward";
}

} // namespace
