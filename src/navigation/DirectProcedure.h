// Direct-to: from the present position and track straight to a target, a
// chart element (waypoint, NDB, VOR, airport) or a free position. Its
// course flies five seconds on the present track, turns toward the target at
// the procedure's turn rate and speed and follows the great circle to it (a
// plain great circle when the target lies within two turn radii). The target
// altitude may be set (isLocationAltitudeMutable); unset, the course keeps
// the start altitude.
#pragma once

#include "navigation/IProcedure.h"

class DirectProcedure : public IProcedure {
public:
    // To the chart element of the index (its position when the chart has it).
    DirectProcedure(IChart* chart, int elementIndex, IProcedureFactory* factory);
    // To a free position, "Direct: User Position".
    DirectProcedure(ChartPosition position, IProcedureFactory* factory);
    // Procedure `index` of a saved plan's section: the common keys only.
    DirectProcedure(IChart* chart, IniFile* ini, const std::string& section, unsigned int index,
                    IProcedureFactory* factory);

    // "Direct: " and the element's short label; "Direct: User Position" without
    // a chart or for a free position; unchanged when the chart lacks the element.
    void recalculateName(IChart* chart) override;
    bool isLocationAltitudeMutable() override { return true; }
    void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) override;
    std::string getName() override { return name; }
    Type getType() override { return DIRECT; }

    std::string name;
};
