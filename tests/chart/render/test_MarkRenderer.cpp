// The mark renderer on the null driver: the "marks" option gating drawing,
// labels and taps; the inside test without margin; the hit square and the
// strict panel bounds; the label by zoom band; the sketch's size and place.
#include "RendererTestSupport.h"

#include "chart/elements/MarkElement.h"
#include "chart/render/MarkRenderer.h"
#include "chart/render/SymbolRules.h"

#include <gtest/gtest.h>

namespace {

using rendertest::RendererTest;

class MarkRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        useMap({{"marks", "1"}});
        renderer = std::make_unique<MarkRenderer>(look());
        renderer->setCanvas(&canvas);
        mark.name = "Lake Side";
        mark.position = {11.1, 47.1};
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }

    MarkElement mark;
    std::unique_ptr<MarkRenderer> renderer;
    char staticData[3] = {4, 0, 0};
};

TEST_F(MarkRendererTest, MarksOptionGatesPreTestDrawingLabelsAndTaps) {
    irr::core::vector2d<int> at = screen(mark.position);
    EXPECT_TRUE(renderer->isPotentiallyRenderable(1, pass, staticData));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &mark, 1, at));
    renderer->render2D(&mark, pass, 1, true);
    EXPECT_EQ(canvas.quadTextures(), std::vector<std::string>{"selected.png"});

    useMap({{"marks", "0"}});
    canvas.clear();
    EXPECT_FALSE(renderer->isPotentiallyRenderable(1, pass, staticData));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &mark, 1, at));
    renderer->render2D(&mark, pass, 2, true);
    renderer->render2D(&mark, pass, 3, false);
    EXPECT_TRUE(canvas.draws.empty());
    EXPECT_TRUE(labelTexts().empty());
    EXPECT_FALSE(renderer->isPotentiallyRenderable3D(1, nullptr, staticData));
}

TEST_F(MarkRendererTest, DrawsOnlyInsideTheAreaWithoutMarginEdgesIncluded) {
    const MapFrame& f = pass.frame;
    struct Case { double lon, lat; bool drawn; };
    const double tiny = 1e-6;
    for (const Case& c : {Case{f.west, f.north, true}, Case{f.east, f.south, true}, Case{f.west - tiny, 47.0, false},
                          Case{11.0, f.south - tiny, false}}) {
        labels.clear();
        labelled.clear();
        mark.position = {c.lon, c.lat};
        pass.currentDegAreaOverScreenArea = 0.1;
        renderer->render2D(&mark, pass, 7, false);
        EXPECT_EQ(labelTexts().size(), c.drawn ? 1u : 0u) << c.lon << " " << c.lat;
    }
}

TEST_F(MarkRendererTest, HitSquareEdgesAndStrictPanelBounds) {
    irr::core::vector2d<int> at = screen(mark.position);
    int half = pass.getElementSize() / 2;
    struct Case { int dx, dy; bool hit; };
    for (const Case& c : {Case{half, half, true}, Case{-half, -half, true}, Case{half + 1, 0, false},
                          Case{0, -half - 1, false}}) {
        EXPECT_EQ(renderer->isMouseOver2D(pass, &mark, 1, at + irr::core::vector2d<int>(c.dx, c.dy)), c.hit)
            << c.dx << "," << c.dy;
    }
    // A mark on the panel's upper-left corner: the corner pixel itself never hits.
    const MapFrame& f = pass.frame;
    mark.position = {f.west, f.north};
    ASSERT_EQ(screen(mark.position), irr::core::vector2d<int>(0, 0));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &mark, 1, {0, 0}));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &mark, 1, {0, 1}));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &mark, 1, {1, 1}));
    mark.position = {f.east, f.south};
    irr::core::vector2d<int> corner(pass.getPanelWidth(), pass.getPanelHeight());
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &mark, 1, corner));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &mark, 1, corner - irr::core::vector2d<int>(1, 1)));
}

