#include "navigation/DirectProcedure.h"

#include "navigation/CourseGeometry.h"

namespace {

const char* const kUserPositionName = "Direct: User Position";

} // namespace

DirectProcedure::DirectProcedure(IChart* chart, int elementIndex, IProcedureFactory* factory) : IProcedure(factory) {
    locateAtElement(chart, elementIndex);
    recalculateName(chart);
}

DirectProcedure::DirectProcedure(ChartPosition position, IProcedureFactory* factory)
    : IProcedure(factory),
      name(kUserPositionName) {
    locationType = kUserPosition;
    locationPosition = position;
}

DirectProcedure::DirectProcedure(IChart* chart, IniFile* ini, const std::string& section, unsigned int index,
                                 IProcedureFactory* factory)
    : IProcedure(chart, factory, ini, section, index) {
    recalculateName(chart);
}

void DirectProcedure::recalculateName(IChart* chart) {
    if (!chart || locationType != kChartElement) {
        name = kUserPositionName;
        return;
    }
    std::string label;
    if (getLocationLabel(chart, label)) name = "Direct: " + label;
}

void DirectProcedure::calculateCourseList(ChartPosition start, double startAltitude, double startCourse) {
    courseList.clear();
    const double endAltitude = locationAltitude == kAltitudeNotSet ? startAltitude : locationAltitude;
    courseList = calcDirectWithStartingTurn(start, startCourse, locationPosition, 15.0, targetGroundSpeed,
                                            targetTurnRate, startAltitude, endAltitude, false);
}
