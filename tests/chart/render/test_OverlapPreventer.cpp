// The label overlap solver of the airport diagram on plain rectangles, with
// the expected moves worked out by hand from the force rule.
#include "chart/render/OverlapPreventer.h"

#include <gtest/gtest.h>

#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_OverlapPreventer {

namespace {

using Rect = irr::core::rect<double>;

void expectRect(const Rect& r, double x0, double y0, double x1, double y1, const char* what) {
    EXPECT_NEAR(r.UpperLeftCorner.X, x0, 1e-9) << what;
    EXPECT_NEAR(r.UpperLeftCorner.Y, y0, 1e-9) << what;
    EXPECT_NEAR(r.LowerRightCorner.X, x1, 1e-9) << what;
    EXPECT_NEAR(r.LowerRightCorner.Y, y1, 1e-9) << what;
}

struct Pair {
    OverlapPreventer solver;
    OverlapRecord& a() { return solver.records.front(); }
    OverlapRecord& b() { return solver.records.back(); }
};

Pair pair(Rect a, Rect b, double weightA = 1.0, double weightB = 1.0) {
    Pair p;
    p.solver.add(OverlapRecord(a, &p, 0, weightA));
    p.solver.add(OverlapRecord(b, nullptr, 1, weightB));
    return p;
}

bool overlapping(const Rect& a, const Rect& b) {
    return a.UpperLeftCorner.X < b.LowerRightCorner.X && b.UpperLeftCorner.X < a.LowerRightCorner.X &&
           a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
}

TEST(OverlapRecord, KeepsItsValuesAndTheSizeAtConstruction) {
    int owner = 0;
    OverlapRecord r(Rect(2, 3, 12, 7), &owner, 1, 2.5);
    EXPECT_EQ(r.owner, &owner);
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.weight, 2.5);
    EXPECT_EQ(r.size[0], 10.0);
    EXPECT_EQ(r.size[1], 4.0);
}

TEST(OverlapForce, PushAlongTheAxisNeedingLessOfIt) {
    struct Case { double sx, sy, ox, oy, w, h, fx, fy; } cases[] = {
        {1, 1, 3, -4, 10, 10, 2, 0},    // 2 to the right edge, 9 to the bottom one
        {1, 1, -4, 2, 10, 10, 0, 3},    // 9 sideways, 3 down
        {-1, -1, -2, -8, 20, 20, 0, -2},
        {-1, 1, 1, 1, 10, 4, 0, 1},     // the flat rectangle's small height wins
        {1, 1, 5, 5, 10, 10, 0, 0},     // on the corner: both zero, y taken
    };
    for (const Case& c : cases) {
        irr::core::vector2d<double> f = calculateForce({c.sx, c.sy}, {c.ox, c.oy}, c.w, c.h);
        EXPECT_DOUBLE_EQ(f.X, c.fx) << c.ox << "," << c.oy;
        EXPECT_DOUBLE_EQ(f.Y, c.fy) << c.ox << "," << c.oy;
    }
}

TEST(OverlapSolver, RectanglesApartOrTouchingNeverMoveAndOnePassEnds) {
    // Apart, touching along an edge (corners on the edge count as inside but
    // push by zero), and crossed without a corner inside the other.
    const Rect cases[][2] = {{{0, 0, 10, 10}, {20, 0, 30, 10}},
                             {{0, 0, 10, 10}, {10, 0, 20, 10}},
                             {{0, 4, 20, 6}, {9, 0, 11, 10}}};
    for (const auto& c : cases) {
        Pair p = pair(c[0], c[1]);
        EXPECT_EQ(p.solver.overlapSolver(5), 1);
        expectRect(p.a().rect, c[0].UpperLeftCorner.X, c[0].UpperLeftCorner.Y, c[0].LowerRightCorner.X,
                   c[0].LowerRightCorner.Y, "A");
        expectRect(p.b().rect, c[1].UpperLeftCorner.X, c[1].UpperLeftCorner.Y, c[1].LowerRightCorner.X,
                   c[1].LowerRightCorner.Y, "B");
    }
}

TEST(OverlapSolver, EqualWeightsSplitThePushAlongTheSmallerOverlap) {
    // Overlap 2 wide and 9 high: each moves 1 sideways, then they touch and a
    // second pass finds nothing to do.
    Pair across = pair({0, 0, 10, 10}, {8, 1, 18, 11});
    EXPECT_EQ(across.solver.overlapSolver(5), 2);
    expectRect(across.a().rect, -1, 0, 9, 10, "left one");
    expectRect(across.b().rect, 9, 1, 19, 11, "right one");
    // Overlap 9 wide and 3 high: each moves 1.5 vertically.
    Pair down = pair({0, 0, 10, 10}, {1, 7, 11, 17});
    EXPECT_EQ(down.solver.overlapSolver(5), 2);
    expectRect(down.a().rect, 0, -1.5, 10, 8.5, "upper one");
    expectRect(down.b().rect, 1, 8.5, 11, 18.5, "lower one");
}

