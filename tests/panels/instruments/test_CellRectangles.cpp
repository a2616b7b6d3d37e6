// The rectangles over a grid's set cells: each set cell covered exactly once,
// no clear cell covered, and shapes the gauges cut (a disk, a ring, a thin
// needle) covered by far fewer and wider rectangles than rows of runs.
#include "panels/instruments/CellRectangles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using irr::s32;

namespace {

struct Grid {
    std::string name;
    s32 columns, rows;
    std::function<bool(s32, s32)> set;
};

std::vector<bool> cellsOf(const Grid& g) {
    std::vector<bool> cells(static_cast<size_t>(g.columns * g.rows));
    for (s32 y = 0; y < g.rows; ++y)
        for (s32 x = 0; x < g.columns; ++x) cells[static_cast<size_t>(y * g.columns + x)] = g.set(x, y);
    return cells;
}

// The rectangles' widths plus heights: how long their diagonals are, which the
// rasterizer shades twice.
int diagonals(const std::vector<irr::core::rect<s32>>& rectangles) {
    int sum = 0;
    for (const auto& r : rectangles) sum += r.getWidth() + r.getHeight();
    return sum;
}

// Runs along each row, the cut to beat.
std::vector<irr::core::rect<s32>> rowRuns(const std::vector<bool>& cells, s32 columns, s32 rows) {
    std::vector<irr::core::rect<s32>> runs;
    for (s32 y = 0; y < rows; ++y) {
        for (s32 x = 0; x < columns; ++x) {
            if (!cells[static_cast<size_t>(y * columns + x)]) continue;
            if (x > 0 && cells[static_cast<size_t>(y * columns + x - 1)]) ++runs.back().LowerRightCorner.X;
            else runs.emplace_back(x, y, x + 1, y + 1);
        }
    }
    return runs;
}

bool inDisk(s32 x, s32 y, double c, double r) { return (x + 0.5 - c) * (x + 0.5 - c) + (y + 0.5 - c) * (y + 0.5 - c) < r * r; }

}  // namespace

TEST(CellRectangles, EverySetCellIsCoveredOnceAndNothingElse) {
    unsigned seed = 7;
    std::vector<bool> noise(37 * 23);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = (seed = seed * 1103515245u + 12345u) >> 16 & 1;
    const Grid grids[] = {
        {"empty", 16, 16, [](s32, s32) { return false; }},
        {"full", 16, 16, [](s32, s32) { return true; }},
        {"one cell", 1, 1, [](s32, s32) { return true; }},
        {"one row", 40, 1, [](s32 x, s32) { return x % 7 != 3; }},
        {"one column", 1, 40, [](s32, s32 y) { return y > 5; }},
        {"checkerboard", 9, 11, [](s32 x, s32 y) { return (x + y) % 2 == 0; }},
        {"disk", 67, 67, [](s32 x, s32 y) { return inDisk(x, y, 33.5, 33.0); }},
        {"ring", 80, 80, [](s32 x, s32 y) { return inDisk(x, y, 40.0, 39.0) && !inDisk(x, y, 40.0, 31.0); }},
        {"needle", 16, 16, [](s32 x, s32 y) { return std::abs(x - y) <= 1 && x > 7; }},
        {"noise", 37, 23, [&](s32 x, s32 y) { return static_cast<bool>(noise[static_cast<size_t>(y * 37 + x)]); }},
    };
    for (const Grid& g : grids) {
        const std::vector<bool> cells = cellsOf(g);
        std::vector<int> covered(cells.size(), 0);
        for (const irr::core::rect<s32>& r : coverCells(cells, g.columns, g.rows)) {
            ASSERT_TRUE(r.UpperLeftCorner.X >= 0 && r.UpperLeftCorner.Y >= 0 && r.LowerRightCorner.X <= g.columns &&
                        r.LowerRightCorner.Y <= g.rows && r.getArea() > 0)
                << g.name;
            for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
                for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) ++covered[static_cast<size_t>(y * g.columns + x)];
        }
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_EQ(covered[i], cells[i] ? 1 : 0) << g.name << " cell " << i % g.columns << ", " << i / g.columns;
    }
}

