// A pane (the fields' frame, a button) copied from its kept picture against the
// pane drawn directly from its image: the same pixels at the field sizes of
// the demo layout and odd ones, in two colours, with the border inside and
// outside, cut by a clip, over a frame that shows through the pane's
// translucent rim; a picture is made only for a size, colour or border not
// kept yet, and the longest unused goes when the pictures are full.
#include "InstrumentPixelTest.h"

#include "panels/ButtonTexture.h"
#include "support/OwnTargetFrame.h"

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
        // The drawer's alpha material takes the pane's alpha from its image
        // alone: a translucent tint looks as the opaque one, its picture too.
        {"translucentTint", rect<irr::s32>(10, 20, 93, 114), SColor(120, 200, 120, 40), false, nullptr, 2},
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

// A picture made in the middle of a run of gathered quads (the flight
// display's overlay batches its quads): the quads gathered before it still
// reach the frame, and the drawer's filtering is what the caller set, as when
// the pane is drawn directly.
TEST_F(FieldFramesTest, APictureMadeAmidGatheredQuadsKeepsThemAndTheDrawersFiltering) {
    const std::string image = context->getPath("media/onesegment.png");
    Drawer2D* drawer = context->getDrawer();
    ASSERT_NE(drawer, nullptr);
    ButtonTexture direct(driver, drawer, image, 0.4f, 0.1f);
    ButtonTexture kept(driver, drawer, image, 0.4f, 0.1f);
    kept.setPicturesKept(true);
    ASSERT_NE(kept.getTexture(), nullptr);
    const SColor background(255, 50, 70, 90), tint(255, 0, 0, 128);
    const irr::video::SMaterialLayer before = drawer->getQuadMaterial().TextureLayer[0];
    drawer->setFiltering(true, false, 0);
    auto draw = [&](ButtonTexture& pane) {
        renderFrame([&] {
            drawer->beginQuadBatch();
            drawer->draw(kept.getTexture(), irr::core::vector2d<irr::f32>(120.0f, 20.0f),
                         irr::core::dimension2d<irr::f32>(60.0f, 60.0f), 0.0f, irr::core::vector2d<irr::f32>(0.0f, 0.0f));
            pane.drawButton(rect<irr::s32>(10, 20, 93, 114), nullptr, &tint, false);
            drawer->draw(kept.getTexture(), irr::core::vector2d<irr::f32>(120.0f, 100.0f),
                         irr::core::dimension2d<irr::f32>(60.0f, 60.0f), 0.0f, irr::core::vector2d<irr::f32>(0.0f, 0.0f));
            drawer->endQuadBatch();
        }, background);
        return pixels;
    };
    const std::vector<SColor> drawn = draw(direct);
    const std::vector<SColor> copied = draw(kept);
    EXPECT_EQ(kept.getPictureBuilds(), 1);
    const irr::video::SMaterialLayer& after = drawer->getQuadMaterial().TextureLayer[0];
    EXPECT_TRUE(after.BilinearFilter);
    EXPECT_FALSE(after.TrilinearFilter);
    EXPECT_EQ(after.AnisotropicFilter, 0);
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != copied[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // Both quads show on the frame, the one gathered before the picture too.
    for (irr::s32 top : {20, 100})
        EXPECT_GT(countPixels(120, top, 180, top + 60, [&](SColor p) { return p != background; }), 60 * 60 / 4)
            << "the quad at " << top;
    drawer->setFiltering(before.BilinearFilter, before.TrilinearFilter, before.AnisotropicFilter);
}

// A pane drawn with a texture of the test's own bound, named as the frame's
// target, not named, or with the fixture's frame named instead: the texture receives the pane and what is drawn after it, as
// drawn directly, and the fixture's frame (bound before, then left) keeps its
// pixels. A picture is made only where the frame's target is the bound one.
TEST_F(FieldFramesTest, APictureLeavesTheBoundTargetAndTheFrameAsTheyWere) {
    const std::string image = context->getPath("media/onesegment.png");
    const irr::u32 side = 128;  // not the fixture frame's size
    irr::video::ITexture* own =
        driver->addRenderTargetTexture(irr::core::dimension2d<irr::u32>(side, side), "ownTarget", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(own, nullptr);
    const SColor frameColour(255, 10, 140, 30), ownColour(255, 50, 70, 90), marker(255, 250, 20, 200);
    const rect<irr::s32> pane(8, 10, 90, 70), after(100, 100, 120, 120);
    const SColor tint(255, 0, 0, 128);

    // The fixture's frame filled, then the own texture bound in the same scene.
    auto drawIntoOwn = [&](ButtonTexture& pane_, irr::video::ITexture* named) {
        return drawIntoOwnTarget(driver, target, frameColour, own, ownColour, named, [&] {
            pane_.drawButton(pane, nullptr, &tint, false);
            driver->draw2DRectangle(marker, after);
        });
    };
    struct Case {
        const char* name;
        irr::video::ITexture* named;
        int builds;
    };
    const Case cases[] = {{"notNamed", nullptr, 0}, {"namedAsTheFrames", own, 1}, {"anotherNamed", target, 0}};
    for (const Case& c : cases) {
        ButtonTexture direct(driver, context->getDrawer(), image, 0.4f, 0.1f);
        ButtonTexture kept(driver, context->getDrawer(), image, 0.4f, 0.1f);
        kept.setPicturesKept(true);
        const std::vector<SColor> expected = drawIntoOwn(direct, c.named);
        const std::vector<SColor> got = drawIntoOwn(kept, c.named);
        EXPECT_EQ(kept.getPictureBuilds(), c.builds) << c.name;
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        int differing = 0;
        for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << c.name;
        // Both really hold the pane and the marker drawn after it.
        EXPECT_EQ(got[static_cast<size_t>(110 * side + 110)], marker) << c.name;
        int covered = 0;
        for (irr::s32 y = pane.UpperLeftCorner.Y; y < pane.LowerRightCorner.Y; ++y)
            for (irr::s32 x = pane.UpperLeftCorner.X; x < pane.LowerRightCorner.X; ++x)
                covered += got[static_cast<size_t>(y) * side + static_cast<size_t>(x)] != ownColour ? 1 : 0;
        EXPECT_GT(covered, pane.getArea() / 2) << c.name;
        const std::vector<SColor> frame = readTexels(driver, target);
        int touched = 0;
        for (SColor p : frame) touched += p != frameColour ? 1 : 0;
        EXPECT_EQ(touched, 0) << c.name;
    }
    driver->removeTexture(own);
}