TEST(OverlapSolver, HeavierRecordMovesLessInProportion) {
    Pair p = pair({0, 0, 10, 10}, {8, 1, 18, 11}, 1.0, 3.0);
    p.solver.overlapSolver(1);
    // First pair: a push of 1 moves A by 1 and B by 1/3; the second pair (B
    // against A) pushes again in the same ratio.
    double movedA = p.a().rect.UpperLeftCorner.X - 0.0, movedB = p.b().rect.UpperLeftCorner.X - 8.0;
    EXPECT_LT(movedA, -1.0);
    EXPECT_GT(movedB, 1.0 / 3.0);
    EXPECT_NEAR(movedA, -3.0 * movedB, 1e-9);
    EXPECT_DOUBLE_EQ(p.a().rect.UpperLeftCorner.Y, 0.0);
    EXPECT_DOUBLE_EQ(p.b().rect.UpperLeftCorner.Y, 1.0);
    p.solver.overlapSolver(20);
    EXPECT_FALSE(overlapping(p.a().rect, p.b().rect));
}

TEST(OverlapSolver, ContainedRectangleIsPushedOnlyByItsOwnCorners) {
    // B lies inside A towards the upper left: its four corners push (sum
    // (-2, -10) over 4 corners), A's corners lie outside B and add nothing.
    Pair p = pair({0, 0, 20, 20}, {2, 2, 8, 6});
    EXPECT_EQ(p.solver.overlapSolver(1), 1);
    expectRect(p.a().rect, 0.25, 1.25, 20.25, 21.25, "container");
    expectRect(p.b().rect, 1.75, 0.75, 7.75, 4.75, "contained");
}

TEST(OverlapSolver, PairStillOverlappingAfterTheLastPassStaysSo) {
    Pair p = pair({0, 0, 10, 10}, {0, 0, 10, 10});
    EXPECT_EQ(p.solver.overlapSolver(5), 5);
    EXPECT_TRUE(overlapping(p.a().rect, p.b().rect));
    EXPECT_NE(p.a().rect.UpperLeftCorner.Y, p.b().rect.UpperLeftCorner.Y) << "they were moved";
}

TEST(OverlapSolver, NoPassesOrNoRecordsDoNothing) {
    for (int passes : {0, -3}) {
        Pair p = pair({0, 0, 10, 10}, {0, 0, 10, 10});
        EXPECT_EQ(p.solver.overlapSolver(passes), 0);
        expectRect(p.a().rect, 0, 0, 10, 10, "untouched");
    }
    OverlapPreventer empty;
    EXPECT_EQ(empty.overlapSolver(5), 0);
}

TEST(OverlapSolver, ThreeLabelsInAClusterEndApartInListOrder) {
    OverlapPreventer solver;
    std::vector<Rect> start = {{0, 0, 30, 12}, {20, 4, 50, 16}, {10, 8, 40, 20}};
    for (size_t i = 0; i < start.size(); ++i) solver.add(OverlapRecord(start[i], nullptr, int(i), 1.0));
    solver.overlapSolver(50);
    std::vector<Rect> end;
    for (const OverlapRecord& r : solver.records) end.push_back(r.rect);
    ASSERT_EQ(end.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::next(solver.records.begin(), long(i))->id, int(i)) << "never reordered";
        EXPECT_NEAR(end[i].getWidth(), 30.0, 1e-9);
        for (size_t j = i + 1; j < 3; ++j) EXPECT_FALSE(overlapping(end[i], end[j])) << i << " and " << j;
    }
}

TEST(OverlapRectConversion, RoundsHalfAwayFromZeroBothWays) {
    irr::core::rect<int> r = toRects32(Rect(0.5, -0.5, 1.49, -2.5));
    EXPECT_EQ(r, irr::core::rect<int>(1, -1, 1, -3));
    r = toRects32(Rect(-1.5, 2.5, -0.49, 3.51));
    EXPECT_EQ(r, irr::core::rect<int>(-2, 3, 0, 4));
    Rect d = toRectf64(irr::core::rect<int>(-3, 4, 7, -8));
    EXPECT_EQ(d, Rect(-3, 4, 7, -8));
}

} // namespace

}  // namespace test_OverlapPreventer
