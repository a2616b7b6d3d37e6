// Dragging the flight plan on the map, on a null device: which procedure a
// press grabs, the element the dragged target snaps onto with its label,
// what the plan does on release, and the pan and long press that stay.
#include "Map2DTestSupport.h"

#include "navigation/PlanTestSupport.h"
#include "core/StartUp.h"
#include "navigation/DirectProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelManager.h"
#include "sensors/Heading_Data.h"

#include <gtest/gtest.h>

namespace {

// The test's elements as a chart store: a dragged target is moved onto an
// element of the chart the map draws from.
class FakeChart : public plantest::ElementChart {
public:
    explicit FakeChart(map2dtest::FakeSource& source) : source(source) {}
    IChartElement* getChartElement(int id) override { return source.getChartElement(id); }
    IArea* getArea(int index) override { return source.getArea(index); }
    std::vector<int> getOverlappingLeafes(const ChartPosition& a, const ChartPosition& b) override {
        return source.getOverlappingLeafes(a, b);
    }

private:
    map2dtest::FakeSource& source;
};

// A course that cannot be moved (no location), along the given points.
class FixedLeg : public IProcedure {
public:
    explicit FixedLeg(std::list<CourseElement> points) : IProcedure(nullptr), points(std::move(points)) {}
    void calculateCourseList(ChartPosition, double, double) override { courseList = points; }
    std::string getName() override { return "fixed"; }
    Type getType() override { return APPROACH; }

private:
    std::list<CourseElement> points;
};

// Own ship at 11.0 E 47.0 N heading east; W1 east of it, V2 north-west of
// W1, W3 north of W1. The plan: direct to W1, then direct to W3.
class PlanDragTest : public Map2DTest {
protected:
    void SetUp() override {
        Map2DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        plan = context->procedureManager();
        registerProcedureFactories(plan);
        setPosition(11.0, 47.0);
        setValue(ISensorData::ALTITUDE, 1500.0);
        setValue(ISensorData::HEADING, 90.0);
        source.addElement(1, 11.1, 47.0);
        source.addElement(2, 11.06, 47.03, 6);
        source.addElement(3, 11.1, 47.05);
        source.addLeaf({{1, 3}, {2, 6}, {3, 3}});
        map->setChartSource(chart);
        map->setLatitudeSpan(0.2); // 0.01 degrees of latitude: 18 pixels
        IProcedureFactory* direct = plan->findProcedureFactorybyType(IProcedure::DIRECT);
        toW1 = new DirectProcedure(&chart, 1, direct);
        toW3 = new DirectProcedure(&chart, 3, direct);
        plan->addProcedure(toW1);
        plan->addProcedure(toW3);
        plan->setCurrentProcedure(0);
        ASSERT_TRUE(plan->calculateCourseList(false, false));
        frame();
    }
    void TearDown() override {
        if (plan) plan->deleteAllProcedures();
        Map2DTest::TearDown();
    }
    irr::core::vector2d<int> at(double lon, double lat) { return map->calcScreenCoordinates(lon, lat, false); }
    void press(irr::core::vector2d<int> p) { event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y)); }
    void moveTo(irr::core::vector2d<int> p) { event(mouse(irr::EMIE_MOUSE_MOVED, p.X, p.Y)); }
    void release(irr::core::vector2d<int> p) { event(mouse(irr::EMIE_LMOUSE_LEFT_UP, p.X, p.Y)); }
    std::vector<std::string> names() {
        std::vector<std::string> list;
        for (IProcedure* p : plan->getProcedures()) list.push_back(p->getName());
        return list;
    }

    FakeChart chart{source};
    ProcedureManager* plan = nullptr;
    DirectProcedure* toW1 = nullptr;
    DirectProcedure* toW3 = nullptr;
};

