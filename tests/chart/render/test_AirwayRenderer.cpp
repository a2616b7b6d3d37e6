// The airway renderer on the null driver: the visibility rule over both
// options and both usage flags in the pre-test, the drawing and the hit test,
// the zoom edge, the family colour, once per pass with the highlighted draw
// never blocked and its glow under it, the line width, the hit through the
// map's line test, the sketch's direction and the titles.
#include "GroundFeatures.h"
#include "RendererTestSupport.h"
#include "ShapeRecorder.h"

#include "chart/render/AirwayRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rendertest::airwaySegment;

class AirwayRendererTest : public rendertest::ShapeRendererTest<AirwayRenderer> {
protected:
    void SetUp() override {
        ShapeRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        reopen({{"airways", "1"}}, 5.0);
    }
    bool preTest(const AirwayElement& a) {
        char data[3];
        a.writeStaticData(data);
        return renderer->isPotentiallyRenderable(1, pass, data);
    }
    std::vector<rendertest::ShapeCall> drawn(AirwayElement& a, bool highlighted = false) {
        canvas.clear();
        renderer->OnPreRender2D();
        renderer->render2D(&a, pass, 7, highlighted);
        return canvas.draws;
    }
    bool hit(AirwayElement& a, irr::core::vector2d<int> point) {
        return renderer->isMouseOver2D(pass, &a, 7, point);
    }

    AirwayElement segment = airwaySegment({10.9, 47.0}, {11.1, 47.0}, "T161");
};

TEST_F(AirwayRendererTest, ShownForTheChosenNetworksOnlyInEveryRule) {
    struct Case {
        const char *airways, *lowIFR, *highIFR;
        bool low, high, shown;
    };
    const Case cases[] = {
        {"0", "1", "1", true, true, false},   {"1", "1", "0", true, false, true}, {"1", "0", "0", true, false, false},
        {"1", "1", "0", false, true, false},  {"1", "0", "1", false, true, true}, {"1", "0", "1", true, false, false},
        {"1", "1", "0", true, true, true},    {"1", "0", "1", true, true, true},  {"1", "0", "0", true, true, false},
        {"1", "1", "1", false, false, false},
    };
    for (const Case& c : cases) {
        reopen({{"airways", c.airways}, {"lowIFR", c.lowIFR}, {"highIFR", c.highIFR}}, 5.0);
        AirwayElement a = airwaySegment({10.9, 47.0}, {11.1, 47.0}, "V1", c.low, c.high);
        const std::string what = std::string("airways ") + c.airways + " low " + c.lowIFR + " high " + c.highIFR +
                                 " usage " + (c.low ? "L" : "") + (c.high ? "H" : "");
        EXPECT_EQ(preTest(a), c.shown) << what;
        EXPECT_EQ(!drawn(a).empty(), c.shown) << what;
        EXPECT_EQ(hit(a, screen({11.0, 47.0})), c.shown) << what;
    }
}

TEST_F(AirwayRendererTest, ShownUpToAZoomMeasureOf30) {
    pass.currentDegAreaOverScreenArea = 30.0;
    EXPECT_TRUE(preTest(segment));
    EXPECT_FALSE(drawn(segment).empty());
    EXPECT_TRUE(hit(segment, screen({11.0, 47.0})));
    pass.currentDegAreaOverScreenArea = std::nextafter(30.0, 31.0);
    EXPECT_FALSE(preTest(segment));
    EXPECT_TRUE(drawn(segment).empty());
    EXPECT_FALSE(hit(segment, screen({11.0, 47.0})));
}

TEST_F(AirwayRendererTest, ColourByTheFirstCharacterCaseSensitive) {
    const std::pair<const char*, irr::u32> cases[] = {{"T161", 0xff3c96e1},
                                                      {"Q40", 0xff3c96e1},
                                                      {"I21", 0xffcdaa78},
                                                      {"t161", 0xff606060},
                                                      {"q4", 0xff606060},
                                                      {"i2", 0xff606060},
                                                      {"UL607", 0xff606060},
                                                      {"", 0xff606060},
                                                      {"\xc3\x9c"
                                                       "1",
                                                       0xff606060}};
    for (const auto& [name, colour] : cases) {
        EXPECT_EQ(AirwayRenderer::colorOf(name).color, colour) << name;
        AirwayElement a = airwaySegment({10.9, 47.0}, {11.1, 47.0}, name);
        auto d = drawn(a);
        ASSERT_EQ(d.size(), 1u) << name;
        EXPECT_EQ(d[0].color.color, colour) << name;
    }
}

TEST_F(AirwayRendererTest, LineAlongTheProjectedSegmentWithArrowOnOneWayLegs) {
    // 0.00442715 of the null screen's 1280 pixels: 5.67, drawn 6 wide.
    ASSERT_EQ(renderer->lineWidth(), 6);
    auto d = drawn(segment);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind, "mapLine");
    EXPECT_EQ(d[0].texture, "airway.png");
    EXPECT_EQ(d[0].width, 6.0f);
    EXPECT_FALSE(d[0].arrow);
    auto start = pass.calcScreenCoordinatesf32(10.9, 47.0),
         end = pass.calcScreenCoordinatesf32(11.1, 47.0);
    EXPECT_EQ(d[0].points[0], start);
    EXPECT_EQ(d[0].points[1], end);
    segment.singleDirection = true;
    d = drawn(segment);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].arrow) << "one-way: the map's arrow from start to end";
}

