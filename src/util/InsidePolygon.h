// Point-in-polygon test on planar points, shared by the hit tests of the area
// kinds (screen pixels) and the airspace fill of height profiles (metres east
// and north of the polygon's first vertex; the caller's projection takes
// longitudes modulo 360, so polygons across longitude 0 need nothing here).
// Ray casting with a majority vote over several rays, so that one ray grazing
// a vertex or running along an edge cannot decide alone. The answer does not
// depend on the polygon's orientation. A ray through a vertex is decided by
// which sides of the ray the two edges there lie on, not by merging hits
// within some distance: a distance rule depends on the units and miscounts a
// ray that grazes a vertex or crosses a thin spike near its tip.
//
// The segment intersection rule is our own copy (it matches the engine's
// line2d rule of this version, overlaps included) so that the answers do not
// move when the engine's rule changes.
#pragma once

#include <irrlicht/irrArray.h>
#include <irrlicht/vector2d.h>

#include <cmath>

namespace insidepolygon {

// Tolerance of every coordinate and denominator comparison.
constexpr double kTolerance = 1e-6;

template <typename T>
bool nearlyEqual(T a, T b) {
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= kTolerance;
}

template <typename T>
bool samePoint(irr::core::vector2d<T> const& a, irr::core::vector2d<T> const& b) {
    return nearlyEqual(a.X, b.X) && nearlyEqual(a.Y, b.Y);
}

// The middle of the part two collinear segments share, or false when they are
// disjoint. A shared end point is the meeting point.
template <typename T>
bool collinearOverlap(irr::core::vector2d<T> const& s1, irr::core::vector2d<T> const& e1,
                      irr::core::vector2d<T> const& s2, irr::core::vector2d<T> const& e2,
                      irr::core::vector2d<T>& out) {
    if (samePoint(s2, s1) || samePoint(e2, s1)) {
        out = s1;
        return true;
    }
    if (samePoint(e2, e1) || samePoint(s2, e1)) {
        out = e1;
        return true;
    }
    // Disjoint when the second segment lies wholly to one side of the first on either axis.
    if ((s2.X > s1.X && e2.X > s1.X && s2.X > e1.X && e2.X > e1.X) ||
        (s2.Y > s1.Y && e2.Y > s1.Y && s2.Y > e1.Y && e2.Y > e1.Y) ||
        (s2.X < s1.X && e2.X < s1.X && s2.X < e1.X && e2.X < e1.X) ||
        (s2.Y < s1.Y && e2.Y < s1.Y && s2.Y < e1.Y && e2.Y < e1.Y))
        return false;
    // Of the four end points, the outermost two bound nothing shared; the
    // middle of the remaining two is the middle of the overlap.
    irr::core::vector2d<T> const p[4] = {s1, e1, s2, e2};
    auto greatest = [&](int i) {
        for (int axis = 0; axis < 2; ++axis) {
            bool all = true;
            for (int o = 0; o < 4; ++o)
                if (o != i && !((axis ? p[i].Y : p[i].X) > (axis ? p[o].Y : p[o].X))) all = false;
            if (all) return true;
        }
        return false;
    };
    auto least = [&](int i) {
        for (int axis = 0; axis < 2; ++axis) {
            bool all = true;
            for (int o = 0; o < 4; ++o)
                if (o != i && !((axis ? p[i].Y : p[i].X) < (axis ? p[o].Y : p[o].X))) all = false;
            if (all) return true;
        }
        return false;
    };
    int maxIndex = 3;
    for (int i = 0; i < 3; ++i)
        if (greatest(i)) {
            maxIndex = i;
            break;
        }
    irr::core::vector2d<T> const maxp = p[maxIndex];
    int minIndex = 3;
    for (int i = 0; i < 3; ++i)
        if (!samePoint(maxp, p[i]) && least(i)) {
            minIndex = i;
            break;
        }
    irr::core::vector2d<T> const minp = p[minIndex];
    irr::core::vector2d<T> sum(0, 0);
    for (auto const& q : p)
        if (!samePoint(q, maxp) && !samePoint(q, minp)) sum += q;
    out.X = static_cast<T>(sum.X / 2);
    out.Y = static_cast<T>(sum.Y / 2);
    return true;
}

// Intersection of the segments s1-e1 and s2-e2 (end points included). Parallel
// segments meet only when they are collinear and overlap.
template <typename T>
bool segmentsIntersect(irr::core::vector2d<T> const& s1, irr::core::vector2d<T> const& e1,
                       irr::core::vector2d<T> const& s2, irr::core::vector2d<T> const& e2,
                       irr::core::vector2d<T>& out) {
    float const denominator = static_cast<float>((e2.Y - s2.Y) * (e1.X - s1.X) - (e2.X - s2.X) * (e1.Y - s1.Y));
    float const numeratorA = static_cast<float>((e2.X - s2.X) * (s1.Y - s2.Y) - (e2.Y - s2.Y) * (s1.X - s2.X));
    float const numeratorB = static_cast<float>((e1.X - s1.X) * (s1.Y - s2.Y) - (e1.Y - s1.Y) * (s1.X - s2.X));
    if (nearlyEqual(denominator, 0.f)) {
        if (nearlyEqual(numeratorA, 0.f) && nearlyEqual(numeratorB, 0.f))
            return collinearOverlap(s1, e1, s2, e2, out);
        return false;
    }
    float const uA = numeratorA / denominator;
    if (uA < 0.f || uA > 1.f) return false;
    float const uB = numeratorB / denominator;
    if (uB < 0.f || uB > 1.f) return false;
    out.X = static_cast<T>(s1.X + uA * (e1.X - s1.X));
    out.Y = static_cast<T>(s1.Y + uA * (e1.Y - s1.Y));
    return true;
}

// Two hits on consecutive edges closer than this to their shared vertex are
// the ray passing through that vertex.
constexpr double kVertexTolerance = 0.01;

// Whether q lies left of (+1), right of (-1) or on (0) the line from a to b.
template <typename T>
int sideOf(irr::core::vector2d<T> const& a, irr::core::vector2d<T> const& b, irr::core::vector2d<T> const& q) {
    double const cross = static_cast<double>(b.X - a.X) * static_cast<double>(q.Y - a.Y) -
                         static_cast<double>(b.Y - a.Y) * static_cast<double>(q.X - a.X);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// How many crossings the hits of the ray p-e on the edges before and after
// vertex v (from `before` to `after`) add: one when the ray passes through v
// and the outline goes on across it, two when it only touches v; hits away
// from v are two crossings.
template <typename T>
int crossingsAtVertex(irr::core::vector2d<T> const& p, irr::core::vector2d<T> const& e,
                      irr::core::vector2d<T> const& before, irr::core::vector2d<T> const& v,
                      irr::core::vector2d<T> const& after, irr::core::vector2d<T> const& hitBefore,
                      irr::core::vector2d<T> const& hitAfter) {
    if (hitBefore.getDistanceFrom(v) > kVertexTolerance || hitAfter.getDistanceFrom(v) > kVertexTolerance) return 2;
    return sideOf(p, e, before) * sideOf(p, e, after) < 0 ? 1 : 2;
}

}  // namespace insidepolygon

// True when p lies inside the polygon `points` (closed implicitly). cornerA and
// cornerB span a box holding the polygon; its diagonal sets how far the rays
// reach. Each ray leaves p at right angles to one polygon edge, the edges
// spread evenly over the rays; more than half of the rays must see an odd
// number of crossings.
//
// A ray through a vertex hits both edges there; that is one crossing when the
// outline goes on to the other side of the ray and none (counted as two) when
// it only touches. Merging every pair of hits within a few pixels instead
// would miscount rays that cross a thin spike near its tip.
template <typename T>
bool isInsidePolygon(irr::core::array<irr::core::vector2d<T>> const& points, irr::core::vector2d<T> const& p,
                     irr::core::vector2d<T> const& cornerA, irr::core::vector2d<T> const& cornerB, int rays) {
    using V = irr::core::vector2d<T>;
    int const n = static_cast<int>(points.size());
    if (n < 3 || rays <= 0) return false;
    double const reach = std::hypot(static_cast<double>(cornerB.X - cornerA.X),
                                    static_cast<double>(cornerB.Y - cornerA.Y));
    int const needed = rays / 2;
    int votes = 0;
    for (int r = 0; r < rays; ++r) {
        int const k = static_cast<int>(static_cast<long long>(r) * n / rays);
        int const j = (k + n - 1) % n;
        double ex = static_cast<double>(points[k].X - points[j].X);
        double ey = static_cast<double>(points[k].Y - points[j].Y);
        double const length = std::hypot(ex, ey);
        if (length != 0) {
            ex /= length;
            ey /= length;
        }
        V const far(static_cast<T>(points[j].X - reach * ey), static_cast<T>(points[j].Y + reach * ex));
        V const end(static_cast<T>(2 * far.X - p.X), static_cast<T>(2 * far.Y - p.Y));

        int crossings = 0;
        bool previousHit = false;
        V previous;
        for (int i = 1; i <= n; ++i) {
            V hit;
            bool const isHit = insidepolygon::segmentsIntersect(p, end, points[i - 1], points[i % n], hit);
            if (isHit) {
                ++crossings;
                if (previousHit && insidepolygon::crossingsAtVertex(p, end, points[(i + n - 2) % n], points[i - 1],
                                                                    points[i % n], previous, hit) == 1)
                    --crossings;
                previous = hit;
            }
            previousHit = isHit;
        }
        // The last edge and the first share vertex 0.
        V hit;
        if (previousHit && insidepolygon::segmentsIntersect(p, end, points[0], points[1], hit) &&
            insidepolygon::crossingsAtVertex(p, end, points[n - 1], points[0], points[1], previous, hit) == 1)
            --crossings;
        if (crossings % 2 != 0 && ++votes > needed) return true;
    }
    return votes > needed;
}
