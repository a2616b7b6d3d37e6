#include "navigation/DirectProcedure.h"

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "navigation/CourseGeometry.h"
#include "util/UnitConverter.h"

namespace {

const char* const kUserPositionName = "Direct: User Position";

} // namespace

DirectProcedure::DirectProcedure(IChart* chart, int elementIndex, IProcedureFactory* factory) : IProcedure(factory) {
    locationType = kChartElement;
    locationChartIndex = elementIndex;
    if (IChartElement* element = chart ? chart->getChartElement(elementIndex) : nullptr)
        locationPosition = element->getPosition();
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
    IChartElement* element = chart->getChartElement(locationChartIndex);
    if (!element) return;
    // The name is the same whatever units the pilot chose.
    const units::UnitConverter converter(true);
    name = "Direct: " + element->getIndicatedLabel(false, &converter);
}

void DirectProcedure::calculateCourseList(ChartPosition start, double startAltitude, double startCourse) {
    courseList.clear();
    const double endAltitude = locationAltitude == kAltitudeNotSet ? startAltitude : locationAltitude;
    courseList = calcDirectWithStartingTurn(start, startCourse, locationPosition, 15.0, targetGroundSpeed,
                                            targetTurnRate, startAltitude, endAltitude, false);
}
