// The procedure that stands in for an empty flight plan: no path, never done.
#pragma once

#include "navigation/IProcedure.h"

class NullProcedure : public IProcedure {
public:
    explicit NullProcedure(IProcedureFactory* factory) : IProcedure(factory) {}

    bool shallSwitchToNextProc() override { return false; }
    void calculateCourseList(ChartPosition, double, double) override {}
    std::string getName() override { return "Unspecified"; }
    Type getType() override { return NULL_PROCEDURE; }
};