TEST_F(MarkRendererTest, LabelByZoomBandAndOncePerRedraw) {
    mark.name = "Gravel pit north of the lake";  // 28 bytes, last blank in reach at 14
    struct Case { double zoom; std::wstring text; };
    for (const Case& c : {Case{0.1, L"Gravel pit north of the lake"}, Case{0.2099, L"Gravel pit north of the lake"},
                          Case{0.21, L"Gravel pit"}, Case{0.2999, L"Gravel pit"}, Case{0.3, L""}, Case{5.0, L""}}) {
        labels.clear();
        labelled.clear();
        pass.currentDegAreaOverScreenArea = c.zoom;
        renderer->render2D(&mark, pass, 1, false);
        std::vector<std::wstring> texts = labelTexts();
        if (c.text.empty()) {
            EXPECT_TRUE(texts.empty()) << c.zoom;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.zoom;
        EXPECT_EQ(texts[0], c.text) << c.zoom;
        const RGDContent& label = labels.getItems()[0];
        EXPECT_EQ(label.textColor, irr::video::SColor(MarkRenderer::kLabelColor));
        EXPECT_EQ(label.boxColor, irr::video::SColor(MarkRenderer::kLabelBoxColor));
        EXPECT_TRUE(label.drawBox);
        EXPECT_DOUBLE_EQ(label.direction, 0.0);
        EXPECT_DOUBLE_EQ(label.symbolWidth, 0.75 * pass.getElementSize());
    }
    // Drawn again in the same redraw (a second tile) or highlighted: no second label.
    labels.clear();
    labelled.clear();
    pass.currentDegAreaOverScreenArea = 0.1;
    renderer->render2D(&mark, pass, 1, false);
    renderer->render2D(&mark, pass, 1, false);
    renderer->render2D(&mark, pass, 2, true);
    EXPECT_EQ(labelTexts().size(), 1u);
}

TEST_F(MarkRendererTest, NoLabelWithDescriptionsOff) {
    useMap({{"marks", "1"}, {"descriptions", "0"}});
    pass.currentDegAreaOverScreenArea = 0.1;
    renderer->render2D(&mark, pass, 1, false);
    EXPECT_TRUE(labelTexts().empty());
}

TEST_F(MarkRendererTest, HighlightRingUnderTheFlagCentredOnTheMark) {
    renderer->render2D(&mark, pass, 1, true);
    ASSERT_EQ(canvas.draws.size(), 1u);
    const rendertest::Draw& ring = canvas.draws[0];
    int side = int(pass.getElementSize() * 1.5);
    EXPECT_EQ(ring.size, irr::core::dimension2d<int>(side, side));
    EXPECT_EQ(ring.position, screen(mark.position));
    EXPECT_EQ(ring.pivot, irr::core::vector2d<float>(0.5f, 0.5f));
    EXPECT_TRUE(labelTexts().empty());
}

TEST_F(MarkRendererTest, SketchSizeLimitAndCentring) {
    // The null device's screen is 1280 x 720: the limit is 72.
    struct Case { irr::core::rect<int> rect; irr::core::vector2d<int> corner; int side; };
    for (const Case& c : {Case{{100, 100, 300, 150}, {175, 100}, 50}, Case{{0, 0, 400, 400}, {164, 164}, 72},
                          Case{{11, 20, 20, 31}, {11, 21}, 9}}) {
        canvas.clear();
        renderer->renderSketch(&mark, c.rect);
        ASSERT_EQ(canvas.draws.size(), 1u);
        EXPECT_EQ(canvas.draws[0].texture, "flag.png");
        EXPECT_EQ(canvas.draws[0].position, c.corner);
        EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(c.side, c.side));
        EXPECT_EQ(canvas.draws[0].pivot, irr::core::vector2d<float>(0.0f, 0.0f));
    }
    // On a 1280 x 800 screen the limit is 80.
    EXPECT_EQ(squareSketchRect({0, 0, 200, 50}, 80), irr::core::rect<int>(75, 0, 125, 50));
    EXPECT_EQ(squareSketchRect({0, 0, 400, 400}, 80).getWidth(), 80);
}

TEST(CutLabelName, CutsAtTheLastBlankInReachAndNeverInsideACharacter) {
    struct Case { std::string name, cut; };
    for (const Case& c : {Case{"Fifteen bytes..", "Fifteen bytes.."},    // 15 bytes: whole
                          Case{"Abcd efghijklmnopq", "Abcd"},               // only blank at 4
                          Case{"Abcdefghijklmnopqr", "Abcde"},              // no blank
                          Case{"Abcdefghijklmnop qrs", "Abcde"},            // blank at 16: out of reach
                          Case{"Ab cdefghij klmnopq", "Ab cdefghij"},       // last blank at 11
                          Case{"Abcd\xc3\xa9" "fghijklmnop", "Abcd"},       // an é at bytes 4-5
                          Case{"Abc\xe2\x82\xac" "fghijklmnop", "Abc"}}) {  // a € at bytes 3-5
        EXPECT_EQ(cutLabelName(c.name), c.cut) << c.name;
    }
}

TEST_F(MarkRendererTest, PrioritiesAndDefaultTexts) {
    EXPECT_EQ(renderer->getPriority(&mark), 600);
    EXPECT_EQ(renderer->getSelectPriority(&mark), 102010);
    std::wstring title, subtitle = L"x";
    renderer->getTitles(title, subtitle, &mark, nullptr);
    EXPECT_EQ(title, L"Lake Side");
    EXPECT_TRUE(subtitle.empty());
}

} // namespace
