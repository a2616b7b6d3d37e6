// The waypoint renderer on the null driver: the 2D rule over zoom boundaries,
// flags, the procedure target, user ids and the airway layers, the same answer
// from static data and from the element; the label gates; the ring; the
// style records per theme; the sketch; the texts and priorities.
#include "NavaidTestSupport.h"

#include "chart/elements/WaypointElement.h"
#include "chart/render/WaypointRenderer.h"
#include "navigation/ProcedureManager.h"

#include <gtest/gtest.h>

namespace {

using namespace rendertest;

class WaypointRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<WaypointRenderer>(look());
        renderer->setCanvas(&canvas);
        waypoint.ident = "ROKIL";
        waypoint.position = {11.1, 47.1};
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    void setBits(int bits) {
        waypoint.highAltUsage = bits & HIGH, waypoint.lowAltUsage = bits & LOW;
        waypoint.usedByAirways = bits & AIRWAYS, waypoint.pub = bits & PUB, waypoint.rp = bits & RP;
    }
    void draw(int id, bool highlighted = false) {
        labels.clear();
        labelled.clear();
        canvas.clear();
        renderer->render2D(&waypoint, pass, id, highlighted);
    }

    WaypointElement waypoint;
    std::unique_ptr<WaypointRenderer> renderer;
};

TEST_F(WaypointRendererTest, TwoDRuleFromStaticDataAndFromTheElementAgree) {
    struct Case { double zoom; int bits; int id; bool target, lowIFR, highIFR, pass; };
    const Case cases[] = {
        {15.0001, PUB | RP | AIRWAYS | LOW, 5, true, true, true, false},  // beyond the limit: nothing from the charts
        {15.0001, 0, -5, false, false, false, true},                      // the pilot's own waypoint always
        {15.0, 0, 5, true, false, false, true},                           // the target up to the limit
        {15.0, PUB, 5, false, true, true, false},
        {0.3, PUB, 5, false, false, false, true},                         // every public waypoint up to 0.3
        {0.3001, PUB, 5, false, true, true, false},
        {0.3, 0, 5, false, true, true, false},
        {0.3, AIRWAYS, 5, false, false, false, true},                     // zoomed in: any airway fix
        {0.9999, PUB | RP, 5, false, false, false, true},                 // reporting points below 1.0
        {0.9999, RP, 5, false, false, false, false},
        {1.0, PUB | RP, 5, false, false, false, false},
        {5.0, AIRWAYS | LOW, 5, false, true, false, true},                // the airway layers
        {5.0, AIRWAYS | LOW, 5, false, false, true, false},
        {5.0, AIRWAYS | HIGH, 5, false, true, false, false},
        {5.0, AIRWAYS | HIGH, 5, false, false, true, true},
        {5.0, LOW | HIGH, 5, false, true, true, false},                   // flags without the airway bit
        {5.0, 0, 5, true, false, false, true},
    };
    for (const Case& c : cases) {
        useMap({{"lowIFR", c.lowIFR ? "1" : "0"}, {"highIFR", c.highIFR ? "1" : "0"}});
        pass.currentDegAreaOverScreenArea = c.zoom;
        setTarget(5, c.target);
        char staticData[3] = {3, char(c.bits), 0};
        setBits(c.bits);
        std::string what = ::testing::PrintToString(c.zoom) + " bits " + std::to_string(c.bits) + " id " +
                           std::to_string(c.id) + (c.target ? " target" : "");
        EXPECT_EQ(renderer->isPotentiallyRenderable(c.id, pass, staticData), c.pass) << what;
        EXPECT_EQ(renderer->isMouseOver2D(pass, &waypoint, c.id, screen(waypoint.position)), c.pass) << what;
        EXPECT_EQ(renderer->shallDrawWaypoint(c.id, pass, c.id, c.bits & RP, c.bits & AIRWAYS,
                                              c.bits & LOW, c.bits & HIGH, c.bits & PUB),
                  c.pass)
            << what;
        draw(c.id, true);
        EXPECT_EQ(canvas.quadTextures().size(), c.pass ? 1u : 0u) << what << ": the ring";
    }
}