TEST_F(PlanDragTest, APressGrabsTheNearestCourseWhenItIsNearAndMayBeMoved) {
    const int reach = map->getElementSize();
    struct Case {
        const char* what;
        irr::core::vector2d<int> pressed;
        bool locked;
        IProcedure* grabbed;
    } cases[] = {
        {"on the first leg", at(11.05, 47.0), false, toW1},
        {"on the second leg", at(11.1, 47.03), false, toW3},
        {"beside the first leg, within the element size", at(11.05, 47.0) + irr::core::vector2d<int>(0, reach - 2),
         false, toW1},
        {"beyond the element size", at(11.05, 47.0) + irr::core::vector2d<int>(0, reach + 3), false, nullptr},
        {"on the first leg with the lock on", at(11.05, 47.0), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context->panelManager()->setAccidentalChangeLock(c.locked);
        press(c.pressed);
        EXPECT_EQ(map->getPlanDrag().getProcedure(), c.grabbed);
        release(c.pressed);
        EXPECT_FALSE(map->getPlanDrag().isActive());
    }
    context->panelManager()->setAccidentalChangeLock(false);

    // The nearest course decides: a fixed course that cannot move, nearer than W1's, is no grip.
    const irr::core::vector2d<int> p = at(11.05, 47.002);
    press(p);
    EXPECT_EQ(map->getPlanDrag().getProcedure(), toW1) << "W1's leg lies 4 pixels away";
    release(p);
    plan->addProcedure(new FixedLeg({{{11.04, 47.002}, 1500, 90, false}, {{11.06, 47.002}, 1500, 90, false}}));
    ASSERT_TRUE(plan->calculateCourseList(false, false));
    frame();
    press(p);
    EXPECT_FALSE(map->getPlanDrag().isActive());
    release(p);
}

TEST_F(PlanDragTest, DraggingOntoAnElementHighlightsItAndMovesTheTargetThere) {
    press(at(11.05, 47.0));
    moveTo(at(11.05, 47.01));
    EXPECT_EQ(map->getPlanDrag().getElement(), PlanDrag::kNoElement);
    moveTo(at(11.06, 47.03) + irr::core::vector2d<int>(2, 1));
    EXPECT_EQ(map->getPlanDrag().getElement(), 2);
    EXPECT_EQ(map->getPlanDragLabel(), L"V2");
    EXPECT_NEAR(map->getPlanDrag().getFinger().latitude, 47.03, 1e-12) << "the leg snaps onto the element";
    frame(); // draws the leg to the finger and the highlighted element
    release(at(11.06, 47.03) + irr::core::vector2d<int>(2, 1));

    EXPECT_FALSE(map->getPlanDrag().isActive());
    EXPECT_EQ(toW1->getLocationType(), IProcedure::kChartElement);
    EXPECT_EQ(toW1->getLocationChartIndex(), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"Direct: V2", "Direct: W3"}));
    EXPECT_NEAR(toW1->getCourseList().back().position.latitude, 47.03, 1e-12) << "the course is recomputed";
    EXPECT_NEAR(toW3->getCourseList().front().position.latitude, 47.03, 1e-12) << "and the next one starts there";
}

TEST_F(PlanDragTest, AReleaseWhereNothingLiesMovesTheTargetToThePositionAndShortLegsGo) {
    // To a free position.
    const irr::core::vector2d<int> free = at(11.08, 46.98);
    press(at(11.05, 47.0));
    moveTo(free);
    release(free);
    EXPECT_EQ(toW1->getLocationType(), IProcedure::kUserPosition);
    EXPECT_EQ(names(), (std::vector<std::string>{"Direct: User Position", "Direct: W3"}));
    const ChartPosition dropped =
        map->calcChartPositionFromScreenCoordinates(irr::core::vector2d<float>(float(free.X), float(free.Y)), false);
    EXPECT_NEAR(toW1->getLocationPosition().longitude, dropped.longitude, 1e-9);

    // Onto the next leg's target: that leg has no length left and goes.
    press(at(11.04, 46.99));
    ASSERT_EQ(map->getPlanDrag().getProcedure(), toW1);
    moveTo(at(11.1, 47.05));
    release(at(11.1, 47.05));
    EXPECT_EQ(names(), (std::vector<std::string>{"Direct: W3"}));
    EXPECT_EQ(plan->getCurrentProcedure(), toW1) << "the current leg stays";
}

TEST_F(PlanDragTest, APressFarFromEveryCoursePansAndALongPressOnOneOpensTheMenu) {
    const ChartPosition centre = map->getView().getCentre();
    drag(100, 300, 160, 260);
    EXPECT_EQ(map->getOrientationMode(), 0) << "panned";
    EXPECT_NE(map->getView().getCentre().longitude, centre.longitude);
    EXPECT_EQ(names(), (std::vector<std::string>{"Direct: W1", "Direct: W3"}));

    const irr::core::vector2d<int> onLeg = at(11.05, 47.0);
    press(onLeg);
    EXPECT_TRUE(map->getPlanDrag().isActive());
    millis += 1200;
    release(onLeg);
    ASSERT_NE(map->getLongTapMenu(), nullptr);
    EXPECT_TRUE(map->getLongTapMenu()->isOpen());
    EXPECT_FALSE(map->getPlanDrag().isActive());
    EXPECT_EQ(names(), (std::vector<std::string>{"Direct: W1", "Direct: W3"}));
}

} // namespace
