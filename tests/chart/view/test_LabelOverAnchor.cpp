// The name over a dragged flight-plan target: centred above it where there is
// room, pushed back inside the map at its edges, below the target at the top.
#include "chart/view/MapLabel.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    int anchorX, anchorY;
    unsigned width, height;
    int left, top;
};

TEST(LabelOverAnchor, StaysWholeInsideTheMap) {
    const irr::core::dimension2d<irr::u32> view(640, 400);
    const int gap = 20, margin = 4;
    const Case cases[] = {
        {"room all round: centred above", 320, 200, 100, 20, 270, 160},
        {"near the left edge: starts at the margin", 10, 200, 100, 20, 4, 160},
        {"near the right edge: ends at the margin", 635, 200, 100, 20, 536, 160},
        {"near the top: below the target", 320, 30, 100, 20, 270, 50},
        {"near the bottom corner: above, inside", 639, 399, 100, 20, 536, 359},
        {"wider than the map: its start visible", 320, 200, 900, 20, 4, 160},
        {"anchor outside the map: still inside", -50, -50, 100, 20, 4, 4},
    };
    for (const Case& c : cases) {
        const irr::core::vector2d<int> at =
            placeLabelOverAnchor({c.anchorX, c.anchorY}, {c.width, c.height}, view, gap, margin);
        EXPECT_EQ(at.X, c.left) << c.what;
        EXPECT_EQ(at.Y, c.top) << c.what;
    }
}

} // namespace
