#include "gui/widgets/BeautifulGUIImage.h"

#include "WidgetTestSupport.h"
#include "gui/draw/Drawer2DTestPeer.h"
#include "gui/widgets/AggregateGUIElement.h"

#include <gtest/gtest.h>

using namespace irr;

class ImageTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        wide = new FakeTexture(200, 100);
        tall = new FakeTexture(100, 200);
    }
    void TearDown() override {
        if (device) env->clear();  // images first: they do not hold their textures
        if (wide) wide->drop();
        if (tall) tall->drop();
        WidgetTest::TearDown();
    }
    BeautifulGUIImage* image(video::ITexture* texture, bool keepAspect, s32 id = -1) {
        return adopt(new BeautifulGUIImage(drawer, texture, env, 1.0f, keepAspect, id,
                                           video::SColor(255, 255, 255, 255), nullptr, nullptr, R(0, 0, 10, 10)));
    }
    // A column whose one slot is 300 wide and 50 high.
    AggregateGUIElement* slotFor(IAggregatableGUIElement* e) {
        return adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, false, {e}, {}, false, kStyleNeither,
                                             nullptr, nullptr, R(10, 10, 311, 61)));
    }

    FakeTexture* wide = nullptr;
    FakeTexture* tall = nullptr;
};

TEST_F(ImageTest, TakesItsTexturesAspectRatio) {
    BeautifulGUIImage* img = image(wide, true);
    EXPECT_FLOAT_EQ(img->getAspectRatio(), 2.0f);
    EXPECT_STREQ(img->getName(), "BeautifulGUIImage");
    EXPECT_FALSE(img->getActivableFlag());
    EXPECT_FLOAT_EQ(image(nullptr, true)->getAspectRatio(), 1.0f);
    FakeTexture empty(0, 0);
    EXPECT_FLOAT_EQ(image(&empty, true)->getAspectRatio(), 1.0f);  // no division by zero
}

TEST_F(ImageTest, KeepingTheAspectFitsThePictureIntoItsSlot) {
    BeautifulGUIImage* kept = image(wide, true);
    slotFor(kept);
    BeautifulGUIImage* stretched = image(wide, false);
    slotFor(stretched);
    frame();
    EXPECT_EQ(kept->getRelativePosition(), R(100, 0, 200, 50));  // 100 x 50, centred
    EXPECT_EQ(stretched->getRelativePosition(), R(0, 0, 300, 50));
}

TEST_F(ImageTest, ANewTextureRelaysTheContainerOutAtOnce) {
    BeautifulGUIImage* img = image(wide, true);
    slotFor(img);
    frame();
    img->setTexture(tall);
    EXPECT_FLOAT_EQ(img->getAspectRatio(), 0.5f);
    const core::rect<s32> r = img->getRelativePosition();  // no frame drawn in between
    EXPECT_EQ(r.getHeight(), 50);
    EXPECT_NEAR(r.getWidth(), 25, 1);
    EXPECT_NEAR(r.getCenter().X, 150, 1);
    img->setActive(true, false);
    EXPECT_FLOAT_EQ(img->getAspectRatio(), 0.5f);  // the active ratio follows too
}

TEST_F(ImageTest, WithoutTextureNothingIsDrawnNotEvenChildren) {
    BeautifulGUIImage* img = image(wide, false, kStyleItem);
    AggregateGUIElement* holder = slotFor(img);
    auto* child = adopt(new IAggregatableGUIElement(env, 1, 1, 1, 1, false, false, kStyleItem, nullptr, img,
                                                    R(0, 0, 5, 5)));
    child->setActive(true, false);
    img->setActive(true, false);
    frame();
    EXPECT_EQ(skin->callsFor(DrawCall::Rectangle, img).size(), 1u);  // highlight over the picture
    EXPECT_EQ(skin->callsFor(DrawCall::Rectangle, child).size(), 1u);
    img->setTexture(nullptr);
    frame();
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, img).empty());
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, child).empty());
    EXPECT_EQ(holder->getSubElementCount(), 1u);  // the slot stays
}

TEST_F(ImageTest, DrawingLeavesTheDrawerWhiteAndRepeating) {
    image(wide, false);
    drawer->setColor(video::SColor(255, 255, 0, 0));
    drawer->setTextureWrap(video::ETC_MIRROR, video::ETC_CLAMP);
    frame();
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(drawer->getColor(i), video::SColor(255, 255, 255, 255)) << i;
    const video::SMaterial& m = Drawer2DTestPeer::material(*drawer);
    EXPECT_EQ(m.TextureLayer[0].TextureWrapU, video::ETC_REPEAT);
    EXPECT_EQ(m.TextureLayer[0].TextureWrapV, video::ETC_REPEAT);
}

TEST_F(ImageTest, ASpacerTakesItsShareAndNothingElse) {
    auto* spacer = adopt(new EmptyGUIElement(env, 0.1f, 1.0f, 0.1f, 1.0f, false, false, -1, nullptr, nullptr,
                                             R(0, 0, 1, 1)));
    EXPECT_STREQ(spacer->getName(), "IAggregatableGUIElement");
    auto* a = adopt(new EmptyGUIElement(env, 0.45f, 1, 0.45f, 1, false, false, -1, nullptr, nullptr, R(0, 0, 1, 1)));
    auto* b = adopt(new EmptyGUIElement(env, 0.45f, 1, 0.45f, 1, false, false, -1, nullptr, nullptr, R(0, 0, 1, 1)));
    adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, false, {a, spacer, b}, {}, false, kStyleNeither,
                                  nullptr, nullptr, R(0, 0, 100, 501)));
    frame();
    EXPECT_EQ(spacer->getRelativePosition().UpperLeftCorner.Y, 225);
    EXPECT_EQ(spacer->getRelativePosition().LowerRightCorner.Y, 275);
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, spacer).empty());
}
