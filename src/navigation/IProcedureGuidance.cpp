// The guidance of a procedure: the closest point of its course to the own
// position, the steer point ahead, the steering errors and the end test. The
// course is laid out in the flat metric frame around the own position (x
// east, y the altitude, z north), in which the per-segment work is cheap; one
// walk over the course and one more from the steer point, nothing allocated.
#include "navigation/IProcedure.h"

#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <algorithm>
#include <cmath>

using irr::core::vector3d;

namespace {

// Half size of the local frame; it only fixes the frame's scale and seam.
constexpr double kFrameHalfSize = 10000.0;
// Farther than any point of the earth from another, so the first segment is always closer.
constexpr double kNoDistance = 20000000.0;
// Course points that turn by less than this never become the steer point.
constexpr double kSteerTurnDegrees = 5.0;
// The steer point lies at least this far ahead of the closest point; without
// a turn ahead it lies this far beyond the last point.
constexpr double kSteerMinimumMetres = 500.0;
// The end counts as reached within this distance.
constexpr double kEndMetres = 200.0;

} // namespace

void IProcedure::findClosest(const ChartPosition& position, double altitude, ChartPosition& closest,
                             double& segmentCourse, double& segmentAltitude, double& segmentSlope, bool full) {
    if (courseList.empty()) return;
    const vector3d<double> own(0.0, altitude, 0.0);
    double best = kNoDistance;
    bool found = false;
    ChartPosition bestPosition = closest;
    double referenceCourse = 0.0;
    vector3d<double> bestOffset; // closest point relative to the own position
    auto steer = courseList.end();

    const LocalFrame frame(position, kFrameHalfSize);
    auto a = courseList.begin();
    vector3d<double> A = frame.toLocal(a->position, a->altitude);
    for (auto b = std::next(a); b != courseList.end(); a = b++) {
        const vector3d<double> B = frame.toLocal(b->position, b->altitude);
        const vector3d<double> d = B - A;
        const double L = d.getLength();
        // A segment without length has no direction to steer along; its ends
        // are the neighbouring segments' ends.
        if (L > 0.0) {
            const double t = (own - A).dotProduct(d) / L;
            const vector3d<double> C = t < 0.0 ? A : t > L ? B : A + d * (t / L);
            const double D = (C - own).getLength();
            if (D < best) {
                best = D;
                found = true;
                bestPosition = Vector3df642ChartPosition(position, C);
                segmentCourse = std::atan2(d.X, d.Z) * kDegreesPerRadian;
                segmentAltitude = C.Y;
                const double ground = std::sqrt(d.X * d.X + d.Z * d.Z);
                segmentSlope = ground > 0.1 ? (B.Y - A.Y) / ground : 0.0;
                referenceCourse = b->course;
                bestOffset = C - own;
                steer = courseList.end();
            }
        }
        if (full && found && steer == courseList.end()) {
            // Three quarters of the arc flown while turning at the target rate, at least 500 m.
            const double diff = headingDiff(b->course, referenceCourse);
            const double threshold = std::max(kSteerMinimumMetres, kMetresPerSecondPerKnot * targetGroundSpeed * 0.75 *
                                                                       diff / targetTurnRate);
            if (diff >= kSteerTurnDegrees && calcDistance2(b->position, bestPosition) > threshold) steer = b;
        }
        A = B;
    }
    if (found) closest = bestPosition;
    if (!full) return;

    // Without a turn ahead the steer point lies 500 m beyond the last point along its course.
    const bool turnAhead = steer != courseList.end();
    const auto last = std::prev(courseList.end());
    if (!turnAhead) steer = last;
    const double c = steer->course * kRadiansPerDegree;
    steerPosition = turnAhead ? steer->position
                              : Vector3df642ChartPosition(steer->position,
                                                          vector3d<double>(kSteerMinimumMetres * std::sin(c), 0.0,
                                                                           kSteerMinimumMetres * std::cos(c)));
    steerAltitude = steer->altitude / kMetresPerFoot;
    bearing = calcBearing2(position, steerPosition);
    closestBearing = calcBearing2(closestPosition, steerPosition);
    steerCourse = steer->course;

    double remaining = calcDistance2(position, steer->position);
    for (auto p = steer; p != last; ++p) remaining += calcDistance2(p->position, std::next(p)->position);
    length = remaining / kMetresPerNM;

    altitudeWarning = checkAltitude && found && std::fabs(bestOffset.Y) > altitudeTolerance;
    const float lateral = static_cast<float>(std::sqrt(bestOffset.X * bestOffset.X + bestOffset.Z * bestOffset.Z));
    courseWarning = checkCourse && found && lateral > positionTolerance;
}

void IProcedure::calculateSteeringErrors(const ChartPosition& closest, double segmentCourse, double segmentAltitude,
                                         double segmentSlope, const ChartPosition& position, double track,
                                         double altitude) {
    const vector3d<double> v = ChartPosition2Vector3df64(closest, position, 0.0, kFrameHalfSize);
    const double phi = segmentCourse * kRadiansPerDegree;
    const double ux = std::sin(phi), uz = std::cos(phi);
    const double t = v.X * ux + v.Z * uz;
    // From the own position to its foot point on the course line.
    const double ox = ux * t - v.X, oz = uz * t - v.Z;
    const double psi = track * kRadiansPerDegree;
    steerRight = std::cos(psi) * ox - std::sin(psi) * oz >= 0.0;
    crossTrack = std::sqrt(ox * ox + oz * oz) / kMetresPerNM;
    const double desired = segmentSlope * std::fabs(t) + segmentAltitude;
    desiredAltitude = desired / kMetresPerFoot;
    altitudeDeviation = (altitude - desired) / kMetresPerFoot;
}

void IProcedure::updatePosRelated(ChartPosition position, double altitude, double groundSpeed, double track) {
    if (courseList.empty()) {
        steerCourse = bearing = closestBearing = 0.0;
        return;
    }
    findClosest(position, altitude, closestPosition, closestCourse, closestAltitude, closestSlope, true);
    calculateSteeringErrors(closestPosition, closestCourse, closestAltitude, closestSlope, position, track, altitude);
    groundSpeedWarning = checkGroundSpeed && std::fabs(std::fabs(static_cast<float>(targetGroundSpeed)) -
                                                       std::fabs(static_cast<float>(groundSpeed))) > speedTolerance;
    if (groundSpeed < 0.1) {
        ete = -1;
        return;
    }
    ete = static_cast<int>(length / groundSpeed * 3600.0 + 0.5);

    // Within 200 m of the closest point and the end, or flying within 90° of
    // the final course no more than 200 m before the end (or beyond it) while
    // the closest point lies within 200 m of the end.
    const CourseElement& end = courseList.back();
    const vector3d<double> p = ChartPosition2Vector3df64(end.position, position, 0.0, kFrameHalfSize);
    const double c = end.course * kRadiansPerDegree;
    const double along = p.X * std::sin(c) + p.Z * std::cos(c);
    const double turn = Angle180(track - end.course);
    reachedEnd =
        (calcDistance2(position, closestPosition) < kEndMetres && calcDistance2(position, end.position) < kEndMetres) ||
        (along > -kEndMetres && std::fabs(turn) < 90.0 && calcDistance2(end.position, closestPosition) < kEndMetres);
}
