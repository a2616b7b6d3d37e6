// A procedure the tests put into the flight plan, with the values they set.
#pragma once

#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"

class FakeProcedure : public IProcedure {
public:
    FakeProcedure() : IProcedure(nullptr) {}
    void calculateCourseList(ChartPosition, double, double) override {}
    std::string getName() override { return "fake"; }
    Type getType() override { return DIRECT; }
};

// Puts a fake procedure into the plan, as its current procedure, for the
// life of the object; the plan owns it meanwhile.
class PlannedProcedure {
public:
    explicit PlannedProcedure(ProcedureManager* plan) : procedure(*new FakeProcedure), plan(plan) {
        plan->addProcedure(&procedure);
    }
    ~PlannedProcedure() { plan->deleteProcedure(&procedure); }
    PlannedProcedure(const PlannedProcedure&) = delete;
    PlannedProcedure& operator=(const PlannedProcedure&) = delete;
    FakeProcedure& procedure;

private:
    ProcedureManager* plan;
};