TEST_F(AirwayRendererTest, OncePerPassAndTheHighlightedDrawWithItsGlowNeverBlocked) {
    renderer->OnPreRender2D();
    canvas.clear();
    for (int leaf = 0; leaf < 3; ++leaf) renderer->render2D(&segment, pass, 9, false);
    EXPECT_EQ(canvas.draws.size(), 1u) << "in three leaves, drawn once";
    renderer->render2D(&segment, pass, 9, true);
    ASSERT_EQ(canvas.draws.size(), 3u);
    EXPECT_EQ(canvas.draws[1].texture, "glow.png") << "the glow first, under the line";
    EXPECT_EQ(canvas.draws[1].color.color, 0xffffffffu);
    EXPECT_EQ(canvas.draws[1].width, 24.0f) << "four line widths";
    EXPECT_FALSE(canvas.draws[1].arrow);
    EXPECT_EQ(canvas.draws[2].texture, "airway.png");
    renderer->render2D(&segment, pass, 10, false);
    EXPECT_EQ(canvas.draws.size(), 4u) << "another id is drawn";
    renderer->OnPreRender2D();
    renderer->render2D(&segment, pass, 9, false);
    EXPECT_EQ(canvas.draws.size(), 5u) << "the next pass draws it again";
}

TEST_F(AirwayRendererTest, HitWithinHalfTheElementSizeOfTheSegment) {
    const int reach = pass.getElementSize() / 2;
    auto middle = screen({11.0, 47.0});
    EXPECT_TRUE(hit(segment, middle + irr::core::vector2d<int>(0, reach)));
    EXPECT_FALSE(hit(segment, middle + irr::core::vector2d<int>(0, reach + 1)));
    auto beyondEnd = screen({11.1, 47.0}) + irr::core::vector2d<int>(reach + 1, 0);
    EXPECT_FALSE(hit(segment, beyondEnd)) << "measured to the segment, not the line";
    // Off the map panel, even on the line.
    AirwayElement wide = airwaySegment({9.0, 47.0}, {13.0, 47.0}, "A1");
    EXPECT_FALSE(hit(wide, {-1, screen({11.0, 47.0}).Y}));
    EXPECT_TRUE(hit(wide, {0, screen({11.0, 47.0}).Y}));
}

TEST_F(AirwayRendererTest, SketchShowsTheDirectionNorthUp) {
    // A 200 x 100 rectangle: L = 50 (half its height; the screen limit is 144).
    const irr::core::rect<int> rect(100, 100, 300, 200);
    AirwayElement east = airwaySegment({11.0, 0.0}, {11.5, 0.0}, "T1", true, false, true);
    canvas.clear();
    renderer->renderSketch(&east, rect);
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_EQ(canvas.draws[0].kind, "band");
    EXPECT_EQ(canvas.draws[0].texture, "airway.png");
    EXPECT_EQ(canvas.draws[0].points[0], irr::core::vector2d<float>(250, 150));
    EXPECT_EQ(canvas.draws[0].points[1], irr::core::vector2d<float>(150, 150));
    EXPECT_EQ(canvas.draws[0].width, 5.0f);
    EXPECT_EQ(canvas.draws[0].color.color, 0xff3c96e1u);
    EXPECT_EQ(canvas.draws[1].texture, "onedir.png");
    EXPECT_NEAR(canvas.draws[1].rotation, 0.0f, 1e-3) << "due east: unrotated";
    EXPECT_EQ(canvas.draws[1].size, irr::core::dimension2d<int>(50, 50));
    EXPECT_EQ(canvas.draws[1].position, irr::core::vector2d<int>(200, 150));
    EXPECT_EQ(canvas.tint.color, 0xffffffffu) << "tint back to white";

    AirwayElement north = airwaySegment({11.0, 47.0}, {11.0, 47.5}, "V1", true, false, true);
    canvas.clear();
    renderer->renderSketch(&north, rect);
    ASSERT_EQ(canvas.draws.size(), 2u);
    EXPECT_EQ(canvas.draws[0].points[0], irr::core::vector2d<float>(200, 100));
    EXPECT_EQ(canvas.draws[0].points[1], irr::core::vector2d<float>(200, 200));
    EXPECT_NEAR(std::fmod(canvas.draws[1].rotation + 720.0f, 360.0f), 90.0f, 1e-3) << "due north: turned by 90 degrees";

    north.singleDirection = false;
    canvas.clear();
    renderer->renderSketch(&north, rect);
    EXPECT_EQ(canvas.draws.size(), 1u) << "no arrow on a two-way segment";
}

TEST_F(AirwayRendererTest, TitlesPrioritiesAndNothingIn3D) {
    std::wstring title, subtitle;
    AirwayElement named = airwaySegment({10.9, 47.0}, {11.1, 47.0}, "\xc3\x9cL607");
    renderer->getTitles(title, subtitle, &named, &fakes->units);
    EXPECT_EQ(title, L"\u00dcL607");
    EXPECT_EQ(subtitle, L"Airway");
    EXPECT_EQ(renderer->getPriority(&named), 400);
    EXPECT_EQ(renderer->getSelectPriority(&named), 102110);
    char data[3];
    named.writeStaticData(data);
    EXPECT_FALSE(renderer->isPotentiallyRenderable3D(1, nullptr, data));
    EXPECT_EQ(renderer->getSelectionListLabel(&named, &fakes->units), "\xc3\x9cL607");
}

} // namespace
