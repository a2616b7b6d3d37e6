// The gradient buttons (the menu bar's rows) copied from their kept pictures
// against the same buttons drawn directly by a skin that makes no picture:
// the same pixels at the menu bar's sizes and odd ones, resting and pressed,
// in both row styles, moved and cut by a clip, over a frame that shows through
// the pane's translucent rim; a picture is made only for a size or look not
// kept yet, and only while the frame's named target is the one bound.
#include "SkinTestSupport.h"

#include "gui/draw/FrameTarget.h"
#include "support/OwnTargetFrame.h"

#include <IGUIButton.h>

#include <memory>
#include <vector>

using namespace irr;
using video::SColor;

class GradientPanePicturesTest : public GLDeviceTest {
protected:
    void TearDown() override {
        holder.reset();
        GLDeviceTest::TearDown();
    }

    // A button of the named style on the skin's environment.
    gui::IGUIButton* button(SkinHolder& skin, const char* style) {
        gui::IGUIButton* b = skin.env->addButton(core::rect<s32>(0, 0, 10, 10), nullptr, -1, L"");
        b->setID(skin.skin->getButtonStyle(style));
        return b;
    }
    static void drawPane(SkinHolder& skin, gui::IGUIButton* b, bool pressed, const core::rect<s32>& area,
                         const core::rect<s32>* clip) {
        if (pressed) {
            skin.skin->draw3DButtonPanePressed(b, area, clip);
        } else {
            skin.skin->draw3DButtonPaneStandard(b, area, clip);
        }
    }
    static int differing(const std::vector<SColor>& a, const std::vector<SColor>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    std::unique_ptr<SkinHolder> holder;
    const SColor background = SColor(255, 50, 70, 90);
};

TEST_F(GradientPanePicturesTest, AKeptGradientPaneIsCopiedAsDrawnDirectly) {
    holder.reset(new SkinHolder(device, repositoryMedia()));
    ASSERT_GE(holder->skin->getButtonStyle("menuRow"), 0);
    const core::rect<s32> clip(30, 40, 150, 100), screen(0, 0, 320, 240);
    struct Case {
        const char* name;
        const char* style;
        bool pressed;
        core::rect<s32> area;
        const core::rect<s32>* clip;
        int builds;  // pictures made so far
    };
    const Case cases[] = {
        {"row", "menuRow", false, core::rect<s32>(10, 20, 110, 70), nullptr, 1},
        {"unchanged", "menuRow", false, core::rect<s32>(10, 20, 110, 70), nullptr, 1},
        {"moved", "menuRow", false, core::rect<s32>(60, 100, 160, 150), nullptr, 1},
        // A button is drawn within its clipping rectangle, which clamps the image's edges.
        {"clipped", "menuRow", false, core::rect<s32>(60, 70, 160, 120), &clip, 2},
        {"withinTheScreen", "menuRow", false, core::rect<s32>(10, 20, 110, 70), &screen, 2},
        {"pressed", "menuRow", true, core::rect<s32>(10, 20, 110, 70), nullptr, 3},
        {"otherColours", "menuStdRow", false, core::rect<s32>(10, 20, 110, 70), nullptr, 4},
        {"wide", "menuStdRow", false, core::rect<s32>(3, 150, 317, 203), &screen, 5},
        {"oddSides", "menuRow", true, core::rect<s32>(101, 33, 268, 128), nullptr, 6},
    };
    for (const Case& c : cases) {
        // Drawn directly: a skin of its own, the frame's target not named.
        std::vector<SColor> drawn;
        {
            SkinHolder direct(device, repositoryMedia());
            gui::IGUIButton* b = button(direct, c.style);
            renderFrame(
                [&] {
                    setFrameTarget(nullptr);
                    drawPane(direct, b, c.pressed, c.area, c.clip);
                },
                background);
            EXPECT_EQ(direct.skin->getGradientPictureBuilds(), 0) << c.name;
            b->remove();
            drawn = pixels;
        }
        gui::IGUIButton* b = button(*holder, c.style);
        renderFrame([&] { drawPane(*holder, b, c.pressed, c.area, c.clip); }, background);
        b->remove();
        EXPECT_EQ(holder->skin->getGradientPictureBuilds(), c.builds) << c.name;
        EXPECT_EQ(differing(drawn, pixels), 0) << c.name;
        // Not an empty frame that agrees with itself.
        core::rect<s32> shown = c.area;
        if (c.clip) shown.clipAgainst(*c.clip);
        EXPECT_GT(countPixels(shown.UpperLeftCorner.X, shown.UpperLeftCorner.Y, shown.LowerRightCorner.X,
                              shown.LowerRightCorner.Y, [&](SColor p) { return p != background; }),
                  shown.getArea() / 2)
            << c.name;
    }
}

// A gradient pane drawn into a texture of the test's own, bound in the middle
// of a frame, not named as the frame's target or named: the texture receives
// the pane and what is drawn after it, as drawn directly, and the fixture's
// frame keeps its pixels; a picture is made only where the texture is named.
TEST_F(GradientPanePicturesTest, APictureIsMadeOnlyWhileTheFramesTargetIsBound) {
    const u32 side = 128;  // not the fixture frame's size
    video::ITexture* own = driver->addRenderTargetTexture(core::dimension2d<u32>(side, side), "ownTarget",
                                                          video::ECF_A8R8G8B8);
    ASSERT_NE(own, nullptr);
    const SColor frameColour(255, 10, 140, 30), marker(255, 250, 20, 200);
    const core::rect<s32> pane(8, 10, 90, 70), after(100, 100, 120, 120);
    auto drawIntoOwn = [&](SkinHolder& skin, video::ITexture* named) {
        gui::IGUIButton* b = button(skin, "menuRow");
        std::vector<SColor> texels = drawIntoOwnTarget(driver, target, frameColour, own, background, named, [&] {
            drawPane(skin, b, false, pane, nullptr);
            driver->draw2DRectangle(marker, after);
        });
        b->remove();
        return texels;
    };
    struct Case {
        const char* name;
        video::ITexture* named;
        int builds;
    };
    const Case cases[] = {{"notNamed", nullptr, 0}, {"namedAsTheFrames", own, 1}};
    for (const Case& c : cases) {
        std::vector<SColor> expected;
        {
            SkinHolder direct(device, repositoryMedia());
            expected = drawIntoOwn(direct, nullptr);
        }
        SkinHolder kept(device, repositoryMedia());
        const std::vector<SColor> got = drawIntoOwn(kept, c.named);
        EXPECT_EQ(kept.skin->getGradientPictureBuilds(), c.builds) << c.name;
        EXPECT_EQ(differing(expected, got), 0) << c.name;
        ASSERT_EQ(got.size(), static_cast<size_t>(side * side)) << c.name;
        EXPECT_EQ(got[static_cast<size_t>(110 * side + 110)], marker) << c.name;
        int covered = 0;
        for (s32 y = pane.UpperLeftCorner.Y; y < pane.LowerRightCorner.Y; ++y)
            for (s32 x = pane.UpperLeftCorner.X; x < pane.LowerRightCorner.X; ++x)
                covered += got[static_cast<size_t>(y) * side + static_cast<size_t>(x)] != background ? 1 : 0;
        EXPECT_GT(covered, pane.getArea() / 2) << c.name;
        int touched = 0;
        for (SColor p : readTexels(driver, target)) touched += p != frameColour ? 1 : 0;
        EXPECT_EQ(touched, 0) << c.name;
    }
    driver->removeTexture(own);
}
