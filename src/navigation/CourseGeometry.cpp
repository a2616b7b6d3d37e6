#include "navigation/CourseGeometry.h"

#include "util/mathUtils.h"
#include "util/units.h"
#include "util/angles.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <vector>

using irr::core::vector3d;

namespace {

// The local flat frame's half size (the one of calcDistance2 and the map).
const double kFrameHalf = 10000.0;
const double kEarthCircumference = 40030178.52956847; // metres, of the flight plan's sphere
const double kLn2 = 0.6931471805599453;
// Floors that keep every turn radius finite and above zero.
const double kMinTurnRate = 1.0;    // degrees per second
const double kMinGroundSpeed = 1.0; // knots
// The far starts of the entry and the interception.
const double kEntryFarStart = 92600.0;      // 50 NM
const double kEntryApproachPoint = 46300.0; // 25 NM
const double kInterceptFarStart = 64820.0;  // 35 NM
// Without a meeting point the path goes on along the line this far.
const double kParallelLegNM = 5.0;

double floored(double value, double floor) { return value >= floor ? value : floor; }

int levelForArc(double degrees) {
    const double l = std::log(degrees) / kLn2 + 2.0;
    return l >= 0.0 ? int(l + 0.5) : 0;
}

// x east, z north; the y of the engine vectors is the height and unused here.
struct Flat {
    double x = 0.0, z = 0.0;
    Flat operator+(Flat o) const { return {x + o.x, z + o.z}; }
    Flat operator-(Flat o) const { return {x - o.x, z - o.z}; }
    Flat operator*(double f) const { return {x * f, z * f}; }
    double dot(Flat o) const { return x * o.x + z * o.z; }
    double length() const { return std::sqrt(x * x + z * z); }
    Flat unit() const {
        const double l = length();
        return l > 0.0 ? Flat{x / l, z / l} : Flat{};
    }
    // Clockwise (as the compass turns) by the angle's sine and cosine.
    Flat turned(double s, double c, bool clockwise) const {
        if (!clockwise) s = -s;
        return {x * c + z * s, z * c - x * s};
    }
};

Flat toFlat(const ChartPosition& origin, const ChartPosition& p) {
    const vector3d<double> v = ChartPosition2Vector3df64(origin, p, 0.0, kFrameHalf);
    return {v.X, v.Z};
}

ChartPosition fromFlat(const ChartPosition& origin, Flat f) {
    return Vector3df642ChartPosition(origin, vector3d<double>(f.x, 0.0, f.z));
}

Flat direction(double degrees) {
    const double r = degrees / kDegreesPerRadian;
    return {std::sin(r), std::cos(r)};
}

// The angle of an arc from radius direction p to q, flown clockwise or not.
double arcAngle(Flat p, Flat q, bool clockwise) {
    const double twoPi = 6.283185308;
    const double angle = std::acos(std::max(-1.0, std::min(1.0, p.dot(q))));
    const double k = q.x * p.z - p.x * q.z;
    if (clockwise) return k > 0.0 ? angle : twoPi - angle;
    return k <= 0.0 ? angle : twoPi - angle;
}

// Steps the arc about `centre` from `from` in 9-degree steps until it passes
// the radius direction toward `until`, which it then appends itself. A full
// circle at most.
void stepArc(std::list<Flat>& points, Flat centre, double radius, Flat from, Flat until, bool clockwise) {
    const double c9 = 0.9876883405919292, s9 = 0.1564344650604887;
    const Flat t = (until - centre).unit();
    Flat r = (from - centre).unit();
    for (int i = 0; i <= 40; ++i) {
        const Flat next = r.turned(s9, c9, clockwise);
        const bool before = r.z * t.x - r.x * t.z > 0.0;
        const bool after = next.z * t.x - next.x * t.z > 0.0;
        if (before != after && t.dot(next) > 0.0) break;
        points.push_back(centre + next * radius);
        r = next;
    }
    points.push_back(until);
}

void append(std::list<CourseElement>& to, std::list<CourseElement>&& more) { to.splice(to.end(), more); }

} // namespace

