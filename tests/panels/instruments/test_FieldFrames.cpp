// A pane (the fields' frame, a button) copied from its kept picture against the
// pane drawn directly from its image: the same pixels at the field sizes of
// the demo layout and odd ones, in two colours, with the border inside and
// outside, cut by a clip, over a frame that shows through the pane's
// translucent rim; a picture is made only for a size, colour or border not
// kept yet, and the longest unused goes when the pictures are full.
#include "InstrumentPixelTest.h"

#include "panels/ButtonTexture.h"

#include <string>

using irr::core::rect;
using irr::video::SColor;

class FieldFramesTest : public InstrumentPixelTest {};

TEST_F(FieldFramesTest, AKeptPaneIsCopiedAsDrawnDirectly) {
    const std::string image = context->getPath("media/onesegment.png");
    ButtonTexture direct(driver, context->getDrawer(), image, 0.4f, 0.1f);
    ButtonTexture kept(driver, context->getDrawer(), image, 0.4f, 0.1f);
    ASSERT_NE(kept.getTexture(), nullptr);
    kept.setPicturesKept(true);
    const SColor background(255, 50, 70, 90);
    const rect<irr::s32> clip(30, 40, 150, 100);
    struct Case {
        const char* name;
        rect<irr::s32> area;
        SColor tint;
        bool borderOutside;
        const rect<irr::s32>* clip;
        int builds;  // pictures made so far
    };
    const Case cases[] = {
        {"field", rect<irr::s32>(10, 20, 93, 114), SColor(255, 0, 0, 128), false, nullptr, 1},
        {"unchanged", rect<irr::s32>(10, 20, 93, 114), SColor(255, 0, 0, 128), false, nullptr, 1},
        {"colour", rect<irr::s32>(10, 20, 93, 114), SColor(255, 200, 120, 40), false, nullptr, 2},
        {"moved", rect<irr::s32>(40, 60, 123, 154), SColor(255, 200, 120, 40), false, nullptr, 2},
        {"clipped", rect<irr::s32>(40, 60, 123, 154), SColor(255, 200, 120, 40), false, &clip, 2},
        {"borderOutside", rect<irr::s32>(40, 60, 123, 154), SColor(255, 200, 120, 40), true, nullptr, 3},
        {"wideGlideField", rect<irr::s32>(3, 5, 320, 59), SColor(255, 200, 120, 40), false, nullptr, 4},
        {"oddSides", rect<irr::s32>(101, 33, 268, 128), SColor(255, 0, 0, 128), false, nullptr, 5},
    };
    for (const Case& c : cases) {
        auto draw = [&](ButtonTexture& pane) {
            renderFrame([&] { pane.drawButton(c.area, c.clip, &c.tint, c.borderOutside); }, background);
            return pixels;
        };
        const std::vector<SColor> drawn = draw(direct);
        const std::vector<SColor> copied = draw(kept);
        EXPECT_EQ(kept.getPictureBuilds(), c.builds) << c.name;
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != copied[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << c.name;
        // Not an empty frame that agrees with itself.
        rect<irr::s32> shown = c.area;
        if (c.clip) shown.clipAgainst(*c.clip);
        EXPECT_GT(countPixels(shown.UpperLeftCorner.X, shown.UpperLeftCorner.Y, shown.LowerRightCorner.X,
                              shown.LowerRightCorner.Y, [&](SColor p) { return p != background; }),
                  shown.getArea() / 2)
            << c.name;
    }
    EXPECT_EQ(direct.getPictureBuilds(), 0);

    // Full: the longest unused picture goes, the one just used stays.
    const int before = kept.getPictureBuilds();
    for (size_t i = 0; i < ButtonTexture::kMaxPictures; ++i)
        renderFrame([&] {
            const SColor tint(255, 0, 0, 128);
            kept.drawButton(rect<irr::s32>(10, 20, 93, 114), nullptr, &tint, false);  // in use all along
            kept.drawButton(rect<irr::s32>(0, 0, 40 + static_cast<irr::s32>(i), 30), nullptr, &tint, false);
        });
    EXPECT_EQ(kept.getPictureBuilds(), before + static_cast<int>(ButtonTexture::kMaxPictures));
    renderFrame([&] {
        const SColor tint(255, 0, 0, 128);
        kept.drawButton(rect<irr::s32>(10, 20, 93, 114), nullptr, &tint, false);
    });
    EXPECT_EQ(kept.getPictureBuilds(), before + static_cast<int>(ButtonTexture::kMaxPictures));
}
