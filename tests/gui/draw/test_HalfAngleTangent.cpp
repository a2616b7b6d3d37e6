// The polygon thinning's half-angle tangent against the trigonometric form it
// replaces, over the turns real outlines have: straight runs, reflex corners,
// needles and turns a hair short of 180 degrees.
#include "gui/draw/HalfAngleTangent.h"

#include <gtest/gtest.h>
#include <vector2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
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

// The thinning's decision as it was taken with roots and divisions, kept here
// as the reference the square-based verdict must reproduce bit for bit.
bool removableWithRoots(V2 p, V2 c, V2 x, float tolerance) {
    const V2 a = p - c, b = x - c;
    const float L = std::sqrt(a.X * a.X + a.Y * a.Y) * std::sqrt(b.X * b.X + b.Y * b.Y);
    if (L < 0.001f * tolerance || L < 0.000001f) return true;
    const float area = ((c.Y - x.Y) * p.X + (x.Y - p.Y) * c.X + (p.Y - c.Y) * x.X) * 0.5f;
    const double cosTheta = static_cast<double>(a.X * b.X + a.Y * b.Y) / L;
    return std::fabs(static_cast<double>(area)) * halfAngleTangent(cosTheta) < tolerance;
}

struct VerdictTally {
    int turns = 0, unsure = 0, removed = 0, kept = 0;

    void check(V2 p, V2 c, V2 x, float tolerance) {
        const bool expected = removableWithRoots(p, c, x, tolerance);
        const thinning::Rule rule(tolerance);
        const thinning::Verdict v = rule.verdict(thinning::turnAt(p, c, x));
        ++turns;
        unsure += v == thinning::Verdict::Unsure;
        if (v != thinning::Verdict::Unsure) {
            ASSERT_EQ(expected, v == thinning::Verdict::Remove) << describe(p, c, x, tolerance);
        }
        ASSERT_EQ(expected, rule.removable(p, c, x)) << describe(p, c, x, tolerance);
        (expected ? removed : kept)++;
    }
    static std::string describe(V2 p, V2 c, V2 x, float tolerance) {
        char text[200];
        std::snprintf(text, sizeof text, "p %.9g %.9g c %.9g %.9g x %.9g %.9g tolerance %.9g", p.X, p.Y, c.X, c.Y,
                      x.X, x.Y, tolerance);
        return text;
    }
};

// Turns of every kind at tolerances from a hair to a wide band, and at the
// tolerances that sit right on a turn's own measure, where only the exact
// rounding of the roots decides.
TEST(ThinningVerdict, EqualsTheDecisionWithRootsOnTurnsOfEveryKind) {
    const float tolerances[] = {1e-4f, 0.0625f, 0.5625f, 1.0f, 2.25f, 4.0f, 16.0f, 1e4f};
    VerdictTally tally, onThreshold;
    auto all = [&](V2 p, V2 c, V2 x) {
        for (float tolerance : tolerances) tally.check(p, c, x, tolerance);
        const thinning::Turn t = thinning::turnAt(p, c, x);
        const double L = std::sqrt(double(t.inSquared)) * std::sqrt(double(t.outSquared));
        const double measure = std::fabs(double(t.area)) * halfAngleTangent(t.dot / L);
        if (std::isfinite(measure) && measure > 0 && measure < 1e30) {
            const float m = float(measure);
            for (float onEdge : {std::nextafter(m, 0.0f), m, std::nextafter(m, 1e38f)}) onThreshold.check(p, c, x, onEdge);
        }
    };
    // A table: straight runs, right angles on the threshold, needles, reflex
    // corners, zero-length edges, a turn a hair short of straight, big coordinates.
    const V2 table[][3] = {
        {{0, 0}, {1, 0}, {2, 0}},       {{0, 0}, {2, 0}, {2, 2}},     {{0, 0}, {2, 0}, {0, 0}},
        {{0, 0}, {2, 0}, {0, 1e-3f}},   {{0, 0}, {1, 0}, {1, 0}},     {{1, 0}, {1, 0}, {1, 0}},
        {{0, 0}, {1, 0}, {2, 1e-6f}},   {{0, 0}, {1, 0}, {2, -1e-6f}}, {{0, 0}, {10, 0}, {20, 3}},
        {{0, 0}, {10, 0}, {20, -3}},    {{0, 0}, {1, 1}, {2, 0}},     {{1000, 1000}, {1001, 1000.5f}, {1002, 1001}},
        {{-500, 7}, {1500, 7}, {1500, 9}}, {{0, 0}, {3, 4}, {6, 8}},  {{0, 0}, {1e-4f, 0}, {2e-4f, 1e-4f}},
        // The float lengths read these as exactly straight: the tangent of pi / 2 times a speck of area.
        {{0, 0}, {1, 0}, {2, 1e-30f}},  {{0, 0}, {1, 0}, {2, 1e-13f}}, {{10, 10}, {20, 10}, {30, 10.00001f}},
    };
    for (const auto& t : table) {
        all(t[0], t[1], t[2]);
        all(t[2], t[1], t[0]);
    }
    std::mt19937 random(41);
    std::uniform_real_distribution<float> coordinate(-500.0f, 1500.0f), unit(0.0f, 1.0f), hair(-1e-3f, 1e-3f);
    std::uniform_int_distribution<int> grid(-20, 20);
    for (int i = 0; i < 20000; ++i) {
        V2 p(coordinate(random), coordinate(random)), c(coordinate(random), coordinate(random));
        const float kind = unit(random);
        V2 x(coordinate(random), coordinate(random));
        if (kind < 0.15f) x = c + (c - p) * (0.01f + 2 * unit(random));                          // straight on
        else if (kind < 0.3f) x = c + (c - p) + V2(hair(random), hair(random));                  // near straight
        else if (kind < 0.4f) x = c + (p - c) * unit(random) + V2(hair(random), hair(random));   // needle
        else if (kind < 0.5f) x = c;                                                             // zero-length edge
        else if (kind < 0.65f) p = V2(float(grid(random)), float(grid(random))),                 // pixel grid
                c = V2(float(grid(random)), float(grid(random))), x = V2(float(grid(random)), float(grid(random)));
        else if (kind < 0.75f) x = c + (c - p) * 1e-3f + V2(hair(random), hair(random)) * 1e-2f; // short edge
        all(p, c, x);
    }
    // The squares settle almost every turn; the roots are left for the few on the threshold.
    EXPECT_LT(tally.unsure, tally.turns / 10) << tally.unsure << " of " << tally.turns;
    EXPECT_GT(tally.removed, tally.turns / 10);
    EXPECT_GT(tally.kept, tally.turns / 10);
}

} // namespace
