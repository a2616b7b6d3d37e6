// Which texels of a picture are visible and where they lie, on small pictures
// whose answer is plain: clear, full, a ring (visible edge, clear middle), a
// bar off-centre in a picture wider than high (so swapped axes show), and
// alphas on either side of the threshold.
#include "gui/draw/VisibleTexels.h"

#include "support/EngineFixtures.h"

#include <IImage.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace irr;

namespace {

// Runs on the null device: pictures are filled and read back through the image interface alone, so
// nothing has to be rendered.
class VisibleTexelsTest : public NullDeviceTest {
protected:
    // A w x h picture, each texel's alpha alpha(x, y) (colour white).
    video::IImage* image(u32 w, u32 h, const std::function<u32(u32, u32)>& alpha) {
        // The caller owns the returned image and must drop it. The format has eight bits of alpha,
        // so the callers' values, at most 255, are stored exactly.
        video::IImage* out = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(w, h));
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x) out->setPixel(x, y, video::SColor(alpha(x, y), 255, 255, 255));
        return out;
    }
};

// Half-open like the expected bounds: x0 and y0 are inside, x1 and y1 outside. The same four
// numbers can therefore describe both a shape and its bounds.
bool inBox(u32 x, u32 y, u32 x0, u32 y0, u32 x1, u32 y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

} // namespace

TEST_F(VisibleTexelsTest, MaskAndBoundsHoldExactlyTheTexelsThatReachTheThreshold) {
    // `alpha` paints the picture and `visible` states the expected mask separately, so the
    // threshold is checked against a plain answer for each texel.
    struct Case {
        std::string name;
        u32 w, h;
        std::function<u32(u32, u32)> alpha;
        u32 minAlpha;
        std::function<bool(u32, u32)> visible;
        core::rect<s32> bounds;
    };
    auto ring = [](u32 x, u32 y) { return inBox(x, y, 1, 1, 7, 7) && !inBox(x, y, 3, 3, 5, 5); };
    // Covers columns 5 to 7 of rows 1 and 2; with the axes swapped the bounds would come out as 1,
    // 5, 3, 8 instead of 5, 1, 8, 3.
    auto bar = [](u32 x, u32 y) { return inBox(x, y, 5, 1, 8, 3); };
    // In the case split inside column 3, texel (3, 4) has alpha 3 * 32 + 4 = 100 and is the first
    // visible one there. The bounds still start at row 0, because column 4 already has 128 in that
    // row.
    const Case cases[] = {
        {"clear", 6, 4, [](u32, u32) { return 0u; }, 1, [](u32, u32) { return false; }, {0, 0, 0, 0}},
        {"full", 6, 4, [](u32, u32) { return 255u; }, 1, [](u32, u32) { return true; }, {0, 0, 6, 4}},
        {"ring", 8, 8, [&](u32 x, u32 y) { return ring(x, y) ? 200u : 0u; }, 1, ring, {1, 1, 7, 7}},
        {"bar", 10, 4, [&](u32 x, u32 y) { return bar(x, y) ? 255u : 0u; }, 1, bar, {5, 1, 8, 3}},
        {"one texel in a corner", 5, 3, [](u32 x, u32 y) { return x == 4 && y == 2 ? 1u : 0u; }, 1,
         [](u32 x, u32 y) { return x == 4 && y == 2; }, {4, 2, 5, 3}},
        // Alpha x * 32 + y: the threshold 100 falls inside column 3 (96..99
        // below, 100 and up at it).
        {"threshold inside a column", 6, 8, [](u32 x, u32 y) { return x * 32 + y; }, 100,
         [](u32 x, u32 y) { return x * 32 + y >= 100; }, {3, 0, 6, 8}},
        {"threshold just above every alpha", 4, 4, [](u32, u32) { return 254u; }, 255,
         [](u32, u32) { return false; }, {0, 0, 0, 0}},
        {"threshold at the only opaque texel", 4, 4, [](u32 x, u32 y) { return x == 1 && y == 2 ? 255u : 254u; },
         255, [](u32 x, u32 y) { return x == 1 && y == 2; }, {1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        video::IImage* picture = image(c.w, c.h, c.alpha);
        const VisibleTexels texels(*picture, c.minAlpha);
        // Dropped before the checks, so they rely only on what the constructor took from the
        // picture, and a failed assertion below cannot leak it.
        picture->drop();
        EXPECT_EQ(texels.size, core::dimension2d<u32>(c.w, c.h));
        EXPECT_EQ(texels.bounds, c.bounds);
        // Fatal on mismatch, since the loop below indexes the mask by the picture's size.
        ASSERT_EQ(texels.mask.size(), size_t(c.w) * c.h);
        // The mask is row by row: in the picture 10 wide, texel (5, 1) is entry 1 * 10 + 5 = 15.
        for (u32 y = 0; y < c.h; ++y)
            for (u32 x = 0; x < c.w; ++x)
                EXPECT_EQ(texels.mask[y * c.w + x], c.visible(x, y)) << "texel " << x << ", " << y;
    }
}

TEST_F(VisibleTexelsTest, AnyAlphaIsVisibleByDefaultAndFractionsAreOfThePicturesSize) {
    video::IImage* faint = image(8, 4, [](u32 x, u32 y) { return inBox(x, y, 2, 1, 6, 4) ? 1u : 0u; });
    const VisibleTexels texels(*faint);
    faint->drop();
    EXPECT_EQ(texels.bounds, core::rect<s32>(2, 1, 6, 4));
    // X is divided by the width and Y by the height: 2/8, 1/4, 6/8 and 4/4.
    EXPECT_EQ(texels.fractions(), core::rect<f32>(0.25f, 0.25f, 0.75f, 1.0f));

    // With no visible texel the bounds are empty, and the fractions must be all zero too.
    video::IImage* clear = image(8, 4, [](u32, u32) { return 0u; });
    EXPECT_EQ(VisibleTexels(*clear).fractions(), core::rect<f32>(0.0f, 0.0f, 0.0f, 0.0f));
    clear->drop();
}

TEST(VisibleTexelsBounds, OfTheSetCellsOfAGrid) {
    struct Case {
        std::string name;
        s32 columns, rows;
        std::vector<bool> cells;
        core::rect<s32> bounds;
    };
    // Cells run row by row, so in three columns entry 5 is column 2, row 1. In the last case
    // entries 1 and 11 of four columns are (1, 0) and (3, 2), and the bounds must span both.
    const Case cases[] = {
        {"no cells", 0, 0, {}, {0, 0, 0, 0}},
        {"none set", 3, 2, {false, false, false, false, false, false}, {0, 0, 0, 0}},
        {"last cell", 3, 2, {false, false, false, false, false, true}, {2, 1, 3, 2}},
        {"first cell", 3, 2, {true, false, false, false, false, false}, {0, 0, 1, 1}},
        {"two apart", 4, 3, {false, true, false, false, false, false, false, false, false, false, false, true},
         {1, 0, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleTexels::boundsOf(c.cells, c.columns, c.rows), c.bounds);
    }
}
