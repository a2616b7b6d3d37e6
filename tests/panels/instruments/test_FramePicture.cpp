// A field's frame copied from its picture against the frame drawn directly
// from the pane image: the same pixels at the field sizes of the demo layout
// and odd ones, in two colours, over a frame that shows through the pane's
// translucent rim; the picture is made again only when the size or the colour
// changes.
#include "InstrumentPixelTest.h"

#include "panels/ButtonTexture.h"
#include "panels/instruments/FramePicture.h"
#include "panels/instruments/GaugeLayers.h"

#include <memory>

using irr::core::rect;
using irr::video::SColor;

class FramePictureTest : public InstrumentPixelTest {
protected:
    void TearDown() override {
        GaugeLayers::setShortcutsEnabled(true);
        InstrumentPixelTest::TearDown();
    }
};

TEST_F(FramePictureTest, AFieldsFrameIsCopiedAsDrawnDirectly) {
    ButtonTexture pane(driver, context->getDrawer(), context->getPath("media/onesegment.png"), 0.4f, 0.1f);
    ASSERT_NE(pane.getTexture(), nullptr);
    FramePicture picture(context->panelEnvironment());
    const SColor background(255, 50, 70, 90);
    struct Case {
        rect<irr::s32> area;
        SColor tint;
        int builds;  // pictures made so far
    };
    const Case cases[] = {
        {rect<irr::s32>(10, 20, 93, 114), SColor(255, 0, 0, 128), 1},    // a one-value field of the demo
        {rect<irr::s32>(10, 20, 93, 114), SColor(255, 0, 0, 128), 1},    // unchanged: no new picture
        {rect<irr::s32>(10, 20, 93, 114), SColor(255, 200, 120, 40), 2}, // another colour
        {rect<irr::s32>(40, 60, 123, 154), SColor(255, 200, 120, 40), 2}, // moved only
        {rect<irr::s32>(3, 5, 320, 59), SColor(255, 200, 120, 40), 3},  // the wide glide field
        {rect<irr::s32>(101, 33, 268, 128), SColor(255, 0, 0, 128), 4},  // odd sides
    };
    for (const Case& c : cases) {
        auto draw = [&](bool shortcuts) {
            GaugeLayers::setShortcutsEnabled(shortcuts);
            renderFrame([&] { picture.draw(&pane, c.area, c.tint); }, background);
            return pixels;
        };
        const std::vector<SColor> direct = draw(false);
        const std::vector<SColor> copied = draw(true);
        EXPECT_EQ(picture.getPictureBuilds(), c.builds) << c.area.UpperLeftCorner.X << " " << c.area.getWidth();
        int differing = 0;
        for (size_t i = 0; i < direct.size(); ++i) differing += direct[i] != copied[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << c.area.UpperLeftCorner.X << " " << c.area.getWidth();
        // Not an empty frame that agrees with itself: the pane shows, and nothing outside the field.
        EXPECT_GT(countPixels(c.area.UpperLeftCorner.X, c.area.UpperLeftCorner.Y, c.area.LowerRightCorner.X,
                              c.area.LowerRightCorner.Y, [&](SColor p) { return p != background; }),
                  c.area.getArea() / 2);
        EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, [&](SColor p) { return p != background; }),
                  countPixels(c.area.UpperLeftCorner.X, c.area.UpperLeftCorner.Y, c.area.LowerRightCorner.X,
                              c.area.LowerRightCorner.Y, [&](SColor p) { return p != background; }));
    }
}
