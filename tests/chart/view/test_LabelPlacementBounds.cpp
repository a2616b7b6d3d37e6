// The labels of symbols near the map's edges: a label that would stand past
// an edge (an airport's name left of a symbol at the left edge was cut there)
// takes another place around its symbol, or is moved inside the map; it is
// never drawn cut, and it still keeps clear of the labels placed before.
#include "chart/view/Map2DLabels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rect = irr::core::rect<int>;

bool inside(const Rect& box, const Rect& bounds) {
    return box.UpperLeftCorner.X >= bounds.UpperLeftCorner.X && box.UpperLeftCorner.Y >= bounds.UpperLeftCorner.Y &&
           box.LowerRightCorner.X <= bounds.LowerRightCorner.X && box.LowerRightCorner.Y <= bounds.LowerRightCorner.Y;
}

TEST(LabelPlacementBounds, ALabelBesideASymbolAtAnEdgeStandsWholeInsideTheMap) {
    const Rect map(0, 0, 640, 400);
    const int symbol = 16, width = 120, height = 20;
    const struct {
        const char* what;
        float x, y;
        double direction;  // the preferred side: 270 left of the symbol
        std::vector<Rect> placed;
        bool clearOfSymbol;  // room inside the map around the symbol
    } cases[] = {
        {"left edge, label preferred on the left", 8, 200, 270, {}, true},
        {"right edge, label preferred on the right", 632, 200, 90, {}, true},
        {"top edge, label preferred above", 320, 4, 0, {}, true},
        {"bottom left corner", 4, 396, 225, {}, true},
        {"symbol half off the left edge", -6, 200, 270, {}, false},
        {"left edge, the places inside taken but one", 8, 200, 270,
         {Rect(0, 150, 640, 190), Rect(0, 210, 640, 260)}, true},
    };
    for (const auto& c : cases) {
        Rect box;
        ASSERT_TRUE(placeLabelBox({c.x, c.y}, c.direction, symbol, symbol, width, height, c.placed, box, map))
            << c.what;
        EXPECT_TRUE(inside(box, map)) << c.what << ": cut at " << box.UpperLeftCorner.X << "," << box.UpperLeftCorner.Y;
        for (const Rect& other : c.placed) EXPECT_FALSE(box.isRectCollided(other)) << c.what;
        const Rect own(int(c.x) - symbol / 2, int(c.y) - symbol / 2, int(c.x) + symbol / 2, int(c.y) + symbol / 2);
        if (c.clearOfSymbol) EXPECT_FALSE(box.isRectCollided(own)) << c.what << ": over its own symbol";
    }
    // Room inside on the preferred side: the place is the one an unbounded map gives.
    Rect bounded, free;
    ASSERT_TRUE(placeLabelBox({320, 200}, 270, symbol, symbol, width, height, {}, bounded, map));
    ASSERT_TRUE(placeLabelBox({320, 200}, 270, symbol, symbol, width, height, {}, free));
    EXPECT_EQ(bounded, free);
    // Wider than the map: left out rather than cut.
    Rect wide;
    EXPECT_FALSE(placeLabelBox({320, 200}, 270, symbol, symbol, 700, height, {}, wide, map));
}

} // namespace
