#include "navigation/FinalApproach.h"

#include "navigation/CourseGeometry.h"
#include "util/mathUtils.h"

const std::string FinalApproach::appId = "FinalApproach";

FinalApproach::FinalApproach(IProcedureManagerHost* host, AppRunway runway, const FinalApproachFix& fix,
                             FAFType type, IProcedureFactory* factory)
    : IApproach(host, runway, fix, type, factory) {}

FinalApproach::FinalApproach(IProcedureManagerHost* host, IniFile* ini, const std::string& section,
                             unsigned int index, IProcedureFactory* factory)
    : IApproach(host, ini, section, index, factory) {}

void FinalApproach::calculateCourseList(ChartPosition start, double startAltitude, double startCourse) {
    if (locationType != kChartElement || !isRunwayFound()) return;
    IApproach::calculateCourseList(start, startAltitude, startCourse);
    std::list<CourseElement> entry = calcPerfectEntry(start, startAltitude, startCourse, fafPos, fafAlt,
                                                      calcBearing2(fafPos, threshold), targetGroundSpeed,
                                                      targetTurnRate);
    courseList.splice(courseList.begin(), entry);
}