void applyAltitudeChange(std::list<CourseElement>& list, double change, double threshold) {
    if (!(std::fabs(change) > threshold) || list.empty()) return;
    double total = 0.0;
    for (auto it = std::next(list.begin()); it != list.end(); ++it)
        total += calcDistance2(std::prev(it)->position, it->position);
    if (total < 1.0) return;
    double flown = 0.0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it != list.begin()) flown += calcDistance2(std::prev(it)->position, it->position);
        it->altitude += change * flown / total;
    }
}

void courseListCleansing(std::list<CourseElement>& list, double tolerance) {
restart:
    if (list.size() < 2) return;
    auto prev = list.begin();
    auto cur = std::next(prev);
    while (cur != list.end()) {
        const double b = calcBearing2(prev->position, cur->position);
        const bool disagrees = std::fabs(AngleDiff(prev->course, cur->course)) > tolerance ||
                               std::fabs(AngleDiff(prev->course, b)) > tolerance ||
                               std::fabs(AngleDiff(cur->course, b)) > tolerance;
        if (!disagrees) {
            prev = cur++;
            continue;
        }
        const auto after = std::next(cur);
        if (prev == list.begin()) {
            list.erase(prev, after);
            goto restart;
        }
        const auto before = std::prev(prev);
        list.erase(prev, after);
        prev = before;
        cur = after;
    }
}

std::list<CourseElement> reverseCourseList(const std::list<CourseElement>& list) {
    std::list<CourseElement> reversed;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        CourseElement p = *it;
        p.course = Angle0to360(p.course + 180.0);
        reversed.push_back(p);
    }
    return reversed;
}

double calcDistanceMetric(ChartPosition from, ChartPosition to, double course, double speed, double weight) {
    const double delta = std::fabs(Angle180(calcBearing2(from, to) - Angle180(course)));
    return calcDistance2(from, to) + weight * 2.0 * 3.141592654 * (delta / 360.0) * speed / 0.052359877566666664;
}

std::list<CourseElement> subdivideCourseList(std::list<CourseElement> list, int depth) {
    for (int pass = 0; pass < std::max(depth, 1) && !list.empty(); ++pass) {
        for (auto a = list.begin(), b = std::next(a); b != list.end(); a = b++) {
            const vector3d<double> va = calcVectorFromChartPositionf64(a->position.longitude, a->position.latitude);
            const vector3d<double> vb = calcVectorFromChartPositionf64(b->position.longitude, b->position.latitude);
            const vector3d<double> m = va + vb;
            CourseElement mid;
            calcChartPositionFromVector(m, mid.position.longitude, mid.position.latitude);
            mid.altitude = (a->altitude + b->altitude) * 0.5;
            mid.course = calcBearing(m, vb);
            mid.flag = b->flag;
            list.insert(b, mid);
        }
    }
    return list;
}

int calcAutomaticLevel(ChartPosition from, ChartPosition to) {
    const vector3d<double> a = calcVectorFromChartPositionf64(from.longitude, from.latitude);
    const vector3d<double> b = calcVectorFromChartPositionf64(to.longitude, to.latitude);
    const double dot = a.dotProduct(b);
    if (dot < -1.0) return 9;
    return levelForArc(std::acos(std::min(dot, 1.0)) * kDegreesPerRadian);
}

int calcAutomaticLevelForLength(double metres) { return levelForArc(metres / kEarthCircumference * 360.0); }

std::list<CourseElement> calcLine(ChartPosition from, ChartPosition to, double a0, double a1, int level, bool flag) {
    std::list<CourseElement> ends;
    ends.push_back({from, a0, calcBearing2(from, to), flag});
    ends.push_back({to, a1, Angle0to360(calcBearing2(to, from) + 180.0), flag});
    return subdivideCourseList(std::move(ends), std::max(level + 1, 1));
}

std::list<CourseElement> calcLine(ChartPosition from, ChartPosition to, double a0, double a1, bool flag) {
    return calcLine(from, to, a0, a1, calcAutomaticLevel(from, to), flag);
}

