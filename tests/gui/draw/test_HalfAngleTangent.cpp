// The polygon thinning's half-angle tangent against the trigonometric form it
// replaces, over the turns real outlines have: straight runs, reflex corners,
// needles and turns a hair short of 180 degrees.
#include "gui/draw/HalfAngleTangent.h"

#include <gtest/gtest.h>
#include <vector2d.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using V2 = irr::core::vector2d<irr::f32>;

double trigonometric(double cosTheta) { return std::tan(std::acos(std::clamp(cosTheta, -1.0, 1.0)) / 2.0); }

void expectClose(double expected, double actual, double cosTheta) {
    EXPECT_LE(std::fabs(actual - expected), 1e-9 * std::fabs(expected) + 1e-300) << "cos " << cosTheta;
}

// The thinning's cosine is a quotient of two floats, so short of -1 it lies at
// least 2^-24 above it; closer still, acos itself loses digits and the
// algebraic form is the accurate one of the two.
TEST(HalfAngleTangent, EqualsTheTrigonometricFormOverATableOfCosines) {
    for (double c : {-1.5, -1.0, -1.0 + std::ldexp(1.0, -24), -1.0 + 1e-7, -0.999, -0.7071067811865476,
                     -0.5, 0.0, 1e-9, 0.5, 0.7071067811865476, 0.999, 1.0 - 1e-12, 1.0, 1.5})
        expectClose(trigonometric(c), halfAngleTangent(c), c);
}

// Everything the thinning test reads from one vertex triple, as it computes it.
struct Turn {
    float area, L;
    double cosTheta;
};

Turn turn(V2 p, V2 c, V2 x) {
    const V2 a = p - c, b = x - c;
    return {((c.Y - x.Y) * p.X + (x.Y - p.Y) * c.X + (p.Y - c.Y) * x.X) * 0.5f,
            std::sqrt(a.X * a.X + a.Y * a.Y) * std::sqrt(b.X * b.X + b.Y * b.Y),
            static_cast<double>(a.X * b.X + a.Y * b.Y) /
                (std::sqrt(a.X * a.X + a.Y * a.Y) * std::sqrt(b.X * b.X + b.Y * b.Y))};
}

TEST(HalfAngleTangent, GivesTheSameMeasureAndThinningDecisionOnRandomPolygons) {
    std::mt19937 random(40);
    std::uniform_real_distribution<float> coordinate(-500.0f, 1500.0f), unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> hair(-1e-3f, 1e-3f);
    int straight = 0, reflex = 0, nearStraight = 0;
    for (int polygon = 0; polygon < 2000; ++polygon) {
        const int n = 3 + polygon % 60;
        std::vector<V2> points;
        for (int i = 0; i < n; ++i) {
            V2 p(coordinate(random), coordinate(random));
            const float kind = unit(random);
            if (i >= 2 && kind < 0.2f) p = points[i - 1] + (points[i - 1] - points[i - 2]) * (0.5f + unit(random));
            else if (i >= 2 && kind < 0.4f)
                p = points[i - 1] + (points[i - 1] - points[i - 2]) + V2(hair(random), hair(random));
            points.push_back(p);
        }
        for (int i = 0; i < n; ++i) {
            const V2 p = points[(i + n - 1) % n], c = points[i], x = points[(i + 1) % n];
            const Turn t = turn(p, c, x);
            if (t.L < 0.000001f) continue; // the thinning removes such a vertex before it asks the angle
            straight += t.cosTheta <= -1.0;
            nearStraight += t.cosTheta > -1.0 && t.cosTheta < -0.999999;
            reflex += t.area < 0;
            const double before = std::fabs(double(t.area)) * trigonometric(t.cosTheta);
            const double after = std::fabs(double(t.area)) * halfAngleTangent(t.cosTheta);
            expectClose(before, after, t.cosTheta);
            for (float tolerance : {0.0625f, 1.0f, 4.0f, 16.0f})
                ASSERT_EQ(before < tolerance, after < tolerance) << "cos " << t.cosTheta << " area " << t.area;
        }
    }
    // The table reached the turns it is about.
    EXPECT_GT(straight, 10);
    EXPECT_GT(nearStraight, 100);
    EXPECT_GT(reflex, 1000);
}

} // namespace
