// The contrast measure of label texts and the box colour that makes a text stand out.
#include "gui/draw/Contrast.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using irr::video::SColor;

TEST(LabelContrast, RatioAsTheWebGuidelinesMeasureIt) {
    const struct {
        irr::u32 a, b;
        double ratio;
    } cases[] = {
        {0xffffffff, 0xff000000, 21.0},  // the extremes, either way round
        {0xff000000, 0xffffffff, 21.0},
        {0xff808080, 0xff808080, 1.0},
        {0xffffffff, 0xff767676, 4.54},  // the lightest grey that still passes under white
        {0xffffffff, 0xff777777, 4.48},
        {0xffff0000, 0xffffffff, 4.0},
        {0x00ffffff, 0xff000000, 21.0},  // alpha plays no part
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrastRatio(SColor(c.a), SColor(c.b)), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
}

TEST(LabelContrast, BoxMovesJustFarEnoughForTheText) {
    const struct {
        irr::u32 text, box;
        bool lighter;  // the box found is lighter than the one asked for
    } cases[] = {
        {0xffffd1ea, 0xffc8c8c8, false},  // pale text: a darker box
        {0xffffffff, 0xffffffff, false},
        {0xff000000, 0xff303030, true},   // dark text: a lighter box
        {0xff0012b4, 0xff101060, true},
        {0xffc900d0, 0xffc8c8c8, true},   // no box dark enough for it (4.39 on black): a lighter one
        {0xffc900d0, 0x80202020, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.text << " on " << c.box);
        const SColor text(c.text), asked(c.box);
        const SColor box = contrastingBox(text, asked, 4.5);
        EXPECT_GE(contrastRatio(text, box), 4.5);
        EXPECT_EQ(box.getAlpha(), asked.getAlpha());
        EXPECT_EQ(relativeLuminance(box) > relativeLuminance(asked), c.lighter);
        // As near the asked colour as it can be: one step of a channel back fails.
        const int step = c.lighter ? -2 : 2;
        const auto back = [&](irr::u32 v) { return irr::u32(std::clamp(int(v) + step, 0, 255)); };
        const SColor nearer(box.getAlpha(), back(box.getRed()), back(box.getGreen()), back(box.getBlue()));
        if (nearer != box) EXPECT_LT(contrastRatio(text, nearer), 4.5) << std::hex << box.color;
    }
    // A box that already stands out stays as asked.
    for (irr::u32 box : {0xff3f3f3fu, 0xff000000u, 0xff404040u})
        EXPECT_EQ(contrastingBox(SColor(0xffffffff), SColor(box), 4.5).color, box);
}

} // namespace
