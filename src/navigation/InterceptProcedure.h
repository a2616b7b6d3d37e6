// An intercept: from where the previous leg ends, a turn onto an interception
// heading that meets a straight line through a chart element (a typed radial
// or an airway segment ending there) at the chosen angle, then a turn onto the
// line, followed either away from the element (`to`, the radial's own
// direction) or toward it. The course ends with a short straight piece along
// the final course. The target altitude may be set; unset, the course keeps
// the altitude the leg starts at.
#pragma once

#include "navigation/IProcedure.h"

class InterceptProcedure : public IProcedure {
public:
    // The least interception angle: a saved plan with less (or without the
    // key) is read with this, since at 0 degrees the line is never met.
    static constexpr double kLeastInterceptOffset = 25.0;

    // At the chart element of the index ((0, 0) and no name when the chart
    // lacks it), on the line flown toward it on `courseToElement`. The chart
    // must be given.
    InterceptProcedure(IChart* chart, int elementIndex, double courseToElement, double interceptOffset, bool to,
                       IProcedureFactory* factory);
    // Procedure `index` of a saved plan's section.
    InterceptProcedure(IChart* chart, IniFile* ini, const std::string& section, unsigned int index,
                       IProcedureFactory* factory);

    // "Intercept: ", the element's short label, the radial (rounded, 0 to
    // 360) and " (to)" or " (from)"; "Intercept Procedure" without a chart or
    // a chart element; unchanged when the chart lacks the element.
    void recalculateName(IChart* chart) override;
    // The common keys, then "courseToElement", "interceptOffset" and "to".
    void insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) override;
    bool isLocationAltitudeMutable() override { return true; }
    void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) override;
    std::string getName() override { return name; }
    Type getType() override { return INTERCEPT; }

    // The radial the name shows: the reciprocal of courseToElement, rounded half up.
    int getRadial() const;

    double courseToElement = 0.0; // degrees true, the line flown toward the element
    double interceptOffset = 0.0; // degrees between the interception heading and the line
    bool to = false;              // true: follow the line away from the element
    std::string name;
};
