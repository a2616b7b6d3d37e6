#include "navigation/TrafficPatternApproach.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "navigation/CourseGeometry.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <algorithm>
#include <cmath>

const std::string TrafficPatternApproach::appId = "TrafficPatternApproach";

namespace {

constexpr double kCircuitRate = 3.0;           // degrees per second
constexpr double kCircuitRateRad = 0.052359877566666664;
constexpr double kQuarter = 1.570796327;       // radians of a quarter circle
constexpr double kPatternTurnStep = 15.0;
constexpr double kPatternDegToRad = 3.14159265358979323846 / 180.0;
// The final's course may lie this far off the runway's before it is limited.
constexpr double kMostFinalOffset = 65.0;
// A final course this close to the runway's needs no longer base leg.
constexpr double kStraightFinal = 0.5;
// Height differences up to this need no descent or climb segment, metres.
constexpr double kGate = 10.0;
// The go-around starts this high above the threshold when the altitude is not checked, metres.
constexpr double kGoAroundHeight = 33.0;
constexpr int kPatternLegLevel = 1;

// Puts a piece computed backwards in front of the list, in flying order; the
// first point of the list after it.
CourseElement putInFront(std::list<CourseElement>& list, const std::list<CourseElement>& backwards) {
    std::list<CourseElement> piece = reverseCourseList(backwards);
    list.splice(list.begin(), piece);
    return list.front();
}

} // namespace

TrafficPatternApproach::TrafficPatternApproach(IProcedureManagerHost* host, AppRunway runway,
                                               const FinalApproachFix& fix, FAFType type, bool isLeftTraffic,
                                               double tpAltitude, IProcedureFactory* factory)
    : IApproach(host, runway, fix, type, factory), isLeftTraffic(isLeftTraffic), tpAltitude(tpAltitude) {}

TrafficPatternApproach::TrafficPatternApproach(IProcedureManagerHost* host, IniFile* ini, const std::string& section,
                                               unsigned int index, IProcedureFactory* factory)
    : IApproach(host, ini, section, index, factory) {
    isLeftTraffic = convertStringTo<int>(ini->get(section, iniKey(index, "isLeftTraffic"))) != 0;
    tpAltitude = convertStringTo<double>(ini->get(section, iniKey(index, "tpAltitude")));
}

void TrafficPatternApproach::insertInIni(IChart* chart, IniFile* ini, const std::string& section,
                                         unsigned int index) {
    IApproach::insertInIni(chart, ini, section, index);
    ini->set(section, iniKey(index, "isLeftTraffic"), isLeftTraffic ? "1" : "0");
    ini->set(section, iniKey(index, "tpAltitude"), convertToString(tpAltitude));
}

void TrafficPatternApproach::calculateCourseList(ChartPosition start, double startAltitude, double startCourse) {
    if (locationType != kChartElement) return;
    AirportElement* airport = findAirport();
    const Runway* runway = findRunway();
    if (!runway) return;

    IApproach::calculateCourseList(start, startAltitude, startCourse);
    finalLength = calcDistance2(threshold, fafPos);
    const double D = appRunway.direction;
    const double H = tpAltitude;
    const double s = isLeftTraffic ? 1.0 : -1.0;
    const double gs = targetGroundSpeed;
    const double length = std::max(finalLength, kLeastFinalLength);
    auto turn = [&](const ChartPosition& from, double c0, double c1, double a0, double a1, bool flag) {
        return calcTurn(from, c0, c1, kCircuitRate, gs, static_cast<float>(a0), static_cast<float>(a1), flag,
                        kPatternTurnStep, true);
    };
    auto line = [&](const ChartPosition& from, double bearing, double metres, double a0, double a1, bool flag) {
        return calcLine(from, bearing, metres / kMetresPerNM, a0, a1, kPatternLegLevel, flag);
    };

    // Upwind from the far end, the runway's own estimate (no parallel shift), set aside for the go-around.
    ChartPosition far;
    selectThreshholdPosition(airport, runway, !appRunway.isEnd0, far);
    const double upwindStart = thresholdElevation + (checkAltitude ? 2.0 * altitudeTolerance : kGoAroundHeight);
    std::list<CourseElement> upwind = line(far, D, length, upwindStart, fafAlt, true);
    const CourseElement E = upwind.back();

    const double v = gs * kMetresPerSecondPerKnot;
    const double r = v / kCircuitRateRad;
    const double q = kQuarter * r;
    const double g = std::max((fafAlt - thresholdElevation) / length, kLeastGradient);
    const double B = std::min(H, fafAlt + q * g);

    double fc = calcBearing2(fafPos, threshold);
    const double off = Angle180(fc - D);
    if (std::fabs(off) > kMostFinalOffset) {
        fc = Angle0to360(off > 0 ? D + kMostFinalOffset : D - kMostFinalOffset);
        fc = std::floor(fc + 0.5);
    }
    const double base = Angle0to360(D + 180.0 + s * 90.0);   // the base leg, flown backwards
    const double crosswind = Angle0to360(D - s * 90.0);

    CourseElement P = putInFront(courseList, turn(fafPos, Angle0to360(fc + 180.0), base, fafAlt, B, false));
    if (H - P.altitude > kGate)
        P = putInFront(courseList, line(P.position, base, std::fabs(H - P.altitude) / g, P.altitude, H, false));
    const double d = Angle180(fc - D);
    if ((d < -kStraightFinal && isLeftTraffic) || (d > kStraightFinal && !isLeftTraffic))
        P = putInFront(courseList,
                       line(P.position, base, std::fabs(std::sin(d * kPatternDegToRad) * length) + q, P.altitude,
                            P.altitude, false));
    P = putInFront(courseList, turn(P.position, base, D, H, H, false));
    const double b = calcBearing2(P.position, E.position);
    const double e = calcDistance2(P.position, E.position);
    P = putInFront(courseList, line(P.position, D, e * std::cos(Angle180(b - D) * kPatternDegToRad), H, H, false));
    putInFront(courseList, turn(P.position, D, Angle0to360(D + s * 90.0), H, H, false));

    // Join where the distance plus twice the turning arc is least (the first of equals).
    double best = 9999999999.0;
    auto join = courseList.begin();
    for (auto it = courseList.begin(); it != courseList.end(); ++it) {
        const double metric = calcDistanceMetric(start, it->position, it->course, v, 2.0);
        if (metric < best) {
            best = metric;
            join = it;
        }
    }
    std::list<CourseElement> rest;
    rest.splice(rest.begin(), courseList, courseList.begin(), join);
    const CourseElement N = *join;

    std::list<CourseElement> entry = calcPerfectEntry(start, startAltitude, startCourse, N.position, N.altitude,
                                                      N.course, targetGroundSpeed, targetTurnRate);
    courseList.splice(courseList.begin(), entry);

    std::list<CourseElement> toCrosswind = turn(E.position, D, crosswind, fafAlt, B, true);
    const CourseElement K = toCrosswind.back();
    if (!rest.empty()) rest.pop_front();
    if (H - K.altitude > kGate) {
        std::list<CourseElement> climb = line(K.position, crosswind, std::fabs(H - K.altitude) / g, K.altitude, H, true);
        rest.splice(rest.begin(), climb);
    }
    rest.splice(rest.begin(), toCrosswind);
    rest.splice(rest.begin(), upwind);
    courseList.splice(courseList.end(), rest);
    courseList.push_back(N);
}