TEST_F(WaypointRendererTest, LabelGates) {
    struct Case { double zoom; int bits; bool target; std::string ident; bool label; };
    const Case cases[] = {
        {0.075, PUB, false, "ROKIL", true},            // every public waypoint up to 0.075
        {0.0751, PUB, false, "ROKIL", false},          // drawn, but unlabelled
        {0.5, PUB | RP, false, "ROKIL", true},         // reporting points
        {0.5, PUB | AIRWAYS | LOW, false, "ROKIL", true},
        {0.2, PUB, true, "ROKIL", true},               // the target
        {0.2, AIRWAYS | LOW, true, "ROKIL", false},    // not public: neither symbol nor label
        {0.05, PUB, false, "", false},                 // an empty identifier
        {6.0001, PUB | AIRWAYS | LOW, false, "ROKIL", false},  // the map's own text limit
    };
    for (const Case& c : cases) {
        pass.currentDegAreaOverScreenArea = c.zoom;
        setTarget(5, c.target);
        setBits(c.bits);
        waypoint.ident = c.ident;
        draw(5);
        EXPECT_EQ(labelTexts().size(), c.label ? 1u : 0u) << c.zoom << " bits " << c.bits;
        if (c.label) {
            EXPECT_EQ(labelTexts()[0], L"ROKIL");
        }
    }
}

TEST_F(WaypointRendererTest, LabelLookPerThemeOncePerRedrawAndNeverHighlighted) {
    pass.currentDegAreaOverScreenArea = 0.05;
    struct Case { IChartElementRenderer::Style2D style; int bits; irr::u32 color; float scale, textScale; bool box; };
    const Case cases[] = {
        {IChartElementRenderer::STYLE_DARK, PUB, 0xffffffff, 1.0f, 1.0f, true},
        {IChartElementRenderer::STYLE_DARK, PUB | RP, 0xff33f8ff, 1.0f, 1.0f, true},
        {IChartElementRenderer::STYLE_LIGHT, PUB, 0xff000102, 0.85f, 0.8f, false},
        {IChartElementRenderer::STYLE_LIGHT_2, PUB | RP, 0xff0012b4, 0.85f, 0.8f, false},
    };
    for (const Case& c : cases) {
        setStyle(c.style);
        setBits(c.bits);
        draw(5);
        ASSERT_EQ(labels.getItems().size(), 1u) << c.style;
        const RGDContent& label = labels.getItems()[0];
        EXPECT_EQ(label.textColor.color, c.color) << c.style;
        EXPECT_EQ(label.drawBox, c.box);
        if (c.box) {
            EXPECT_EQ(label.boxColor.color, 0xffc8c8c8u);
        }
        EXPECT_FLOAT_EQ(label.textScale, c.textScale);
        EXPECT_DOUBLE_EQ(label.symbolWidth, 0.75 * c.scale * pass.getElementSize());
        EXPECT_DOUBLE_EQ(label.symbolHeight, label.symbolWidth);
        EXPECT_DOUBLE_EQ(label.direction, 0.0);
        EXPECT_TRUE(canvas.draws.empty()) << "no ring on an ordinary draw";
    }
    renderer->render2D(&waypoint, pass, 5, false);  // a second tile of the same redraw
    renderer->render2D(&waypoint, pass, 6, true);   // the selection
    EXPECT_EQ(labelTexts().size(), 1u);
}

