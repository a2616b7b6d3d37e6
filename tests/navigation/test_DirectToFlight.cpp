// A flight without pixels: a simulated pilot flies a plan of three direct-to
// legs over real navaids of the chart fixture (tests/chart/elements/data),
// steering toward the procedure's bearing at its turn rate and speed, and
// the plan's guidance keeps it on the course from turn to turn.
#include "PlanTestSupport.h"

#include "chart/render/GroundFeatures.h"
#include "util/mathUtils.h"

#include <algorithm>

namespace {

using namespace plantest;

// The fixture's VORs and NDBs by ident (owned here).
std::map<std::string, std::unique_ptr<IChartElement>> fixtureNavaids() {
    std::map<std::string, std::unique_ptr<IChartElement>> found;
    const units::UnitConverter converter(true);
    for (IChartElement::Type kind : {IChartElement::VOR, IChartElement::NDB})
        for (auto& element : rendertest::fixtureElementsOfKind<IChartElement>(kind))
            found[element->getIndicatedLabel(false, &converter)] = std::move(element);
    return found;
}

class DirectToFlightTest : public PlanTest {};

TEST_F(DirectToFlightTest, APilotFollowingTheBearingFliesThreeLegsOverSeattlesNavaids) {
    std::map<std::string, std::unique_ptr<IChartElement>> navaids = fixtureNavaids();
    ElementChart chart;
    const char* route[] = {"SEA", "PAE", "TCM"}; // north 30 NM, then back south past Seattle
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(navaids.count(route[i])) << route[i];
        chart.elements[100 + i] = navaids[route[i]].get();
    }
    host.chart = &chart;

    // 8 NM south-west of SEA, heading east: the first turn is a left turn of about 60 degrees.
    const ChartPosition sea = navaids["SEA"]->getPosition();
    ChartPosition position = Vector3df642ChartPosition(sea, {-8 * 1852.0 * 0.5, 0.0, -8 * 1852.0 * 0.87});
    double heading = 90.0;
    const double speed = 115.0, rate = 3.0; // the procedures' defaults
    TestSensor* own = useOwnShip(position.longitude, position.latitude, 900.0, speed, heading);
    std::vector<IProcedure*> legs;
    for (int i = 0; i < 3; ++i) {
        legs.push_back(new DirectProcedure(&chart, 100 + i, nullptr));
        plan->addProcedure(legs.back());
    }
    EXPECT_EQ(legs[1]->getName(), "Direct: PAE");
    plan->setCurrentProcedure(0);
    ASSERT_TRUE(plan->calculateCourseList(true, false));

    int advances = 0;
    IProcedure* current = plan->getCurrentProcedure();
    double closestToTarget[3] = {1e9, 1e9, 1e9};
    double largestCrossTrack = 0.0;
    bool firstTurnDone = false;
    const double step = 0.5; // seconds
    const int kStepsAfterEnd = int(120 / step);
    int stepsAfterEnd = -1;
    for (int i = 0; i < int(3 * 3600 / step); ++i) {
        plan->Update(false);
        if (plan->getCurrentProcedure() != current) {
            ++advances;
            current = plan->getCurrentProcedure();
        }
        const size_t leg = size_t(std::find(legs.begin(), legs.end(), current) - legs.begin());
        ASSERT_LT(leg, 3u);
        closestToTarget[leg] = std::min(closestToTarget[leg], calcDistance2(position, current->getLocationPosition()));
        // At the last target the flight goes on for two minutes, long enough
        // for the plan to see the end of its last leg and report it.
        if (leg == 2 && closestToTarget[2] < 200.0 && stepsAfterEnd < 0) stepsAfterEnd = 0;
        if (stepsAfterEnd >= 0 && ++stepsAfterEnd > kStepsAfterEnd) break;

        const double wanted = Angle180(current->getBearing() - heading);
        if (firstTurnDone && stepsAfterEnd < 0) largestCrossTrack = std::max(largestCrossTrack, current->crossTrack);
        if (!firstTurnDone && std::fabs(wanted) < 1.0 && i > 10) firstTurnDone = true;
        heading = Angle0to360(heading + std::max(-rate * step, std::min(rate * step, wanted)));
        const double metres = speed * 1852.0 / 3600.0 * step, r = heading / 57.29577950560105;
        position = Vector3df642ChartPosition(position, {metres * std::sin(r), 0.0, metres * std::cos(r)});
        moveTo(own, position.longitude, position.latitude);
        own->record<Heading_Data>(ISensorData::HEADING).value = heading;
        own->record<GPS_Data>(ISensorData::GPS) = fixAt(position.longitude, position.latitude, 900.0, speed, heading);
    }
    // The plan moves on within 200 m of the end, seen one step (30 m) after the last position measured here.
    for (int i = 0; i < 3; ++i) EXPECT_LT(closestToTarget[i], 230.0) << "reached " << route[i];
    EXPECT_TRUE(firstTurnDone);
    EXPECT_LT(largestCrossTrack, 0.1) << "NM, after the first turn";
    EXPECT_GT(stepsAfterEnd, kStepsAfterEnd) << "the flight ran on past the last target";
    EXPECT_EQ(advances, 2);
    EXPECT_EQ(plan->getCurrentProcedure(), legs[2]) << "the last leg stays current";
    std::cout << "largest cross-track after the first turn: " << largestCrossTrack << " NM" << std::endl;
}

} // namespace
