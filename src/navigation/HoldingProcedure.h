// A holding: a racetrack at a fix, flown on the inbound course toward the
// fix, then a half circle, the outbound leg of the given length, a second
// half circle and the inbound leg back to the fix, every turn the same way.
// With a location (a free position or a chart element) the course first
// brings the aircraft from the present state onto the fix on the inbound
// course; a holding set up at the present position (no location) starts with
// the pattern itself. A holding never ends by itself: the pilot moves on.
// The holding altitude may be set; unset, it is the altitude the leg starts at.
#pragma once

#include "navigation/IProcedure.h"

class HoldingProcedure : public IProcedure {
public:
    // At the chart element of the index (its position when the chart has it;
    // otherwise (0, 0) and no name). The chart must be given.
    HoldingProcedure(IChart* chart, int elementIndex, double course, double legLength, bool rightTurns,
                     IProcedureFactory* factory);
    // At a free position, "Holding at: User Position".
    HoldingProcedure(ChartPosition position, double course, double legLength, bool rightTurns,
                     IProcedureFactory* factory);
    // Procedure `index` of a saved plan's section; a missing value reads as 0 (left turns).
    HoldingProcedure(IChart* chart, IniFile* ini, const std::string& section, unsigned int index,
                     IProcedureFactory* factory);

    // "Holding: " and the element's short label; "Holding at: User Position"
    // without a chart or a chart element; unchanged when the chart lacks it.
    void recalculateName(IChart* chart) override;
    bool shallSwitchToNextProc() override { return false; }
    // The common keys, then "course", "dmedistance" and "rightturns".
    void insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) override;
    bool isLocationAltitudeMutable() override { return true; }
    void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) override;
    std::string getName() override { return name; }
    Type getType() override { return HOLDING; }

    std::string name;
    double course = 0.0;    // inbound course, degrees true
    double legLength = 0.0; // outbound leg, NM
    bool rightTurns = false;
};