TEST(CellRectangles, RoundShapesTakeWideRectangles) {
    struct Shape {
        Grid grid;
        double mostOfRuns;  // the rectangles' diagonals against the row runs', at most
    };
    const Shape shapes[] = {
        {{"disk", 67, 67, [](s32 x, s32 y) { return inDisk(x, y, 33.5, 33.0); }}, 0.25},
        {{"ring", 80, 80, [](s32 x, s32 y) { return inDisk(x, y, 40.0, 39.0) && !inDisk(x, y, 40.0, 31.0); }}, 0.6},
        {{"needle", 16, 16, [](s32 x, s32 y) { return std::abs(x - y) <= 1 && x > 7; }}, 1.0},
    };
    for (const Shape& s : shapes) {
        const std::vector<bool> cells = cellsOf(s.grid);
        const auto rectangles = coverCells(cells, s.grid.columns, s.grid.rows);
        const int ours = diagonals(rectangles), runs = diagonals(rowRuns(cells, s.grid.columns, s.grid.rows));
        EXPECT_LE(ours, s.mostOfRuns * runs) << s.grid.name << ": " << ours << " against " << runs;
    }
    // The largest first: the disk's first rectangle is most of its inscribed square.
    const std::vector<bool> disk = cellsOf({"disk", 67, 67, [](s32 x, s32 y) { return inDisk(x, y, 33.5, 33.0); }});
    EXPECT_GE(coverCells(disk, 67, 67).front().getArea(), 44 * 44);
}

// The cut searches again only the rows a taken rectangle changed; each
// rectangle must still be the largest of the cells left at its turn (checked
// against every rectangle of the grid), on grids of every density and shape.
TEST(CellRectangles, EachRectangleIsTheLargestOfTheCellsLeft) {
    unsigned seed = 11;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int trial = 0; trial < 60; ++trial) {
        const s32 columns = 1 + static_cast<s32>(next() % 24), rows = 1 + static_cast<s32>(next() % 24);
        const unsigned density = next() % 17;  // in sixteenths
        std::vector<bool> cells(static_cast<size_t>(columns * rows));
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = next() % 16 < density;
        if (trial % 3 == 0) {  // a band, as round layers have, with holes
            for (s32 y = 0; y < rows; ++y) {
                for (s32 x = 0; x < columns; ++x) {
                    std::vector<bool>::reference cell = cells[static_cast<size_t>(y * columns + x)];
                    // Every cell inside the band draws a number, set or not: the same grids as ever.
                    cell = std::abs(x - y) < 5 && ((next() % 4 != 0) || cell);
                }
            }
        }
        std::vector<bool> left = cells;
        for (const irr::core::rect<s32>& r : coverCells(cells, columns, rows)) {
            auto allLeft = [&](s32 x0, s32 y0, s32 x1, s32 y1) {
                for (s32 y = y0; y < y1; ++y)
                    for (s32 x = x0; x < x1; ++x)
                        if (!left[static_cast<size_t>(y * columns + x)]) return false;
                return true;
            };
            // Over every band of rows: the longest run of columns set in all of them.
            int largest = 0;
            for (s32 y0 = 0; y0 < rows; ++y0) {
                std::vector<bool> column(static_cast<size_t>(columns), true);
                for (s32 y1 = y0 + 1; y1 <= rows; ++y1) {
                    int run = 0;
                    for (s32 x = 0; x < columns; ++x) {
                        column[static_cast<size_t>(x)] = column[static_cast<size_t>(x)] && left[static_cast<size_t>((y1 - 1) * columns + x)];
                        run = column[static_cast<size_t>(x)] ? run + 1 : 0;
                        largest = std::max(largest, run * (y1 - y0));
                    }
                }
            }
            ASSERT_TRUE(allLeft(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y))
                << "trial " << trial;
            ASSERT_EQ(r.getArea(), largest) << "trial " << trial << ": rectangle at " << r.UpperLeftCorner.X << ", "
                                            << r.UpperLeftCorner.Y;
            for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
                for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) left[static_cast<size_t>(y * columns + x)] = false;
        }
        EXPECT_EQ(std::count(left.begin(), left.end(), true), 0) << "trial " << trial;
    }
}

TEST(CellRectangles, AGridSmallerThanItsSizeSaysGivesNothing) {
    EXPECT_TRUE(coverCells(std::vector<bool>(10, true), 4, 4).empty());
    EXPECT_TRUE(coverCells({}, 0, 5).empty());
}
