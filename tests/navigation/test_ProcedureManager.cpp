#include "PlanTestSupport.h"

#include "navigation/IProcedure.h"
#include "navigation/NullProcedure.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureManager.h"

#include <gtest/gtest.h>

namespace {

// A procedure with a fixed path, as the kinds will build them.
class FakeProcedure : public IProcedure {
public:
    explicit FakeProcedure(std::string name) : IProcedure(nullptr), name(std::move(name)) {}
    void calculateCourseList(ChartPosition start, double altitude, double course) override {
        courseList = {{start, altitude, course, false}, {ChartPosition{start.longitude + 1, start.latitude}, altitude, course, true}};
    }
    std::string getName() override { return name; }
    Type getType() override { return DIRECT; }

private:
    std::string name;
};

class GeneralValuesFactory : public NullProcedureFactory {
public:
    void writeGeneralValues(IProcedure* procedure) override {
        ++written;
        procedure->reachedEnd = true;
    }
    int written = 0;
};

TEST(ProcedureManager, AnEmptyPlanReadsAsTheNullProcedureNeverAsNull) {
    plantest::RecordingPlanHost host;
    ProcedureManager manager(&host);
    IProcedure* null = manager.getNullProcedure();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(manager.getCurrentProcedure(), null);
    EXPECT_EQ(null->getType(), IProcedure::NULL_PROCEDURE);
    EXPECT_EQ(null->getName(), "Unspecified");
    EXPECT_EQ(null->factory->getName(), "Unspecified") << "made by the manager's own null factory";
    EXPECT_TRUE(null->getCourseList().empty());
    null->calculateCourseList(ChartPosition{8, 47}, 500, 90);
    EXPECT_TRUE(null->getCourseList().empty());
    null->reachedEnd = true;
    EXPECT_FALSE(null->shallSwitchToNextProc()) << "the null procedure never ends";
}

TEST(ProcedureManager, TheFirstProcedureOfThePlanIsCurrentAndTheManagerOwnsThem) {
    plantest::RecordingPlanHost host;
    ProcedureManager manager(&host);
    FakeProcedure* first = new FakeProcedure("first");
    manager.getProcedures().push_back(first);
    manager.getProcedures().push_back(new FakeProcedure("second"));
    EXPECT_EQ(manager.getCurrentProcedure(), first);
    manager.getProcedures().pop_front();
    EXPECT_EQ(manager.getCurrentProcedure()->getName(), "second");
    delete first;
}

TEST(ProcedureManager, KeepsTheFactoriesInRegistrationOrder) {
    plantest::RecordingPlanHost host;
    ProcedureManager manager(&host);
    auto* a = new NullProcedureFactory();
    auto* b = new GeneralValuesFactory();
    manager.addProcedureFactory(a);
    manager.addProcedureFactory(b);
    EXPECT_EQ(manager.getProcedureFactories(), (std::vector<IProcedureFactory*>{a, b}));
    IProcedure* made = a->Create();
    EXPECT_NE(dynamic_cast<NullProcedure*>(made), nullptr);
    EXPECT_EQ(made->factory, a);
    delete made;
}

TEST(IProcedure, TheFactoryWritesItsGeneralValuesAndTheCourseListIsACopy) {
    GeneralValuesFactory factory;
    NullProcedure procedure(&factory);
    EXPECT_EQ(factory.written, 1);
    EXPECT_FALSE(procedure.shallSwitchToNextProc()) << "the null procedure ignores the end flag";
    FakeProcedure fake("leg");
    fake.calculateCourseList(ChartPosition{8, 47}, 600, 45);
    std::list<CourseElement> copy = fake.getCourseList();
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_TRUE(copy.back().flag);
    copy.clear();
    EXPECT_EQ(fake.getCourseList().size(), 2u);
    fake.reachedEnd = true;
    EXPECT_TRUE(fake.shallSwitchToNextProc());
    EXPECT_FALSE(fake.shallSwitchToNextProc()) << "reading clears it";
}

}  // namespace
