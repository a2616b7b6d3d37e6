#include "map3d/ProcedureBoxes.h"

#include "util/mathUtils.h"

#include <cmath>
#include <vector>

namespace {
// Below this a segment has no direction: it draws nothing.
constexpr double kShortestSegment = 1e-7;
// The scene's local frame half size (the standard 10 km box).
constexpr double kFrameHalfSize = 10000.0;

using Vec = irr::core::vector3d<double>;

// Point of segment a-b nearest to p. A segment of no length gives a, so it
// competes with the distance of its point rather than dividing by zero.
Vec nearestOnSegment(const Vec& a, const Vec& b, const Vec& p) {
    const double length = (b - a).getLength();
    if (length < kShortestSegment) return a;
    const Vec u = (b - a) / length;
    const double t = (p - a).dotProduct(u);
    if (t < 0.0) return a;
    if (t > length) return b;
    return a + u * t;
}
} // namespace

ProcedureBoxes::ProcedureBoxes(Sink& sink, const ChartPosition& position, double altitude, double spacing)
    : sink(sink), position(position), altitude(altitude), spacing(spacing) {}

irr::core::vector3df ProcedureBoxes::boxSize(bool checkCourse, double positionTolerance, bool checkAltitude,
                                             double altitudeTolerance) {
    return irr::core::vector3df(checkCourse ? float(2.0 * positionTolerance) : 33.0f,
                                checkAltitude ? float(2.0 * altitudeTolerance) : 33.0f, 66.0f);
}

irr::video::SColor ProcedureBoxes::segmentColor(const CourseElement& a, const CourseElement& b) {
    return irr::video::SColor(a.flag || b.flag ? kMarkedColor : kPlainColor);
}

ProcedureBoxes::Vec ProcedureBoxes::sceneVector(const CourseElement& c, bool atAltitude) const {
    return ChartPosition2Vector3df64(position, c.position, atAltitude ? c.altitude : 0.0, kFrameHalfSize);
}

double ProcedureBoxes::levelDistance(const CourseElement& c) const { return sceneVector(c, false).getLength(); }

double ProcedureBoxes::mixCourse(double from, double to, double f) { return from + f * AngleDiff(to, from); }

void ProcedureBoxes::placeAt(const Vec& at, float yaw) {
    sink.place(irr::core::vector3df(float(at.X), float(at.Y), float(at.Z)), yaw);
}

void ProcedureBoxes::render(const std::list<CourseElement>& course, const irr::core::vector3df& size) {
    if (course.empty()) return;
    sink.setSize(size);
    if (course.size() < 2) return;
    const std::vector<CourseElement> points(course.begin(), course.end());
    const size_t last = points.size() - 1;

    // The segment nearest to the own ship, level; the first of equals wins.
    // A segment of no length has no course to show: it never wins, so a
    // repeated point at the own ship does not blank the whole chain.
    size_t nearest = 0;
    double best = 0.0;
    bool found = false;
    for (size_t i = 0; i < last; ++i) {
        const Vec a = sceneVector(points[i], false), b = sceneVector(points[i + 1], false);
        if ((b - a).getLength() < kShortestSegment) continue;
        const double d = nearestOnSegment(a, b, Vec()).getLength();
        if (!found || d < best) {
            found = true;
            best = d;
            nearest = i;
        }
    }
    const CourseElement& a = points[nearest];
    const CourseElement& b = points[nearest + 1];
    sink.setColor(segmentColor(a, b));
    const Vec A = sceneVector(a, true), B = sceneVector(b, true);
    const double L = (B - A).getLength();
    if (L < kShortestSegment) return;
    const Vec u = (B - A) / L;

    // Boxes at whole multiples of the spacing from a, both sides of the nearest point.
    const Vec C = nearestOnSegment(A, B, Vec(0.0, altitude, 0.0));
    const double k = (C - A).getLength() / spacing;
    double forward = std::ceil(k);
    if (forward * spacing > L) forward = L / spacing;
    double backward = std::floor(k);
    auto boxAt = [&](double index) {
        const double d = index * spacing;
        placeAt(A + u * d, float(mixCourse(a.course, b.course, d / L)));
    };
    int ahead = 0;
    bool capped = false;
    for (; forward * spacing <= L; forward += 1.0) {
        boxAt(forward);
        if (++ahead >= kMaxAhead) {
            capped = true;
            break;
        }
    }
    if (!capped && nearest + 1 == last) placeAt(B, float(b.course));
    int behind = 0;
    for (; backward > -1e-8 && behind < kMaxBehind; backward -= 1.0, ++behind) boxAt(backward);

    for (size_t i = nearest + 1; i < last && ahead < kMaxAhead; ++i)
        renderRectLine(points[i], points[i + 1], kMaxAhead, ahead);
    if (ahead < kMaxAhead && nearest + 1 < last) {
        sink.setColor(segmentColor(points[last - 1], points[last]));
        placeAt(sceneVector(points[last], true), float(points[last].course));
    }

    for (size_t i = nearest; i > 0 && behind < kMaxBehind; --i)
        renderRectLine(points[i], points[i - 1], kMaxBehind, behind);
}

void ProcedureBoxes::renderRectLine(const CourseElement& s, const CourseElement& e, int maximum, int& counter) {
    const Vec S = sceneVector(s, true), E = sceneVector(e, true);
    sink.setColor(segmentColor(s, e));
    const double L = (E - S).getLength();
    if (L < kShortestSegment) return;
    const Vec u = (E - S) / L;
    for (double d = 0.0; counter < maximum && d < L; d += spacing) {
        placeAt(S + u * d, float(mixCourse(s.course, e.course, d / L)));
        ++counter;
    }
}
