// tan(theta / 2) from cos(theta) without trigonometry, and the polygon
// thinning's per-vertex verdict built on it, asked for every vertex of every
// outline each frame.
#pragma once

#include <irrTypes.h>
#include <vector2d.h>

#include <algorithm>
#include <cmath>

// For theta in [0, pi]: tan(theta / 2) = sqrt((1 - cos) / (1 + cos)). At a
// straight turn (cos = -1) the value is what the double tangent of pi / 2
// gives, so that a zero area times it still reads as removable (no NaN).
inline double halfAngleTangent(double cosTheta) {
    constexpr double kTangentOfHalfPi = 1.633123935319537e16; // std::tan(M_PI / 2)
    const double c = std::clamp(cosTheta, -1.0, 1.0);
    if (c <= -1.0) return kTangentOfHalfPi;
    return std::sqrt((1.0 - c) / (1.0 + c));
}

namespace thinning {

using Point = irr::core::vector2d<irr::f32>;

// The quantities of the turn p -> c -> x, each rounded as the measure reads them.
struct Turn {
    irr::f32 inSquared, outSquared; // squared lengths of p - c and x - c
    irr::f32 dot, area;             // of p - c and x - c; signed triangle area
};

inline Turn turnAt(const Point& p, const Point& c, const Point& x) {
    const Point a = p - c, b = x - c;
    return {a.X * a.X + a.Y * a.Y, b.X * b.X + b.Y * b.Y, a.X * b.X + a.Y * b.Y,
            ((c.Y - x.Y) * p.X + (x.Y - p.Y) * c.X + (p.Y - c.Y) * x.X) * 0.5f};
}

// The measure itself: |area| * tan(theta / 2), in exact arithmetic L (1 - cos theta) / 2
// with L the product of the two lengths: 0 for a needle, L / 2 at a right angle.
// A vertex with (almost) no length on either side goes without asking the angle.
inline bool removableMeasured(const Turn& t, irr::f32 tolerance) {
    const irr::f32 L = std::sqrt(t.inSquared) * std::sqrt(t.outSquared);
    if (L < 0.001f * tolerance || L < 0.000001f) return true;
    const double cosTheta = static_cast<double>(t.dot) / L;
    return std::fabs(static_cast<double>(t.area)) * halfAngleTangent(cosTheta) < tolerance;
}

enum class Verdict { Remove, Keep, Unsure };

// The thinning rule for one tolerance. What depends on the tolerance alone is
// worked out once per outline rather than once per vertex.
//
// verdict(): the measure's verdict from squares only, where it is certain.
// The measure's L is the float product of two float roots of
// P = inSquared * outSquared (exact in double), so three float roundings keep
// it within 1.8e-7 and surely within kSpread of sqrt(P); its cosine, tangent
// and product add double roundings, covered by kSlack on tolerance². With
// u = area² - T and w = dot (area² + T), the measure is below the tolerance
// exactly when L (area² - T) < dot (area² + T) (for L + dot > 0, i.e. short
// of a straight turn), which compares as squares. The verdict is given only
// if it holds across the whole spread of L and of T; everything else
// (near the threshold, NaN, tolerance <= 0) is Unsure and goes to the measure.
class Rule {
public:
    explicit Rule(irr::f32 tolerance)
        : tolerance(tolerance),
          valid(tolerance > 0.0f),
          shortest2(square(std::max(0.001f * tolerance, 0.000001f))),
          lowT2(static_cast<double>(tolerance) * tolerance * (1 - kSlack)),
          highT2(static_cast<double>(tolerance) * tolerance * (1 + kSlack)) {}

    Verdict verdict(const Turn& t) const {
        if (!valid) return Verdict::Unsure;
        const double P = static_cast<double>(t.inSquared) * t.outSquared;
        const double d = t.dot, a2 = static_cast<double>(t.area) * t.area;
        if (!std::isfinite(P + a2 + d)) return Verdict::Unsure;
        if (P * kHigh < shortest2) return Verdict::Remove;
        if (!(P * kLow > shortest2)) return Verdict::Unsure;
        // No area: the measure is 0 whatever the angle (its tangent stays finite).
        if (a2 == 0.0) return Verdict::Remove;
        // 1 when L u < w at both ends of L's spread, -1 when L u > w at both, 0 between.
        auto side = [&](double T) {
            const double u = a2 - T, w = d * (a2 + T), u2P = u * u * P, w2 = w * w;
            if (u <= 0) return w > 0 ? 1 : (u2P * kLow > w2 ? 1 : (u2P * kHigh < w2 ? -1 : 0));
            return w <= 0 ? -1 : (u2P * kHigh < w2 ? 1 : (u2P * kLow > w2 ? -1 : 0));
        };
        // The measure is below the tolerance more easily the larger T is.
        const double d2 = d * d;
        if (d >= 0 || P * kLow > d2 * (1 + 1e-9)) { // short of a straight turn over the whole spread
            if (side(lowT2) == 1) return Verdict::Remove;
            return side(highT2) == -1 ? Verdict::Keep : Verdict::Unsure;
        }
        // Nearly straight, where the float L may read as a straight turn: the
        // measure falls as L grows, and a straight turn's (the tangent of pi / 2
        // times the area) is above every other, so the longest L bounds it below.
        if (P * kHigh > d2 * (1 + 1e-9) && side(highT2) == -1) return Verdict::Keep;
        return Verdict::Unsure;
    }

    // The thinning's decision: the measure's own, taken from squares where they are certain.
    bool removable(const Point& p, const Point& c, const Point& x) const {
        const Turn t = turnAt(p, c, x);
        const Verdict v = verdict(t);
        return v == Verdict::Unsure ? removableMeasured(t, tolerance) : v == Verdict::Remove;
    }

private:
    static constexpr double kSpread = 1e-6, kSlack = 1e-12;
    static constexpr double kLow = (1 - kSpread) * (1 - kSpread), kHigh = (1 + kSpread) * (1 + kSpread);
    static double square(double v) { return v * v; }

    irr::f32 tolerance;
    bool valid;
    double shortest2, lowT2, highT2;
};

} // namespace thinning
