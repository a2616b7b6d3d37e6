// Element layout and placement with the fixture font, whose widths are exact:
// word wrapping, boxes, heading and style scales and colours, figures without a
// picture, the link button and its margin, and divide rows and columns.
#include "DocsTestSupport.h"
#include "support/DebugOutputOn.h"

#include "gui/docs/DivideElement.h"
#include "gui/docs/FigureElement.h"
#include "gui/docs/HeadElement.h"
#include "gui/docs/LinkElement.h"
#include "gui/docs/StyleElement.h"
#include "gui/docs/TextElement.h"

#include <cmath>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

class ElementsTest : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        if (HasFatalFailure()) return;
        document = std::make_unique<Document>(device, "", 0, "./");
    }
    void TearDown() override {
        document.reset();
        DocsTest::TearDown();
    }
    // A spy that the test keeps a pointer to while an element owns it.
    std::unique_ptr<IDocElement> spy(Rect extent, SpyElement** out) {
        auto s = std::make_unique<SpyElement>(extent);
        *out = s.get();
        return s;
    }

    std::unique_ptr<Document> document;
};

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::wstring wrapped;
    Rect box;
};

// Line heights: 50, then 39 per further line.
const WrapCase kWrapCases[] = {
    {"BreaksAtEverySpace", "AB AB AB", 60, L"AB\nAB\nAB", Rect(0, 0, 47, 128)},
    // "AB AB" (104) fits, "AB AB " (114) does not: the break is the space after the second word.
    {"TrailingSpaceCounts", "AB AB AB", 105, L"AB AB\nAB", Rect(0, 0, 104, 89)},
    {"AllFits", "AB AB AB", 200, L"AB AB AB", Rect(0, 0, 161, 50)},
    {"WordWiderThanTheLine", "AAAAAAAA", 100, L"AAAAAAAA", Rect(0, 0, 100, 50)},
    {"LongWordAfterAShortOne", "A AAAAAAAA", 100, L"A\nAAAAAAAA", Rect(0, 0, 100, 89)},
    {"TabIsABreak", "AB\tAB", 60, L"AB\nAB", Rect(0, 0, 47, 89)},
    // A line feed of the text starts a line: the short line before it stays whole.
    {"OwnLineFeedStartsALine", "A B\nAAAAA", 100, L"A B\nAAAAA", Rect(0, 0, 100, 89)},
    {"Empty", "", 100, L"", Rect(0, 0, 0, 50)},
    {"InvalidUTF8", "A\xff" "B", 100, L"A?B", Rect(0, 0, 57, 50)},
    {"MultiByteCharacter", "A\xc3\xa4", 100, L"A\u00e4", Rect(0, 0, 35, 50)},
};

