// What a recorder learns of the texts drawn while it is on, against the pixels
// the font really drew: the screen tour judges panel texts by these boxes.
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextDrawRecorder.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace irr;

namespace {

// White, so that litBox can judge a pixel by its red channel alone.
const video::SColor kWhite(255, 255, 255, 255);

class TextDrawRecorderTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        // A skipped or failed base SetUp leaves no device to build on; fonts then stays null and
        // TearDown still works.
        if (IsSkipped() || HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        fonts = new FontManagerHolder(device);
        font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        // A fatal failure in SetUp keeps the test body from running, so the tests use font without
        // checking it again.
        ASSERT_NE(font, nullptr);
        font->setDefaultMaterialType(fonts->manager->getSDFFMaterialType());
    }
    void TearDown() override {
        // Only the holder is deleted, ahead of the device it was made with; font is borrowed from
        // its manager.
        delete fonts;
        GLDeviceTest::TearDown();
    }

    // The lit pixels' box, lower-right exclusive.
    core::rect<s32> litBox() const {
        // Starts inside out, so the first lit pixel sets all four sides: one at (5, 7) gives 5, 7,
        // 6, 8. With nothing lit the box comes back inside out.
        core::rect<s32> box(1 << 20, 1 << 20, -1, -1);
        for (int y = 0; y < static_cast<int>(kHeight); ++y)
            for (int x = 0; x < static_cast<int>(kWidth); ++x)
                if (pixel(x, y).getRed() > 128) {
                    box.UpperLeftCorner.X = std::min(box.UpperLeftCorner.X, x);
                    box.UpperLeftCorner.Y = std::min(box.UpperLeftCorner.Y, y);
                    box.LowerRightCorner.X = std::max(box.LowerRightCorner.X, x + 1);
                    box.LowerRightCorner.Y = std::max(box.LowerRightCorner.Y, y + 1);
                }
        return box;
    }

    FontManagerHolder* fonts = nullptr;
    FlexibleFont* font = nullptr;
};

// Compares corners only, and touching edges count as inside, so a box lies within itself.
bool within(const core::rect<s32>& inner, const core::rect<s32>& outer) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

}  // namespace

TEST_F(TextDrawRecorderTest, TheRecordedBoxesHoldWhatTheFontDrewAndItsCut) {
    struct Case {
        const char* what;
        core::rect<s32> target;
        bool centred;
        bool clipped;  // cut on the right at x = 150
    } cases[] = {
        {"at the target's corner", core::rect<s32>(20, 30, 300, 200), false, false},
        {"centred in the target", core::rect<s32>(20, 30, 300, 200), true, false},
        {"centred and cut by its clip", core::rect<s32>(20, 30, 300, 200), true, true},
        {"centred in a target narrower than the text", core::rect<s32>(140, 30, 170, 200), true, false},
    };
    // A text centred in the 20 to 300 target has its middle at x = 160, right of this clip's edge,
    // so the clip is bound to cut it.
    const core::rect<s32> clip(0, 0, 150, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawnText> texts;
        renderFrame([&] {
            // The recorder ends with the lambda, while the list it fills by pointer lives on
            // outside for the checks.
            TextDrawRecorder recording(&texts);
            font->draw(L"AB", c.target, kWhite, c.centred, c.centred, c.clipped ? &clip : nullptr);
        });
        ASSERT_EQ(texts.size(), 1u);
        const DrawnText& t = texts[0];
        EXPECT_EQ(t.text, L"AB");
        EXPECT_EQ(t.color, kWhite);
        const core::dimension2d<u32> size = font->getDimension(L"AB");
        // The placed box keeps the full measured width even when the text is cut; only the visible
        // box shrinks.
        EXPECT_EQ(t.placed.getWidth(), static_cast<s32>(size.Width));
        EXPECT_EQ(t.lineHeight, static_cast<s32>(size.Height));
        // Every lit pixel lies in the visible part (a pixel's slack: the centring rounds, and a
        // glyph's soft edge may start before its pen), and the part is no wider than what shows.
        const core::rect<s32> lit = litBox();
        // One pixel wider on all four sides than the recorded visible part.
        const core::rect<s32> slack(t.visible.UpperLeftCorner.X - 1, t.visible.UpperLeftCorner.Y - 1,
                                    t.visible.LowerRightCorner.X + 1, t.visible.LowerRightCorner.Y + 1);
        EXPECT_TRUE(within(lit, slack)) << "lit " << lit.UpperLeftCorner.X << "-" << lit.LowerRightCorner.X
                                            << ", visible " << t.visible.UpperLeftCorner.X << "-"
                                            << t.visible.LowerRightCorner.X;
        EXPECT_TRUE(within(t.visible, t.placed));
        const bool cut = t.visible.getWidth() < t.placed.getWidth();
        // Two things may cut: the clip, or a target narrower than the text. The last case has no
        // clip, so its 30 px target alone must do it.
        EXPECT_EQ(cut, c.clipped || c.target.getWidth() < static_cast<s32>(size.Width));
        // The other direction of the check: a visible box that ignored the cut would still hold
        // every lit pixel, but would reach more than 2 px past the last lit column.
        if (cut) EXPECT_LE(t.visible.LowerRightCorner.X, lit.LowerRightCorner.X + 2);
    }
}

TEST_F(TextDrawRecorderTest, RecordsOnlyWhileOnAndOnlyWhatReachesTheScreen) {
    std::vector<DrawnText> outer, inner;
    video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<u32>(64, 64), "recorder target");
    ASSERT_NE(target, nullptr);
    renderFrame([&] {
        font->draw(L"A", core::rect<s32>(0, 0, 100, 100), kWhite);  // no recorder yet
        TextDrawRecorder recording(&outer);
        {
            // While it lives, the nested recorder takes the texts in place of the outer one, so B
            // and C must be missing from outer.
            TextDrawRecorder nested(&inner);
            font->draw(L"B", core::rect<s32>(0, 0, 100, 100), kWhite);
            TextDrawRecorder none(nullptr);  // leaves the nested one on
            font->draw(L"C", core::rect<s32>(0, 0, 100, 100), kWhite);
        }
        // Into a texture: not on the screen as drawn.
        driver->setRenderTarget(target, true, true);
        font->draw(L"D", core::rect<s32>(0, 0, 64, 64), kWhite);
        // Back to the screen with both clear flags off, so what the frame already holds is not
        // wiped.
        driver->setRenderTarget(nullptr, false, false);
        // Drawn after the nested recorder is gone; its arrival in outer shows that the end of a
        // nested recorder puts the earlier one back, and that the trip through the texture did not
        // switch recording off.
        font->draw(L"E", core::rect<s32>(0, 0, 100, 100), kWhite);
    });
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0].text, L"B");
    EXPECT_EQ(inner[1].text, L"C");
    // One entry rules out both A, drawn before any recorder was on, and D, drawn into the texture.
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].text, L"E");
    // The active recorder is shared state, so one left behind here would go on recording in later
    // tests.
    EXPECT_FALSE(TextDrawRecorder::active());
    // Done after the frame, when the texture is no longer the render target.
    driver->removeTexture(target);
}
