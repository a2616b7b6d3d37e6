// Editing the flight plan: every operation over an empty, a one- and a
// three-procedure plan (the plan afterwards with its current procedure, and
// the announcements), the shortest insertion with its trial lengths, and the
// removal of short procedures. The sanitizers check that whatever leaves the
// plan is deleted once.
#include "PlanTestSupport.h"

#include <functional>

namespace {

using namespace plantest;

// "A [B] C": the plan's names in order, the current one in brackets.
std::string describe(ProcedureManager& plan) {
    std::string text;
    IProcedure* current = plan.getCurrentProcedure();
    for (IProcedure* p : plan.getProcedures()) {
        if (!text.empty()) text += " ";
        text += p == current ? "[" + p->getName() + "]" : p->getName();
    }
    return text;
}

FixedCourse* named(const std::string& name) { return new FixedCourse({}, name); }

// A plan of the names, the one at `current` current (no plan for an empty list).
std::vector<IProcedure*> fill(ProcedureManager& plan, const std::vector<std::string>& names, int current) {
    std::vector<IProcedure*> made;
    for (const std::string& n : names) {
        made.push_back(named(n));
        plan.addProcedure(made.back());
    }
    plan.setCurrentProcedure(current);
    return made;
}

struct Edit {
    const char* what;
    std::vector<std::string> names;
    int current;
    // The plan's procedures in order and a new procedure "X" (deleted by the
    // test when the operation does not take it).
    std::function<void(ProcedureManager&, const std::vector<IProcedure*>&, IProcedure*)> operation;
    std::string after;
    int announcements;
};

TEST(PlanEditing, EveryOperationOnEmptyOneAndThreeProcedurePlans) {
    using Plan = const std::vector<IProcedure*>&;
    auto afterCurrent = [](ProcedureManager& m, Plan, IProcedure* x) { m.addProcedureAfterCurrent(x); };
    auto append = [](ProcedureManager& m, Plan, IProcedure* x) { m.addProcedure(x); };
    auto beforeCurrent = [](ProcedureManager& m, Plan, IProcedure* x) { m.addProcedureBeforeCurrent(x); };
    auto replace = [](ProcedureManager& m, Plan, IProcedure* x) { m.replaceCurrentProcedure(x); };
    auto beforeOther = [](int other) {
        return [other](ProcedureManager& m, Plan p, IProcedure* x) {
            m.addProcedureBeforeOther(x, other < static_cast<int>(p.size()) ? p[other] : nullptr);
        };
    };
    auto deleteCurrent = [](ProcedureManager& m, Plan, IProcedure*) { m.deleteCurrentProcedure(); };
    auto deleteFirst = [](ProcedureManager& m, Plan p, IProcedure* x) { m.deleteProcedure(p.empty() ? x : p[0]); };
    auto deleteStranger = [](ProcedureManager& m, Plan, IProcedure* x) { m.deleteProcedure(x); };
    auto deleteAll = [](ProcedureManager& m, Plan, IProcedure*) { m.deleteAllProcedures(); };
    auto forwards = [](ProcedureManager& m, Plan, IProcedure*) { m.moveCurrentProcedureForwards(); };
    auto backwards = [](ProcedureManager& m, Plan, IProcedure*) { m.moveCurrentProcedureBackwards(); };
    auto select = [](int index) {
        return [index](ProcedureManager& m, Plan, IProcedure*) { m.setCurrentProcedure(index); };
    };
    auto next = [](ProcedureManager& m, Plan, IProcedure*) { m.nextProcedure(); };
    auto previous = [](ProcedureManager& m, Plan, IProcedure*) { m.previousProcedure(); };
    const std::vector<std::string> none, one{"A"}, three{"A", "B", "C"};

    const Edit edits[] = {
        {"after current", none, 0, afterCurrent, "[X]", 1},
        {"after current", one, 0, afterCurrent, "A [X]", 1},
        {"after current", three, 1, afterCurrent, "A B [X] C", 1},
        {"append", none, 0, append, "[X]", 1},
        {"append", three, 1, append, "A B C [X]", 1},
        {"before current", none, 0, beforeCurrent, "[X]", 1},
        {"before current", one, 0, beforeCurrent, "[X] A", 1},
        {"before current", three, 1, beforeCurrent, "A [X] B C", 1},
        {"replace current", none, 0, replace, "[X]", 1},
        {"replace current", one, 0, replace, "[X]", 1},
        {"replace current", three, 1, replace, "A [X] C", 1},
        {"before another, none there", none, 0, beforeOther(0), "[X]", 1},
        {"before another not in the plan: appended", one, 0, beforeOther(5), "[A] X", 1},
        {"before a later one: current stays", three, 1, beforeOther(2), "A [B] X C", 1},
        {"before the current one", three, 1, beforeOther(1), "A [X] B C", 1},
        {"before an earlier one", three, 1, beforeOther(0), "[X] A B C", 1},
        {"delete current", none, 0, deleteCurrent, "", 0},
        {"delete current", one, 0, deleteCurrent, "", 1},
        {"delete current: the next one", three, 1, deleteCurrent, "A [C]", 1},
        {"delete current, the last: the new last one", three, 2, deleteCurrent, "A [B]", 1},
        {"delete one", one, 0, deleteFirst, "", 1},
        {"delete one before the current", three, 1, deleteFirst, "[B] C", 1},
        {"delete the current one by name", three, 0, deleteFirst, "[B] C", 1},
        {"delete one not in the plan", three, 1, deleteStranger, "A [B] C", 0},
        {"delete all of none", none, 0, deleteAll, "", 1},
        {"delete all", three, 1, deleteAll, "", 1},
        {"forwards", none, 0, forwards, "", 0},
        {"forwards", one, 0, forwards, "[A]", 0},
        {"forwards", three, 1, forwards, "A C [B]", 0},
        {"forwards at the end", three, 2, forwards, "A B [C]", 0},
        {"backwards", three, 1, backwards, "[B] A C", 0},
        {"backwards at the start", three, 0, backwards, "[A] B C", 0},
        {"select negative: the first", three, 1, select(-3), "[A] B C", 0},
        {"select the last", three, 1, select(2), "A B [C]", 0},
        {"select past the end", three, 1, select(3), "A [B] C", 0},
        {"select in an empty plan", none, 0, select(0), "", 0},
        {"next", three, 1, next, "A B [C]", 1},
        {"next on the last", three, 2, next, "A B [C]", 0},
        {"next on none", none, 0, next, "", 0},
        {"previous", three, 1, previous, "[A] B C", 1},
        {"previous on the first", three, 0, previous, "[A] B C", 0},
        {"previous on none", none, 0, previous, "", 0},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(::testing::Message() << e.what << " on " << e.names.size() << " procedures");
        RecordingPlanHost host;
        ProcedureManager plan(&host);
        const std::vector<IProcedure*> procedures = fill(plan, e.names, e.current);
        host.clear();
        IProcedure* x = named("X");
        e.operation(plan, procedures, x);
        EXPECT_EQ(describe(plan), e.after);
        EXPECT_EQ(host.changes(), e.announcements);
        EXPECT_EQ(plan.getProcedureCount(), static_cast<int>(plan.getProcedures().size()));
        if (plan.getProcedures().empty()) {
            EXPECT_EQ(plan.getCurrentProcedure(), plan.getNullProcedure());
            EXPECT_EQ(plan.getProcedureIterator(), plan.getProcedures().end());
        } else {
            EXPECT_EQ(*plan.getProcedureIterator(), plan.getCurrentProcedure());
        }
        bool taken = false;
        for (IProcedure* p : plan.getProcedures()) taken |= p == x;
        if (!taken && e.after.find('X') == std::string::npos) delete x;
    }
}

// Legs north along 11° E from an own position at 47° N.
class ShortestInsertionTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        useOwnShip(11.0, 47.0, 1000.0, 100.0, 0.0);
    }
    // Legs to 47.1, 47.2 and 47.3 named A, B, C; A current.
    void threeLegs() {
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            DirectProcedure* leg = legTo(11.0, 47.1 + 0.1 * i);
            leg->name = names[i];
            plan->addProcedure(leg);
        }
        plan->setCurrentProcedure(0);
        host.clear();
    }
    DirectProcedure* x(double latitude) {
        DirectProcedure* leg = legTo(11.0, latitude);
        leg->name = "X";
        return leg;
    }
};