std::list<CourseElement> calcLine(ChartPosition from, double bearing, double lengthNM, double a0, double a1, int level,
                                  bool flag) {
    const double d = lengthNM * kMetresPerNM;
    const double r = bearing / kDegreesPerRadian;
    const vector3d<float> offset(float(d * std::sin(r)), float(a0), float(d * std::cos(r)));
    return calcLine(from, Vector3df2ChartPosition(from, offset), a0, a1, level, flag);
}

std::list<CourseElement> calcTurn(ChartPosition start, double c0, double c1, double rate, double gs, float a0,
                                  float a1, bool flag, double step, bool reversalPreference) {
    const double omega = std::fabs(rate) > 1.0 ? std::fabs(rate) * kRadiansPerDegree : kRadiansPerDegree;
    const double radius = std::fabs(gs) * kMetresPerSecondPerKnot / omega;
    const double c = Angle0to360(c0), f = Angle0to360(c1);
    bool clockwise = (f > c && f - c < 180.0) || (c > f && c - f >= 180.0);
    if (std::fabs(std::fabs(AngleDiff(f, c)) - 180.0) < 1.0) clockwise = !reversalPreference;
    const double total = c == f ? 0.0 : clockwise ? Angle0to360(f - c) : Angle0to360(c - f);
    const double sign = clockwise ? 1.0 : -1.0;
    const double s = std::fabs(step);

    const float cr = float(c / kDegreesPerRadian);
    const vector3d<float> centre = vector3d<float>(float(radius) * std::cos(cr), 0.0f, -float(radius) * std::sin(cr)) *
                                   float(sign);
    // Clockwise as the compass turns, in single precision like the frame.
    auto rotated = [&](vector3d<float> p, double degrees) {
        const float a = float(sign * degrees / kDegreesPerRadian), sa = std::sin(a), ca = std::cos(a);
        const vector3d<float> r = p - centre;
        return centre + vector3d<float>(r.X * ca + r.Z * sa, 0.0f, r.Z * ca - r.X * sa);
    };

    std::list<CourseElement> turn;
    turn.push_back({start, a0, c, flag});
    vector3d<float> p(0.0f, 0.0f, 0.0f);
    for (int k = 1; s > 0.0 && k * s < total; ++k) {
        p = rotated(p, s);
        const double share = k * s / total;
        turn.push_back({Vector3df2ChartPosition(start, p), a0 + (a1 - a0) * share, Angle0to360(c + sign * k * s), flag});
    }
    turn.push_back({Vector3df2ChartPosition(start, rotated(vector3d<float>(0.0f, 0.0f, 0.0f), total)), a1, f, flag});
    return turn;
}

std::list<CourseElement> calcDirectWithStartingTurn(const ChartPosition& from, double track, const ChartPosition& to,
                                                    double step, double gs, double rate, double a0, double a1,
                                                    bool flag) {
    gs = floored(gs, kMinGroundSpeed);
    rate = floored(rate, kMinTurnRate);
    const double radius = gs * kMetresPerSecondPerKnot / (rate / kDegreesPerRadian);
    if (calcDistance2(from, to) < 2.0 * radius) return calcLine(from, to, a0, a1, flag);

    // Five seconds straight ahead (at most one radius) before the turn begins.
    const double straight = std::min(5.0 * gs / kSecondsPerHour, radius / kMetresPerNM) * kMetresPerNM;
    const Flat ahead = direction(track);
    const ChartPosition turnStart =
        Vector3df2ChartPosition(from, vector3d<float>(float(straight * ahead.x), float(a0), float(straight * ahead.z)));
    std::list<CourseElement> path =
        calcLine(from, turnStart, a0, a0, calcAutomaticLevelForLength(straight), flag);

    const double beta = Angle180(calcBearing2(turnStart, to) - track);
    const bool clockwise = beta > 0.0;
    const double sign = clockwise ? 1.0 : -1.0;
    const double s = std::fabs(step);
    const Flat centre = Flat{ahead.z, -ahead.x} * (radius * sign);
    const double sr = std::sin(s / kDegreesPerRadian), cr = std::cos(s / kDegreesPerRadian);
    double heading = track;
    Flat p;
    // A target inside the turn circle never comes ahead: one circle at most.
    for (int k = 1; s > 0.0 && k * s <= 360.0; ++k) {
        heading += sign * s;
        p = centre + (p - centre).turned(sr, cr, clockwise);
        const ChartPosition at = fromFlat(turnStart, p);
        const double gamma = Angle180(calcBearing2(at, to) - heading);
        if ((gamma > 0.0) != (beta > 0.0)) break;
        path.push_back({at, a0, heading, flag});
    }
    append(path, calcLine(path.back().position, to, a0, a0, flag));
    applyAltitudeChange(path, a1 - a0, 5.0);
    return path;
}