class WrapTest : public ElementsTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, BreaksAtTheLastSpaceBeforeTheLineGetsTooWide) {
    TextElement text(document.get(), GetParam().text);
    const Style style = fontStyle();
    EXPECT_EQ(text.calcRelativeViewPort(&style, GetParam().width), GetParam().box);
    EXPECT_EQ(text.getWrappedText(), GetParam().wrapped);
    EXPECT_EQ(font->getDefaultScale(), core::vector2d<f32>(1.0f, 1.0f));  // put back
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, testing::ValuesIn(kWrapCases),
                         [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(ElementsTest, TextBoxesCentredFramedAndScaled) {
    TextElement text(document.get(), "AB");
    Style style = fontStyle();
    style.centered = true;
    EXPECT_EQ(text.calcRelativeViewPort(&style, 300), Rect(127, 0, 173, 50));
    style.drawFrame = true;  // 6 wider and higher
    EXPECT_EQ(text.calcRelativeViewPort(&style, 300), Rect(124, 0, 176, 56));
    style.centered = false;
    EXPECT_EQ(text.calcRelativeViewPort(&style, 300), Rect(0, 0, 53, 56));
    style.drawFrame = false;
    style.scale = 2.0f;
    EXPECT_EQ(text.calcRelativeViewPort(&style, 300), Rect(0, 0, 94, 100));
    // A narrow centred box keeps to the width.
    style.scale = 1.0f;
    style.centered = true;
    EXPECT_EQ(text.calcRelativeViewPort(&style, 31), Rect(0, 0, 30, 50));
}

TEST_F(ElementsTest, TextWithoutAFontTakesNoHeight) {
    TextElement text(document.get(), "AB AB");
    const Style style(nullptr);
    EXPECT_EQ(text.calcRelativeViewPort(&style, 120), Rect(0, 0, 120, 0));
    EXPECT_EQ(text.getWrappedText(), L"AB AB");
}

TEST_F(ElementsTest, HeadingCentresEnlargesAndPassesTheColour) {
    SpyElement* inner = nullptr;
    HeadElement head(document.get(), spy(Rect(5, 0, 40, 30), &inner));
    Style style = fontStyle(2.0f);
    style.textColor = video::SColor(255, 9, 8, 7);
    EXPECT_EQ(head.calcRelativeViewPort(&style, 300), Rect(5, 0, 40, 30));
    ASSERT_EQ(inner->styles.size(), 1u);
    EXPECT_FLOAT_EQ(inner->styles[0].scale, 2.6f);
    EXPECT_TRUE(inner->styles[0].centered);
    EXPECT_EQ(inner->styles[0].textColor, style.textColor);
    EXPECT_EQ(inner->widths[0], 300);
    // A real heading text: "A" at 1.3 is 33 wide and 65 high, centred.
    HeadElement text(document.get(), std::make_unique<TextElement>(document.get(), "A"));
    const Style plain = fontStyle();
    EXPECT_EQ(text.calcRelativeViewPort(&plain, 300), Rect(134, 0, 166, 65));
}

struct StyleCase {
    const char* name;
    int outerSize, innerSize;
    bool innerCentred;
    float scale;
};

const StyleCase kStyleCases[] = {
    {"SizeZeroKeeps", 0, 0, false, 1.0f},
    {"SizeMinusOne", 0, -1, false, 1.0f / 1.1f},
    {"NestedMultiply", 1, 1, true, 1.21f},
    {"NestedCancel", 2, -2, false, 1.0f},
    {"Large", 0, 10, true, static_cast<float>(std::pow(1.1, 10))},
};

class StyleScaleTest : public ElementsTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(StyleScaleTest, InnermostDecidesColourAndCentringScalesMultiply) {
    SpyElement* inner = nullptr;
    const StyleCase& c = GetParam();
    auto innerStyle = std::make_unique<StyleElement>(document.get(), spy(Rect(0, 0, 10, 10), &inner), c.innerSize, 40,
                                                     50, 60, c.innerCentred);
    StyleElement outer(document.get(), std::move(innerStyle), c.outerSize, 10, 20, 30, !c.innerCentred);
    Style style = fontStyle();
    style.backgroundColor = video::SColor(1, 2, 3, 4);
    style.drawBackground = true;
    EXPECT_EQ(outer.calcRelativeViewPort(&style, 250), Rect(0, 0, 10, 10));
    ASSERT_EQ(inner->styles.size(), 1u);
    const Style& seen = inner->styles[0];
    EXPECT_NEAR(seen.scale, c.scale, 1e-5);
    EXPECT_EQ(seen.textColor, video::SColor(255, 40, 50, 60));
    EXPECT_EQ(seen.centered, c.innerCentred);
    EXPECT_EQ(seen.font, font);
    EXPECT_EQ(seen.backgroundColor, style.backgroundColor);
    EXPECT_TRUE(seen.drawBackground);
    EXPECT_EQ(inner->widths[0], 250);
}

INSTANTIATE_TEST_SUITE_P(Cases, StyleScaleTest, testing::ValuesIn(kStyleCases),
                         [](const testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST_F(ElementsTest, StyleColourKeepsTheLowEightBitsOpaque) {
    StyleElement style(document.get(), std::make_unique<SpyElement>(Rect()), 0, 300, -1, 256, false);
    EXPECT_EQ(style.getColor(), video::SColor(255, 44, 255, 0));
}

TEST_F(ElementsTest, HeadingInsideAStyleTakesItsColourAndEnlarges) {
    SpyElement* inner = nullptr;
    auto head = std::make_unique<HeadElement>(document.get(), spy(Rect(), &inner));
    StyleElement style(document.get(), std::move(head), 1, 255, 0, 0, false);
    const Style base = fontStyle();
    style.calcRelativeViewPort(&base, 100);
    EXPECT_NEAR(inner->styles[0].scale, 1.1f * 1.3f, 1e-5);
    EXPECT_EQ(inner->styles[0].textColor, video::SColor(255, 255, 0, 0));
    EXPECT_TRUE(inner->styles[0].centered);
}

TEST_F(ElementsTest, AFigureWithoutAPictureTakesNoHeight) {
    pages.write("inside/ok.txt", "not a picture");
    Document doc(device, "", 0, "./");
    for (const char* name : {"missing.png", "../ok.txt", "/etc/hostname"}) {
        FigureElement figure(&doc, name, 0.1f, 0.25f);
        EXPECT_EQ(figure.getTexture(), nullptr) << name;
        const Style style = fontStyle();
        EXPECT_EQ(figure.calcRelativeViewPort(&style, 500), Rect(0, 0, 500, 0));
        EXPECT_EQ(figure.getImageRect(), Rect(50, 0, 50, 0));
        testing::internal::CaptureStdout();
        figure.print(2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "--Figure: ./" + std::string(name) + " hspace:0.100000 vspace:0.250000\n");
    }
}

TEST_F(ElementsTest, AFigureOfAReadablePictureGetsATextureWithoutMipMaps) {
    // The engine writes a picture that its own loaders then read.
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(8, 4));
    image->fill(video::SColor(255, 10, 20, 30));
    ASSERT_TRUE(driver->writeImageToFile(image, pages.path("pic.png").c_str()));
    image->drop();
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
    Document doc(device, "", 0, folder().c_str());
    doc.gotoFile("none.hti", folder().c_str(), true);  // only sets the folder
    const u32 textures = driver->getTextureCount();
    DebugOutputOn diagnostics;
    {
        FigureElement figure(&doc, "pic.png", 0.0f, 0.0f);
        ASSERT_NE(figure.getTexture(), nullptr);
        EXPECT_EQ(driver->getTextureCount(), textures + 1);  // one texture: the first loader's
        EXPECT_EQ(std::string(figure.getTexture()->getName().getPath().c_str()),
                  std::to_string(textures) + "no_tex_cache.png");
        EXPECT_TRUE(driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS));  // put back
        testing::internal::CaptureStdout();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "removeTexture\n");
    EXPECT_EQ(driver->getTextureCount(), textures);
}

class LinkTest : public ElementsTest {
protected:
    // Margin: 720 (screen height) x 0.0125 = 9.
    void SetUp() override {
        ElementsTest::SetUp();
        if (HasFatalFailure()) return;
        link = std::make_unique<LinkElement>(document.get(), "b.hti", spy(Rect(10, 0, 57, 50), &inner));
        const Style style = fontStyle();
        button = link->calcRelativeViewPort(&style, 300);
    }
    void draw(int k, core::position2di cursor) { link->render(kPlacement, kClip, k, cursor); }

    const Rect kPlacement{100, 200, 400, 500};
    const Rect kClip{0, 0, 1280, 720};
    std::unique_ptr<LinkElement> link;
    SpyElement* inner = nullptr;
    Rect button;
};

TEST_F(LinkTest, ButtonIsTheInnerExtentWithTheMarginAroundAndTwiceBelow) {
    EXPECT_EQ(link->getMargin(), 9);
    EXPECT_EQ(inner->widths[0], 282);
    EXPECT_EQ(button, Rect(1, 0, 66, 68));
    EXPECT_TRUE(inner->styles[0].centered);
    EXPECT_EQ(inner->styles[0].textColor, device->getGUIEnvironment()->getSkin()->getColor(gui::EGDC_BUTTON_TEXT));
}

TEST_F(LinkTest, InnerElementSitsAMarginLowerAndMovesWhenPressed) {
    draw(0, core::position2di(0, 0));
    draw(1, core::position2di(0, 0));            // pressed elsewhere
    draw(1, core::position2di(101, 200));        // upper left corner of the button
    draw(2, core::position2di(166, 268));        // lower right corner
    draw(0, core::position2di(130, 230));        // hovering only
    ASSERT_EQ(inner->draws.size(), 5u);
    EXPECT_EQ(inner->draws[0].placement, Rect(100, 209, 400, 500));
    EXPECT_EQ(inner->draws[1].placement, Rect(100, 209, 400, 500));
    EXPECT_EQ(inner->draws[2].placement, Rect(101, 210, 401, 501));
    EXPECT_EQ(inner->draws[3].placement, Rect(101, 210, 401, 501));
    EXPECT_EQ(inner->draws[4].placement, Rect(100, 209, 400, 500));
    EXPECT_FALSE(document->hasPendingTarget());
}

TEST_F(LinkTest, AReleaseOverTheButtonRecordsTheTargetAndDrawsNoInnerElement) {
    draw(3, core::position2di(300, 300));  // released elsewhere
    EXPECT_FALSE(document->hasPendingTarget());
    EXPECT_EQ(inner->draws.size(), 1u);
    draw(3, core::position2di(120, 220));
    EXPECT_TRUE(document->hasPendingTarget());
    EXPECT_EQ(document->getPendingTarget(), "b.hti");
    EXPECT_EQ(inner->draws.size(), 1u);
}

TEST_F(ElementsTest, RowsStackTheirMembers) {
    SpyElement *a = nullptr, *b = nullptr;
    std::vector<std::unique_ptr<IDocElement>> members;
    members.push_back(spy(Rect(0, 0, 40, 20), &a));
    members.push_back(spy(Rect(0, 5, 40, 35), &b));
    DivideElement rows(document.get(), std::move(members), true);
    const Style style = fontStyle();
    EXPECT_EQ(rows.calcRelativeViewPort(&style, 300), Rect(0, 0, 300, 50));
    EXPECT_EQ(a->widths[0], 300);
    EXPECT_EQ(b->widths[0], 300);
    const Rect clip(0, 0, 1280, 720);
    rows.render(Rect(10, 100, 310, 400), clip, 2, core::position2di(7, 8));
    ASSERT_EQ(a->draws.size(), 1u);
    EXPECT_EQ(a->draws[0].placement, Rect(10, 100, 310, 120));
    EXPECT_EQ(b->draws[0].placement, Rect(10, 120, 310, 150));
    EXPECT_EQ(b->draws[0].clip, clip);
    EXPECT_EQ(b->draws[0].clickState, 2);
    EXPECT_EQ(b->draws[0].cursor, core::position2di(7, 8));
    // Outside the clip nothing is drawn.
    rows.render(Rect(10, 800, 310, 1100), clip, 0, core::position2di());
    EXPECT_EQ(a->draws.size(), 1u);
}

TEST_F(ElementsTest, ColumnsShareTheWidthAndTakeTheTallestHeight) {
    SpyElement *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::unique_ptr<IDocElement>> members;
    members.push_back(spy(Rect(0, 0, 30, 20), &a));
    members.push_back(spy(Rect(0, 0, 30, 45), &b));
    members.push_back(spy(Rect(0, 0, 30, 10), &c));
    DivideElement columns(document.get(), std::move(members), false);
    const Style style = fontStyle();
    EXPECT_EQ(columns.calcRelativeViewPort(&style, 100), Rect(0, 0, 100, 45));
    EXPECT_EQ(a->widths[0], 33);
    EXPECT_EQ(c->widths[0], 33);
    columns.render(Rect(0, 10, 100, 300), Rect(0, 0, 1280, 720), 0, core::position2di());
    EXPECT_EQ(a->draws[0].placement, Rect(0, 10, 33, 55));
    EXPECT_EQ(b->draws[0].placement, Rect(33, 10, 66, 55));
    EXPECT_EQ(c->draws[0].placement, Rect(66, 10, 99, 55));
    // The visible height: a placement shorter than the box cuts the columns.
    columns.render(Rect(0, 10, 100, 30), Rect(0, 0, 1280, 720), 0, core::position2di());
    EXPECT_EQ(b->draws[1].placement, Rect(33, 10, 66, 30));
}

TEST_F(ElementsTest, ADivideWithoutMembersIsEmpty) {
    DivideElement empty(document.get(), {}, false);
    const Style style = fontStyle();
    EXPECT_EQ(empty.calcRelativeViewPort(&style, 80), Rect(0, 0, 80, 0));
    empty.render(Rect(0, 0, 80, 80), Rect(0, 0, 80, 80), 0, core::position2di());
    EXPECT_EQ(empty.toHTML(), "");
}

}  // namespace