TEST_F(WaypointRendererTest, RingTwiceTheElementSizeAndNothingOutsideTheView) {
    pass.currentDegAreaOverScreenArea = 0.2;
    setBits(AIRWAYS | LOW);  // an unpublished airway fix: the ring only
    draw(5, true);
    ASSERT_EQ(canvas.draws.size(), 1u);
    EXPECT_EQ(canvas.draws[0].texture, "selected.png");
    int side = int(2 * pass.getElementSize());
    EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(side, side));
    EXPECT_EQ(canvas.draws[0].position, screen(waypoint.position));
    EXPECT_EQ(canvas.draws[0].pivot, irr::core::vector2d<float>(0.5f, 0.5f));
    EXPECT_EQ(pass.handleOneTimeRenderLock(5, false), false) << "the highlighted draw records nothing";

    const MapFrame& f = pass.frame;
    setBits(PUB);
    waypoint.position = {f.east + 1e-6, 47.0};
    draw(5, true);
    draw(-5, false);
    EXPECT_TRUE(canvas.draws.empty());
    EXPECT_TRUE(labelTexts().empty());
}

TEST_F(WaypointRendererTest, StyleRecordsPerTheme) {
    using S = IChartElementRenderer::Style2D;
    auto name = rendertest::textureName;
    const WaypointRenderer::Style& dark = renderer->style(S::STYLE_DARK);
    EXPECT_EQ(name(dark.waypointTexture), "waypoint.png");
    EXPECT_EQ(name(dark.reportingPointTexture), "reppoint.png");
    const WaypointRenderer::Style& light = renderer->style(S::STYLE_LIGHT);
    EXPECT_EQ(name(light.waypointTexture), "waypoint.png");
    EXPECT_EQ(name(light.reportingPointTexture), "icaoRP.png");
    const WaypointRenderer::Style& light2 = renderer->style(S::STYLE_LIGHT_2);
    EXPECT_EQ(light2.reportingPointTexture, light.reportingPointTexture);
    EXPECT_EQ(light2.iconScale, light.iconScale);
    EXPECT_EQ(light2.waypointLabelColor, light.waypointLabelColor);
    EXPECT_EQ(light2.labelBox, light.labelBox);
}

TEST_F(WaypointRendererTest, SketchSymbolOfTheKindAndTheme) {
    // The null device's screen is 1280 x 720: the limit is 72.
    struct Case { IChartElementRenderer::Style2D style; int bits; std::string texture; };
    for (const Case& c : {Case{IChartElementRenderer::STYLE_DARK, PUB, "waypoint.png"},
                          Case{IChartElementRenderer::STYLE_DARK, PUB | RP, "reppoint.png"},
                          Case{IChartElementRenderer::STYLE_LIGHT_2, RP, "icaoRP.png"}}) {
        setStyle(c.style);
        setBits(c.bits);
        canvas.clear();
        renderer->renderSketch(&waypoint, {0, 0, 400, 400});
        ASSERT_EQ(canvas.draws.size(), 1u);
        EXPECT_EQ(canvas.draws[0].texture, c.texture);
        EXPECT_EQ(canvas.draws[0].position, irr::core::vector2d<int>(164, 164));
        EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(72, 72));
    }
}

TEST_F(WaypointRendererTest, TextsAndPriorities) {
    setBits(PUB);
    EXPECT_EQ(renderer->getPriority(&waypoint), 800);
    EXPECT_EQ(renderer->getSelectPriority(&waypoint), 102310);
    setBits(AIRWAYS);
    EXPECT_EQ(renderer->getSelectPriority(&waypoint), 101910);
    for (const std::string& ident : {std::string("ROKIL"), std::string()}) {
        waypoint.ident = ident;
        EXPECT_EQ(renderer->getSelectionListLabel(&waypoint, nullptr), "WPT: " + ident);
        std::wstring title, subtitle;
        renderer->getTitles(title, subtitle, &waypoint, nullptr);
        EXPECT_EQ(title, std::wstring(ident.begin(), ident.end()));
        EXPECT_EQ(subtitle, L"Waypoint");
        EXPECT_TRUE(renderer->getSelectionListDetails(&waypoint, nullptr, true).empty());
    }
}

} // namespace
