#include "navigation/InterceptProcedure.h"

#include "navigation/CourseGeometry.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/angles.h"
#include "util/mathUtils.h"

#include <cmath>

namespace {

const char* const kFreeName = "Intercept Procedure";
constexpr double kInterceptTurnStep = 15.0;
// A set target altitude is flown toward only when it differs by more than this (metres).
constexpr double kAltitudeThreshold = 5.0;
// The straight piece after the join, metres along the final course.
constexpr double kClosingMetres = 100.0;

} // namespace

InterceptProcedure::InterceptProcedure(IChart* chart, int elementIndex, double courseToElement, double interceptOffset,
                                       bool to, IProcedureFactory* factory)
    : IProcedure(factory),
      courseToElement(courseToElement),
      interceptOffset(interceptOffset),
      to(to) {
    locateAtElement(chart, elementIndex);
    recalculateName(chart);
}

InterceptProcedure::InterceptProcedure(IChart* chart, IniFile* ini, const std::string& section, unsigned int index,
                                       IProcedureFactory* factory)
    : IProcedure(chart, factory, ini, section, index) {
    courseToElement = convertStringTo<double>(ini->get(section, iniKey(index, "courseToElement")));
    interceptOffset = convertStringTo<double>(ini->get(section, iniKey(index, "interceptOffset")));
    to = convertStringTo<int>(ini->get(section, iniKey(index, "to"))) != 0;
    // The dialog accepts no less; an edited or damaged plan would otherwise
    // ask for an interception that never meets the line.
    if (!(interceptOffset >= kLeastInterceptOffset)) interceptOffset = kLeastInterceptOffset;
    recalculateName(chart);
}

int InterceptProcedure::getRadial() const {
    return static_cast<int>(std::floor(Angle0to360(180.0 + courseToElement) + 0.5));
}

void InterceptProcedure::recalculateName(IChart* chart) {
    if (!chart || locationType != kChartElement) {
        name = kFreeName;
        return;
    }
    std::string label;
    if (getLocationLabel(chart, label))
        name = "Intercept: " + label + " " + std::to_string(getRadial()) + (to ? " (to)" : " (from)");
}

void InterceptProcedure::insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) {
    IProcedure::insertInIni(chart, ini, section, index);
    ini->set(section, iniKey(index, "courseToElement"), convertToString(courseToElement));
    ini->set(section, iniKey(index, "interceptOffset"), convertToString(interceptOffset));
    ini->set(section, iniKey(index, "to"), to ? "1" : "0");
}

void InterceptProcedure::calculateCourseList(ChartPosition start, double startAltitude, double startCourse) {
    courseList = calculateInterception(start, startCourse, startAltitude, locationPosition, courseToElement,
                                       startAltitude, targetTurnRate, targetGroundSpeed, to, interceptOffset, kInterceptTurnStep,
                                       false, false);
    if (locationAltitude != kAltitudeNotSet)
        applyAltitudeChange(courseList, locationAltitude - startAltitude, kAltitudeThreshold);
    if (courseList.empty()) return;
    CourseElement closing = courseList.back();
    const double c = closing.course * kRadiansPerDegree;
    closing.position = Vector3df642ChartPosition(
        closing.position, irr::core::vector3d<double>(kClosingMetres * std::sin(c), 0.0, kClosingMetres * std::cos(c)));
    courseList.push_back(closing);
}