std::list<CourseElement> calcPerfectEntry(ChartPosition start, double a0, double c0, ChartPosition end, double a1,
                                          double c1, double gs, double rate) {
    gs = floored(gs, kMinGroundSpeed);
    rate = floored(rate, kMinTurnRate);
    std::list<CourseElement> result;
    if (calcDistance2(start, end) > kEntryFarStart) {
        const double b = calcBearing2(end, start);
        const ChartPosition approach = fromFlat(end, direction(b) * kEntryApproachPoint);
        const double d = calcDistance2(start, approach);
        const double aP = a0 + (a1 - a0) * d / (kEntryApproachPoint + d);
        result = calcDirectWithStartingTurn(start, c0, approach, 15.0, gs, rate, a0, aP, true);
        std::cout << "D-> to faf" << std::endl;
        start = approach;
        c0 = Angle0to360(b + 180.0);
        a0 = aP;
    }

    const double radius = gs * kMetresPerSecondPerKnot / (rate / kDegreesPerRadian);
    const Flat e = toFlat(start, end);
    const Flat s0 = direction(c0), s1 = direction(c1);
    // Start-right, start-left, end-right, end-left; right circles are flown clockwise.
    const Flat startCentre[2] = {Flat{s0.z, -s0.x} * radius, Flat{-s0.z, s0.x} * radius};
    const Flat endCentre[2] = {e + Flat{s1.z, -s1.x} * radius, e + Flat{-s1.z, s1.x} * radius};

    double best = kEarthCircumference;
    bool found = false;
    int bestStart = 0, bestEnd = 0;
    Flat bestT1, bestT2;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const bool startCw = i == 0, endCw = j == 0;
            const Flat sc = startCentre[i], fc = endCentre[j];
            const double dist = (fc - sc).length();
            Flat t1, t2;
            if (startCw == endCw) {
                if (!(dist > 1e-8)) continue;
                const Flat u = (fc - sc) * (1.0 / dist);
                const Flat n = startCw ? Flat{-u.z, u.x} : Flat{u.z, -u.x};
                t1 = sc + n * radius;
                t2 = fc + n * radius;
            } else {
                if (!(radius < dist / 2.0 - 1e-8)) continue;
                const Flat u = (fc - sc) * (1.0 / dist);
                double alpha = std::asin(2.0 * radius / dist);
                if (!startCw) alpha = -alpha;
                const Flat w{u.x * std::cos(alpha) + u.z * std::sin(alpha), u.z * std::cos(alpha) - u.x * std::sin(alpha)};
                const double h = std::sqrt((dist / 2.0) * (dist / 2.0) - radius * radius);
                const Flat m = (sc + fc) * 0.5;
                t1 = m - w * h;
                t2 = m + w * h;
            }
            const double length = radius * arcAngle((Flat{} - sc).unit(), (t1 - sc).unit(), startCw) +
                                  (t2 - t1).length() + radius * arcAngle((t2 - fc).unit(), (e - fc).unit(), endCw);
            if (length < best) {
                best = length;
                found = true;
                bestStart = i;
                bestEnd = j;
                bestT1 = t1;
                bestT2 = t2;
            }
        }
    }

    std::list<Flat> flat;
    flat.push_back(Flat{});
    if (found) {
        stepArc(flat, startCentre[bestStart], radius, Flat{}, bestT1, bestStart == 0);
        flat.push_back(bestT2);
        stepArc(flat, endCentre[bestEnd], radius, bestT2, e, bestEnd == 0);
    }
    std::vector<ChartPosition> points;
    for (const Flat& f : flat) points.push_back(fromFlat(start, f));
    points.push_back(end);

    std::vector<double> flown(points.size(), 0.0);
    for (size_t i = 1; i < points.size(); ++i) flown[i] = flown[i - 1] + calcDistance2(points[i - 1], points[i]);
    const double total = flown.back();
    for (size_t i = 0; i < points.size(); ++i) {
        // Start and end at one place: nothing to spread the change along.
        const double share = total > 0.0 ? flown[i] / total : 0.0;
        const double course = i + 1 < points.size() ? calcBearing2(points[i], points[i + 1]) : c1;
        result.push_back({points[i], share * a1 + (1.0 - share) * a0, course, true});
    }
    return result;
}

