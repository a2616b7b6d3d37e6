#include "navigation/DirectProcedure.h"

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"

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

// The turn from the present track (the start course) comes with the course geometry.
void DirectProcedure::calculateCourseList(ChartPosition start, double startAltitude, double /*startCourse*/) {
    courseList.clear();
    const double endAltitude = locationAltitude == kAltitudeNotSet ? startAltitude : locationAltitude;
    CourseElement from{start, startAltitude, calcBearing2(start, locationPosition), false};
    // The direction of flight at the target: the reverse of the bearing back to the start.
    CourseElement to{locationPosition, endAltitude, Angle0to360(calcBearing2(locationPosition, start) + 180.0), false};
    courseList.push_back(from);
    courseList.push_back(to);
}
