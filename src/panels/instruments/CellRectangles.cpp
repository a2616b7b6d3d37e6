#include "panels/instruments/CellRectangles.h"

#include <algorithm>

using namespace irr;

namespace {

// The largest rectangle of set cells (the first found of that area), by the
// tallest-bar method over the heights of set cells ending at each row.
core::rect<s32> largestRectangle(const std::vector<bool>& cells, s32 columns, s32 rows, std::vector<s32>& height,
                                 std::vector<s32>& stack) {
    s64 bestArea = 0;
    core::rect<s32> best(0, 0, 0, 0);
    std::fill(height.begin(), height.end(), 0);
    for (s32 y = 0; y < rows; ++y) {
        for (s32 x = 0; x < columns; ++x) height[x] = cells[static_cast<size_t>(y * columns + x)] ? height[x] + 1 : 0;
        stack.clear();
        for (s32 x = 0; x <= columns; ++x) {
            const s32 h = x < columns ? height[x] : 0;
            while (!stack.empty() && height[stack.back()] >= h) {
                const s32 top = height[stack.back()];
                stack.pop_back();
                const s32 left = stack.empty() ? 0 : stack.back() + 1;
                const s64 area = static_cast<s64>(top) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = core::rect<s32>(left, y + 1 - top, x, y + 1);
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace

std::vector<core::rect<s32>> coverCells(std::vector<bool> cells, s32 columns, s32 rows) {
    std::vector<core::rect<s32>> rectangles;
    if (columns <= 0 || rows <= 0 || cells.size() < static_cast<size_t>(columns) * static_cast<size_t>(rows))
        return rectangles;
    std::vector<s32> height(static_cast<size_t>(columns)), stack;
    stack.reserve(static_cast<size_t>(columns) + 1);
    for (;;) {
        const core::rect<s32> r = largestRectangle(cells, columns, rows, height, stack);
        if (r.getArea() == 0) break;
        rectangles.push_back(r);
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            std::fill_n(cells.begin() + y * columns + r.UpperLeftCorner.X, r.getWidth(), false);
    }
    return rectangles;
}