std::list<CourseElement> calculateInterception(ChartPosition start, double c0, double a0, ChartPosition linePoint,
                                               double lineCourse, double a1, double rate, double gs, bool reciprocal,
                                               double angle, double step, bool /*stopAtLinePoint*/, bool flag) {
    std::list<CourseElement> result;
    ChartPosition origin = start;
    if (calcDistance2(start, linePoint) > kInterceptFarStart) {
        result = calcTurn(start, c0, calcBearing2(start, linePoint), rate, gs, float(a0), float(a0), true, step, true);
        const ChartPosition q = result.back().position;
        const double b = calcBearing2(linePoint, q);
        origin = fromFlat(linePoint, direction(b) * kInterceptFarStart);
        append(result, calcLine(q, origin, a0, a0, false));
        c0 = Angle0to360(b + 180.0);
    }

    const Flat line = toFlat(origin, linePoint);
    const Flat w = (Flat{} - line).unit();
    const double k = reciprocal ? Angle0to360(lineCourse) : Angle0to360(lineCourse + 180.0);
    const double h = std::acos(std::max(-1.0, std::min(1.0, w.dot(direction(k - angle))))) >=
                             std::acos(std::max(-1.0, std::min(1.0, w.dot(direction(k + angle)))))
                         ? k + angle
                         : k - angle;
    const Flat dk = direction(k), dh = direction(h);
    const double cross = dk.x * dh.z - dk.z * dh.x;
    if (std::fabs(cross) < 1e-9) {
        // Parallel lines have no meeting point: straight to the line point, then along the line.
        append(result, calcDirectWithStartingTurn(origin, c0, linePoint, step, gs, rate, a0, a0, flag));
        append(result, calcLine(linePoint, Angle0to360(k + 180.0), kParallelLegNM, a0, a0, 0, flag));
        applyAltitudeChange(result, a1 - a0, 5.0);
        return result;
    }

    const std::list<CourseElement> join = calcTurn(linePoint, k, h, rate, gs, float(a0), float(a0), flag, step, true);
    append(result, calcTurn(origin, c0, Angle0to360(h + 180.0), rate, gs, float(a0), float(a0), flag, step, true));
    // Where the line, flown back from the join's end, meets the interception heading from the lead turn's end.
    const Flat a = toFlat(origin, join.back().position);
    const Flat b = toFlat(origin, result.back().position);
    const Flat a2 = a + dk * 10000.0, b2 = b + dh * 10000.0;
    const double den = (a.x - a2.x) * (b.z - b2.z) - (a.z - a2.z) * (b.x - b2.x);
    const double ta = ((a.x - b.x) * (b.z - b2.z) - (a.z - b.z) * (b.x - b2.x)) / den;
    const Flat meeting = a + (a2 - a) * ta;
    const Flat offset = meeting - a;
    for (auto it = join.rbegin(); it != join.rend(); ++it) {
        CourseElement p = *it;
        p.position = fromFlat(it->position, offset);
        p.course = Angle0to360(p.course + 180.0);
        result.push_back(p);
    }
    courseListCleansing(result, 1.5 * step);
    applyAltitudeChange(result, a1 - a0, 5.0);
    return result;
}
