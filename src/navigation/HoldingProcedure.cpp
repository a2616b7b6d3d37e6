#include "navigation/HoldingProcedure.h"

#include "navigation/CourseGeometry.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

namespace {

const char* const kUserPositionName = "Holding at: User Position";
// Each half circle of the pattern is flown as two quarter turns, so that the
// short way round is always the holding's turn direction; one point per 15
// degrees. The legs are great circles of four segments.
constexpr double kTurnStep = 15.0;
constexpr int kLegLevel = 1;

// Appends `segment` to the list; unless it is the last, the list loses its
// last point and the next segment starts there, so no position is doubled.
ChartPosition append(std::list<CourseElement>& list, std::list<CourseElement> segment, bool last) {
    list.splice(list.end(), segment);
    const ChartPosition end = list.back().position;
    if (!last) list.pop_back();
    return end;
}

} // namespace

HoldingProcedure::HoldingProcedure(IChart* chart, int elementIndex, double course, double legLength, bool rightTurns,
                                   IProcedureFactory* factory)
    : IProcedure(factory),
      course(course),
      legLength(legLength),
      rightTurns(rightTurns) {
    locateAtElement(chart, elementIndex);
    recalculateName(chart);
}

HoldingProcedure::HoldingProcedure(ChartPosition position, double course, double legLength, bool rightTurns,
                                   IProcedureFactory* factory)
    : IProcedure(factory),
      name(kUserPositionName),
      course(course),
      legLength(legLength),
      rightTurns(rightTurns) {
    locationType = kUserPosition;
    locationPosition = position;
}

HoldingProcedure::HoldingProcedure(IChart* chart, IniFile* ini, const std::string& section, unsigned int index,
                                   IProcedureFactory* factory)
    : IProcedure(chart, factory, ini, section, index) {
    recalculateName(chart);
    course = convertStringTo<double>(ini->get(section, iniKey(index, "course")));
    legLength = convertStringTo<double>(ini->get(section, iniKey(index, "dmedistance")));
    rightTurns = convertStringTo<int>(ini->get(section, iniKey(index, "rightturns"))) != 0;
}

void HoldingProcedure::recalculateName(IChart* chart) {
    if (!chart || locationType != kChartElement) {
        name = kUserPositionName;
        return;
    }
    std::string label;
    if (getLocationLabel(chart, label)) name = "Holding: " + label;
}

void HoldingProcedure::insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) {
    IProcedure::insertInIni(chart, ini, section, index);
    ini->set(section, iniKey(index, "course"), convertToString(course));
    ini->set(section, iniKey(index, "dmedistance"), convertToString(legLength));
    ini->set(section, iniKey(index, "rightturns"), rightTurns ? "1" : "0");
}

void HoldingProcedure::calculateCourseList(ChartPosition start, double startAltitude, double startCourse) {
    courseList.clear();
    const double a = locationAltitude == kAltitudeNotSet ? startAltitude : locationAltitude;
    if (locationType != kNoLocation)
        courseList = calcPerfectEntry(start, startAltitude, startCourse, locationPosition, a, course, targetGroundSpeed,
                                      targetTurnRate);

    const double d = rightTurns ? 90.0 : -90.0;
    const float af = static_cast<float>(a);
    auto turn = [&](ChartPosition from, double c0, double c1) {
        return calcTurn(from, c0, c1, targetTurnRate, targetGroundSpeed, af, af, false, kTurnStep, true);
    };
    const double c = course;
    const double outbound = Angle0to360(c + 2.0 * d);
    ChartPosition p = locationPosition;
    p = append(courseList, turn(p, c, c + d), false);
    p = append(courseList, turn(p, c + d, c + 2.0 * d), false);
    p = append(courseList, calcLine(p, outbound, legLength, a, a, kLegLevel, false), false);
    p = append(courseList, turn(p, outbound, outbound + d), false);
    p = append(courseList, turn(p, outbound + d, outbound + 2.0 * d), false);
    append(courseList, calcLine(p, locationPosition, a, a, kLegLevel, false), true);
}
