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

// Puts a fake procedure into the plan for the life of the object.
class PlannedProcedure {
public:
    explicit PlannedProcedure(ProcedureManager* plan) : plan(plan) { plan->getProcedures().push_back(&procedure); }
    ~PlannedProcedure() { plan->getProcedures().remove(&procedure); }
    FakeProcedure procedure;

private:
    ProcedureManager* plan;
};
