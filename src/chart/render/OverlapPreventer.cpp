#include "chart/render/OverlapPreventer.h"

#include <cmath>

OverlapRecord::OverlapRecord(const irr::core::rect<double>& rect, void* owner, int id, double weight)
    : weight(weight), rect(rect), owner(owner), id(id), size{rect.getWidth(), rect.getHeight()} {}

irr::core::vector2d<double> calculateForce(irr::core::vector2d<double> direction, irr::core::vector2d<double> offset,
                                           double width, double height) {
    double fx = direction.X * width / 2.0 - offset.X;
    double fy = direction.Y * height / 2.0 - offset.Y;
    if (std::fabs(fx) < std::fabs(fy)) return {fx, 0.0};
    return {0.0, fy};
}

namespace {

bool inside(const irr::core::rect<double>& r, double x, double y) {
    return x >= r.UpperLeftCorner.X && x <= r.LowerRightCorner.X && y >= r.UpperLeftCorner.Y &&
           y <= r.LowerRightCorner.Y;
}

// Pushes the pair apart; true when anything moved.
bool separate(OverlapRecord& a, OverlapRecord& b) {
    const irr::core::rect<double>& r = b.rect;
    // Most pairs lie apart: then no corner of B can be inside A.
    if (r.UpperLeftCorner.X > a.rect.LowerRightCorner.X || r.LowerRightCorner.X < a.rect.UpperLeftCorner.X ||
        r.UpperLeftCorner.Y > a.rect.LowerRightCorner.Y || r.LowerRightCorner.Y < a.rect.UpperLeftCorner.Y)
        return false;
    const irr::core::vector2d<double> ac = a.rect.getCenter(), bc = b.rect.getCenter();
    const irr::core::vector2d<double> direction(bc.X > ac.X ? 1.0 : -1.0, bc.Y > ac.Y ? 1.0 : -1.0);
    const double corners[4][2] = {{r.UpperLeftCorner.X, r.UpperLeftCorner.Y},
                                  {r.LowerRightCorner.X, r.UpperLeftCorner.Y},
                                  {r.UpperLeftCorner.X, r.LowerRightCorner.Y},
                                  {r.LowerRightCorner.X, r.LowerRightCorner.Y}};
    irr::core::vector2d<double> sum(0.0, 0.0);
    int count = 0;
    for (const auto& corner : corners) {
        if (!inside(a.rect, corner[0], corner[1])) continue;
        sum += calculateForce(direction, {corner[0] - ac.X, corner[1] - ac.Y}, a.size[0], a.size[1]);
        ++count;
    }
    if (sum.X == 0.0 && sum.Y == 0.0) return false;
    sum /= 2.0 * count;
    a.rect -= sum / a.weight;
    b.rect += sum / b.weight;
    return true;
}

} // namespace

int OverlapPreventer::overlapSolver(int maxPasses) {
    if (maxPasses <= 0 || records.empty()) return 0;
    int passes = 0;
    bool moved = true;
    while (moved && passes < maxPasses) {
        moved = false;
        for (auto a = records.begin(); a != records.end(); ++a)
            for (auto b = records.begin(); b != records.end(); ++b)
                if (a != b) moved |= separate(*a, *b);
        ++passes;
    }
    return passes;
}

irr::core::rect<double> toRectf64(const irr::core::rect<int>& rect) {
    return {double(rect.UpperLeftCorner.X), double(rect.UpperLeftCorner.Y), double(rect.LowerRightCorner.X),
            double(rect.LowerRightCorner.Y)};
}

irr::core::rect<int> toRects32(const irr::core::rect<double>& rect) {
    // std::lround rounds half away from zero.
    return {int(std::lround(rect.UpperLeftCorner.X)), int(std::lround(rect.UpperLeftCorner.Y)),
            int(std::lround(rect.LowerRightCorner.X)), int(std::lround(rect.LowerRightCorner.Y))};
}
