#include "panels/instruments/CellRectangles.h"

#include <algorithm>

using namespace irr;

namespace {

// The largest rectangle of set cells whose lowest row is one row, by the
// tallest-bar method over the heights of set cells ending at that row (the
// first found of that area).
struct RowBest {
    s64 area = 0;
    core::rect<s32> rectangle{0, 0, 0, 0};
};

RowBest bestEndingAt(const s32* height, s32 columns, s32 y, std::vector<s32>& stack) {
    RowBest best;
    stack.clear();
    for (s32 x = 0; x <= columns; ++x) {
        const s32 h = x < columns ? height[x] : 0;
        while (!stack.empty() && height[stack.back()] >= h) {
            const s32 top = height[stack.back()];
            stack.pop_back();
            const s32 left = stack.empty() ? 0 : stack.back() + 1;
            const s64 area = static_cast<s64>(top) * (x - left);
            if (area > best.area) {
                best.area = area;
                best.rectangle = core::rect<s32>(left, y + 1 - top, x, y + 1);
            }
        }
        stack.push_back(x);
    }
    return best;
}

}  // namespace

std::vector<core::rect<s32>> coverCells(std::vector<bool> cells, s32 columns, s32 rows) {
    std::vector<core::rect<s32>> rectangles;
    if (columns <= 0 || rows <= 0 || cells.size() < static_cast<size_t>(columns) * static_cast<size_t>(rows))
        return rectangles;
    // Heights of set cells ending at each cell, and each row's best rectangle.
    // Taking a rectangle changes only the heights below it in its columns, so
    // only the rows whose heights changed are searched again: a cut of a few
    // thousand cells takes a fraction of a millisecond, not milliseconds.
    const size_t w = static_cast<size_t>(columns);
    std::vector<s32> height(w * static_cast<size_t>(rows), 0), stack;
    stack.reserve(w + 1);
    std::vector<RowBest> best(static_cast<size_t>(rows));
    for (s32 y = 0; y < rows; ++y) {
        for (s32 x = 0; x < columns; ++x) {
            const size_t i = y * w + x;
            height[i] = cells[i] ? (y > 0 ? height[i - w] : 0) + 1 : 0;
        }
        best[y] = bestEndingAt(&height[y * w], columns, y, stack);
    }
    for (;;) {
        // The largest of all rows' best, the first row's on a tie: the same
        // rectangle a search of the whole grid finds first.
        s32 top = 0;
        for (s32 y = 1; y < rows; ++y) {
            if (best[y].area > best[top].area) top = y;
        }
        if (best[top].area == 0) break;
        const core::rect<s32> r = best[top].rectangle;
        rectangles.push_back(r);
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            std::fill_n(cells.begin() + y * columns + r.UpperLeftCorner.X, r.getWidth(), false);
        // Heights from the rectangle's top row down, column by column, until
        // one comes out as it was; the rows changed run from its top row on.
        s32 changedEnd = r.LowerRightCorner.Y;
        for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) {
            for (s32 y = r.UpperLeftCorner.Y; y < rows; ++y) {
                const size_t i = y * w + x;
                const s32 h = cells[i] ? (y > 0 ? height[i - w] : 0) + 1 : 0;
                if (h == height[i] && y >= r.LowerRightCorner.Y) break;
                height[i] = h;
                changedEnd = std::max(changedEnd, y + 1);
            }
        }
        for (s32 y = r.UpperLeftCorner.Y; y < changedEnd; ++y) best[y] = bestEndingAt(&height[y * w], columns, y, stack);
    }
    return rectangles;
}
