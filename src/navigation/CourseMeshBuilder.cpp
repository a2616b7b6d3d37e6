#include "navigation/CourseMeshBuilder.h"

#include "util/mathUtils.h"

#include <irrlicht/SMesh.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using irr::core::vector3df;
using irr::video::SColor;
using irr::video::S3DVertex;

namespace coursemesh {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// A nearest segment shorter than this has no direction to lay gates along.
constexpr float kShortestNearestSegment = 0.0001f;
constexpr float kShortestSegment = 1e-7f;

vector3df toFrame(const ChartPosition& origin, const CourseElement& element, float height) {
    return ChartPosition2Vector3df(origin, element.position, height);
}

// The point of the segment a-b nearest to p, clamped to its ends.
vector3df nearestOnSegment(const vector3df& a, const vector3df& b, const vector3df& p) {
    const vector3df ab = b - a;
    const float lengthSq = ab.getLengthSQ();
    if (lengthSq <= 0.0f) return a;
    const float t = std::min(1.0f, std::max(0.0f, (p - a).dotProduct(ab) / lengthSq));
    return a + ab * t;
}

} // namespace

SColor colourOf(const CourseElement& a, const CourseElement& b) {
    return a.flag || b.flag ? SColor(255, 70, 209, 255) : SColor(255, 255, 80, 255);
}

float interpolateCourse(double a, double b, double f) {
    double turn = std::fmod(b - a, 360.0);
    if (turn > 180.0) turn -= 360.0;
    if (turn < -180.0) turn += 360.0;
    return static_cast<float>(a + f * turn);
}

void batchRect(const vector3df& size, const CourseMeshBuffer* templateBuffer, CourseMeshBuffer* target,
               const vector3df& position, float courseDegrees, SColor colour) {
    const float c = courseDegrees * kRadiansPerDegree;
    const float cosC = std::cos(c), sinC = std::sin(c);
    const irr::u32 base = target->Vertices.size();
    for (irr::u32 i = 0; i < templateBuffer->Vertices.size(); ++i) {
        S3DVertex v = templateBuffer->Vertices[i];
        const vector3df p(v.Pos.X * size.X, v.Pos.Y * size.Y, v.Pos.Z * size.Z);
        v.Pos.set(p.X * cosC + p.Z * sinC + position.X, p.Y + position.Y, -p.X * sinC + p.Z * cosC + position.Z);
        const vector3df n = v.Normal;
        v.Normal.set(n.X * cosC + n.Z * sinC, n.Y, -n.X * sinC + n.Z * cosC);
        v.Color = colour;
        target->Vertices.push_back(v);
    }
    for (irr::u32 i = 0; i < templateBuffer->Indices.size(); ++i)
        target->Indices.push_back(static_cast<irr::u16>(templateBuffer->Indices[i] + base));
}

void batchRectLine(const vector3df& size, const CourseMeshBuffer* templateBuffer, CourseMeshBuffer* target,
                   const ChartPosition& origin, const CourseElement& from, const CourseElement& to, int limit,
                   int& count, float spacing) {
    const vector3df f = toFrame(origin, from, static_cast<float>(from.altitude));
    const vector3df t = toFrame(origin, to, static_cast<float>(to.altitude));
    const SColor colour = colourOf(from, to);
    const float length = (t - f).getLength();
    if (length < kShortestSegment) return;
    const vector3df d = (t - f) / length;
    for (float w = 0.0f; count < limit && w < length; w += spacing) {
        batchRect(size, templateBuffer, target, f + d * w, interpolateCourse(from.course, to.course, w / length),
                  colour);
        ++count;
    }
}

bool build(const CourseMeshBuffer* templateBuffer, int maxSingleCopyCount, irr::scene::SMesh* target,
           const std::list<CourseElement>& course, const ChartPosition& origin, float altitude,
           const vector3df& size, float& covered) {
    if (course.size() < 2 || target->getMeshBufferCount() < 2) return false;
    using Element = std::list<CourseElement>::const_iterator;

    // The segment nearest to the aircraft on the ground; the first of equals.
    Element nearestA = course.begin();
    float best = -1.0f;
    for (Element a = course.begin(), b = std::next(a); b != course.end(); ++a, ++b) {
        const vector3df a0 = toFrame(origin, *a, 0.0f), b0 = toFrame(origin, *b, 0.0f);
        const float distance = nearestOnSegment(a0, b0, vector3df(0.0f)).getLength();
        if (best < 0.0f || distance < best) {
            best = distance;
            nearestA = a;
        }
    }
    const Element nearestB = std::next(nearestA);
    const CourseElement& A = *nearestA;
    const CourseElement& B = *nearestB;

    auto* ahead = static_cast<CourseMeshBuffer*>(target->getMeshBuffer(0));
    auto* behind = static_cast<CourseMeshBuffer*>(target->getMeshBuffer(1));
    ahead->Vertices.set_used(0);
    ahead->Indices.set_used(0);
    behind->Vertices.set_used(0);
    behind->Indices.set_used(0);

    const SColor colour = colourOf(A, B);
    const vector3df A3 = toFrame(origin, A, static_cast<float>(A.altitude));
    const vector3df B3 = toFrame(origin, B, static_cast<float>(B.altitude));
    const vector3df C = nearestOnSegment(A3, B3, vector3df(0.0f, altitude, 0.0f));
    const double S = (B3 - A3).getLength();
    if (S <= kShortestNearestSegment) return false;

    const vector3df D = (B3 - A3) / static_cast<float>(S);
    const double t = (C - A3).getLength() / kSpacing;
    double k = std::ceil(t);
    if (kSpacing * k > S) k = S / kSpacing;
    double kb = std::floor(t);
    const int n = std::min(maxSingleCopyCount, kMostGates);
    covered = std::min(kSpacing * n, kMostCovered);

    auto along = [&](double steps) {
        const double w = kSpacing * steps;
        return std::make_pair(A3 + D * static_cast<float>(w), interpolateCourse(A.course, B.course, w / S));
    };
    int i = 0;
    for (; i < n && kSpacing * k <= S; ++i, k += 1.0) {
        const auto gate = along(k);
        batchRect(size, templateBuffer, ahead, gate.first, gate.second, colour);
    }
    if (i < n && std::next(nearestB) == course.end())
        batchRect(size, templateBuffer, ahead, B3, static_cast<float>(B.course), colour);

    int j = 0;
    for (; j < n && kb > -1e-8; kb -= 1.0, ++j) {
        const auto gate = along(kb);
        batchRect(size, templateBuffer, behind, gate.first, gate.second, colour);
    }

    Element onward = nearestB;
    for (; i < n && std::next(onward) != course.end(); ++onward)
        batchRectLine(size, templateBuffer, ahead, origin, *onward, *std::next(onward), n, i, kSpacing);
    if (i < n && std::next(onward) == course.end()) {
        const CourseElement& last = course.back();
        const CourseElement& beforeLast = *std::prev(course.end(), 2);
        batchRect(size, templateBuffer, behind, toFrame(origin, last, static_cast<float>(last.altitude)),
                  static_cast<float>(last.course), colourOf(beforeLast, last));
    }

    for (Element later = nearestA; j < n && later != course.begin(); --later)
        batchRectLine(size, templateBuffer, behind, origin, *later, *std::prev(later), n, j, kSpacing);

    for (irr::u32 b = 0; b < 2; ++b) {
        irr::scene::IMeshBuffer* buffer = target->getMeshBuffer(b);
        buffer->setDirty();
        buffer->recalculateBoundingBox();
    }
    target->setDirty();
    target->recalculateBoundingBox();
    return true;
}

} // namespace coursemesh
