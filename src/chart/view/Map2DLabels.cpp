#include "chart/view/Map2DLabels.h"

#include "util/angles.h"

#include <cmath>

namespace {
// A coarse grid would pay off only for thousands of labels; the scan over
// the placed boxes stops at the first overlap.
bool overlapsAny(const irr::core::rect<int>& box, const std::vector<irr::core::rect<int>>& placed) {
    for (const irr::core::rect<int>& other : placed)
        if (box.UpperLeftCorner.X < other.LowerRightCorner.X && other.UpperLeftCorner.X < box.LowerRightCorner.X &&
            box.UpperLeftCorner.Y < other.LowerRightCorner.Y && other.UpperLeftCorner.Y < box.LowerRightCorner.Y)
            return true;
    return false;
}
} // namespace

bool placeLabelBox(irr::core::vector2d<float> anchor, double direction, double symbolWidth, double symbolHeight,
                   int width, int height, const std::vector<irr::core::rect<int>>& placed,
                   irr::core::rect<int>& result, const irr::core::rect<int>& bounds) {
    const bool bounded = bounds.getWidth() > 0 && bounds.getHeight() > 0;
    auto inside = [&](const irr::core::rect<int>& box) {
        return box.UpperLeftCorner.X >= bounds.UpperLeftCorner.X && box.UpperLeftCorner.Y >= bounds.UpperLeftCorner.Y &&
               box.LowerRightCorner.X <= bounds.LowerRightCorner.X && box.LowerRightCorner.Y <= bounds.LowerRightCorner.Y;
    };
    // Moved the least distance into the bounds, where it fits them.
    auto movedInside = [&](irr::core::rect<int> box) {
        const int dx = box.UpperLeftCorner.X < bounds.UpperLeftCorner.X ? bounds.UpperLeftCorner.X - box.UpperLeftCorner.X
                       : box.LowerRightCorner.X > bounds.LowerRightCorner.X ? bounds.LowerRightCorner.X - box.LowerRightCorner.X
                                                                              : 0;
        const int dy = box.UpperLeftCorner.Y < bounds.UpperLeftCorner.Y ? bounds.UpperLeftCorner.Y - box.UpperLeftCorner.Y
                       : box.LowerRightCorner.Y > bounds.LowerRightCorner.Y ? bounds.LowerRightCorner.Y - box.LowerRightCorner.Y
                                                                              : 0;
        return box + irr::core::vector2d<int>(dx, dy);
    };
    // Unbounded: one pass as placed; bounded: inside first, then moved inside.
    for (int pass = bounded ? 0 : 2; pass < 3; ++pass) {
        for (double factor : {1.0, 1.5}) {
            for (int step = 0; step < 8; ++step) {
                double angle = (direction + 45.0 * step) * kRadiansPerDegree;
                // Half the symbol plus half the box, each measured along the direction
                // (upwards: the heights), so side positions clear the symbol too.
                double s = std::fabs(std::sin(angle)), c = std::fabs(std::cos(angle));
                double distance = (s * symbolWidth + c * symbolHeight) / 2 + (s * width + c * height) / 2;
                // 0° is up the map, clockwise.
                double cx = anchor.X + std::sin(angle) * distance * factor;
                double cy = anchor.Y - std::cos(angle) * distance * factor;
                int left = int(std::lround(cx - width / 2.0));
                int top = int(std::lround(cy - height / 2.0));
                irr::core::rect<int> box(left, top, left + width, top + height);
                if (pass == 0 && !inside(box)) continue;
                if (pass == 1) {
                    if (width > bounds.getWidth() || height > bounds.getHeight()) continue;
                    box = movedInside(box);
                }
                if (!overlapsAny(box, placed)) {
                    result = box;
                    return true;
                }
            }
        }
        // Bounded, nothing fits inside: the label is left out rather than cut.
        if (pass == 1) return false;
    }
    return false;
}