TEST_F(ShortestInsertionTest, TheShortestPlaceTiesKeepTheEarlierAndTheEndMustBeStrictlyShorter) {
    struct Case {
        double latitude;
        int current;
        const char* after;
        const char* what;
    } cases[] = {
        {47.15, 0, "[A] X B C", "between A and B"},
        {47.1, 0, "[X] A B C", "on A: before A ties with before B, the earlier place wins"},
        {47.5, 0, "[A] B C X", "beyond the end: appended"},
        {47.3, 0, "[A] B X C", "on C: before C ties with the end, the end must be strictly shorter"},
        {47.05, 1, "A [X] B C", "before A would be shorter, but places before the current one are not tried"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plan->deleteAllProcedures();
        threeLegs();
        plan->setCurrentProcedure(c.current);
        plan->insertShortest(x(c.latitude));
        EXPECT_EQ(describe(*plan), c.after);
        EXPECT_EQ(host.changes(), 1);
        host.clear();
    }
    // Into an empty plan the procedure becomes current.
    plan->deleteAllProcedures();
    plan->insertShortest(x(47.2));
    EXPECT_EQ(describe(*plan), "[X]");
}

TEST_F(ShortestInsertionTest, TrialLengthsLeavePlanAndCurrentAsTheyWere) {
    threeLegs();
    ASSERT_TRUE(plan->calculateCourseList(false, false)); // A: 47.0 to 47.1
    plan->setCurrentProcedure(1);
    const double tenth = 0.1 / 57.29577950560105 * 6371000.785 / 1852.0; // NM per 0.1° of latitude
    DirectProcedure* extra = x(47.15);
    struct Case {
        int before; // 3: the end
        double tenths;
    } cases[] = {
        // A keeps its course; from the current place on the legs start at the own position.
        {1, 1.0 + 1.5 + 0.5 + 1.0}, // A, X from 47.0, B, C
        {2, 1.0 + 2.0 + 0.5 + 1.5}, // A, B from 47.0, X back to 47.15, C
        {3, 1.0 + 2.0 + 1.0 + 1.5}, // A, B, C, X back from 47.3
    };
    for (const Case& c : cases) {
        const double total = plan->calcProcInsertionFPLLen(extra, std::next(plan->getProcedures().begin(), c.before));
        // Within 2 m: a reversal still turns, on a circle of centimetres.
        EXPECT_NEAR(total, c.tenths * tenth, 1e-3) << "before " << c.before;
        EXPECT_EQ(describe(*plan), "A [B] C");
        EXPECT_EQ(host.changes(), 0) << "a trial is not announced";
    }
    delete extra;
    // An empty plan: the trial of the end, and the plan is empty again.
    plan->deleteAllProcedures();
    extra = x(47.2);
    EXPECT_NEAR(plan->calcProcInsertionFPLLen(extra, plan->getProcedures().end()), 2 * tenth, 1e-6);
    EXPECT_TRUE(plan->getProcedures().empty());
    EXPECT_EQ(plan->getCurrentProcedure(), plan->getNullProcedure());
    delete extra;
}

// A procedure whose course is `nm` nautical miles due north.
FixedCourse* ofLength(const std::string& name, double nm) {
    const double degrees = nm * 1852.0 / 6371000.785 * 57.29577950560105;
    return new FixedCourse({at(11.0, 47.0), at(11.0, 47.0 + degrees)}, name);
}

TEST_F(ShortestInsertionTest, ShortProceduresGoButNeverTheCurrentOneAndTheLimitIsStrict) {
    struct Case {
        double limit;
        bool recalculate;
        const char* after;
        std::vector<std::string> notifications;
    } cases[] = {
        {0.0, true, "[one] dot two three", {}}, // a course of one point is 0 long, not shorter than 0
        {1e-9, false, "[one] two three", {"changed"}},
        {1.9999, false, "[one] two three", {"changed"}},
        {2.0001, false, "[one] three", {"changed"}},
        {3.5, true, "[one]", {"changed", "nodes", "changed"}}, // then the course lists are recomputed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        plan->deleteAllProcedures();
        plan->addProcedure(ofLength("one", 1.0));
        plan->addProcedure(new FixedCourse({at(11.0, 47.2)}, "dot"));
        plan->addProcedure(ofLength("two", 2.0));
        plan->addProcedure(ofLength("three", 3.0));
        plan->setCurrentProcedure(0);
        host.clear();
        plan->removeProceduresWithShortCourseLists(c.limit, c.recalculate);
        EXPECT_EQ(describe(*plan), c.after);
        EXPECT_EQ(host.notifications, c.notifications);
    }
    plan->deleteAllProcedures();
    host.clear();
    plan->removeProceduresWithShortCourseLists(100.0, true);
    EXPECT_TRUE(host.notifications.empty()) << "an empty plan: nothing happens";
}

} // namespace
