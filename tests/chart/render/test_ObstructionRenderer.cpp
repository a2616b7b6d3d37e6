// The obstacle renderer on the null driver: the colour ramp over clearance,
// the pre-test, drawing and hit rules at the clearance limit and the zoom
// edge, the "lowObstacles" and "terrainEnable" options, single and group
// symbols standing on the position, the highlight, the altitude-change
// answers from static data and from the element, the sketch and the texts.
#include "NavaidTestSupport.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/render/ObstructionRenderer.h"
#include "support/DebugOutputOn.h"
#include "util/UnitConverter.h"

#include <gtest/gtest.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ObstructionRenderer {

namespace {

using rendertest::RendererTest;
constexpr double kFoot = 0.3048;

class ObstructionRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<ObstructionRenderer>(look());
        renderer->setCanvas(&canvas);
        mast.position = {11.1, 47.1};
        mast.msl = 2000;
        mast.agl = 300;
        pass.currentDegAreaOverScreenArea = 5.0;
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    // The aircraft `feet` above the mast's top.
    void above(double feet) { setAltitude((mast.msl + feet) * kFoot); }
    bool preTest() {
        char data[3];
        mast.writeStaticData(data);
        return renderer->isPotentiallyRenderable(1, pass, data);
    }
    bool drawn(bool highlighted = false) {
        canvas.clear();
        canvas.tints.clear();
        renderer->render2D(&mast, pass, 3, highlighted);
        return !canvas.draws.empty();
    }
    bool hit(irr::core::vector2d<int> offset = {0, -1}) {
        return renderer->isMouseOver2D(pass, &mast, 3, screen(mast.position) + offset);
    }
    void reopen(const IniFile::Section& options, double zoom = 5.0) {
        useMap(options);
        pass.currentDegAreaOverScreenArea = zoom;
    }

    rendertest::TintLogCanvas canvas;
    std::unique_ptr<ObstructionRenderer> renderer;
    ObstructionElement mast;
};

TEST(ObstructionColour, RampFromRedThroughYellowToGreen) {
    struct Case {
        double feet;
        irr::u32 colour;
    };
    for (const Case& c :
         {Case{-500, 0xffff0000}, Case{0, 0xffff0000}, Case{300, 0xffff3e00}, Case{400, 0xffffbe00},
          Case{500, 0xffd5ff00}, Case{600, 0xff81ff00}, Case{1000, 0xff00ff00}, Case{5000, 0xff00ff00}}) {
        EXPECT_EQ(ObstructionRenderer::calcColor(c.feet * kFoot).color, c.colour) << c.feet;
    }
    // The turning points in metres.
    EXPECT_EQ(ObstructionRenderer::calcColor(76.5).color, 0xffff0000u);
    EXPECT_EQ(ObstructionRenderer::calcColor(137.5).color, 0xffffff00u);
    EXPECT_EQ(ObstructionRenderer::calcColor(229).color, 0xff00ff00u);
}

TEST_F(ObstructionRendererTest, ClearanceLimitAndZoomEdgeGateThePreTestDrawingAndTaps) {
    struct Case {
        double aboveFeet, zoom;
        const char* low;
        const char* terrain;
        bool shown;
    };
    for (const Case& c :
         {Case{1100, 15, "0", "1", true}, Case{1101, 5, "0", "1", false}, Case{-300, 5, "0", "1", true},
          Case{1100, 15.001, "0", "1", false}, Case{5000, 5, "1", "1", true}, Case{5000, 15.001, "1", "1", false},
          Case{0, 5, "0", "0", false}, Case{0, 5, "1", "0", false}}) {
        reopen({{"lowObstacles", c.low}, {"terrainEnable", c.terrain}}, c.zoom);
        above(c.aboveFeet);
        EXPECT_EQ(preTest(), c.shown) << c.aboveFeet << " " << c.zoom << c.low << c.terrain;
        EXPECT_EQ(drawn(), c.shown) << c.aboveFeet << " " << c.zoom << c.low << c.terrain;
        EXPECT_EQ(hit(), c.shown) << c.aboveFeet << " " << c.zoom << c.low << c.terrain;
    }
}

TEST_F(ObstructionRendererTest, PreTestRoundsTheDecodedTopToWholeFeet) {
    // A top of 2000 ft decodes to within one step (about 0.5 ft) of 2000 and
    // rounds back to 2000: 1100 ft above still passes, 1101 ft does not.
    setAltitude(3100 * kFoot);
    EXPECT_TRUE(preTest());
    setAltitude(3101 * kFoot);
    EXPECT_FALSE(preTest());
}

TEST_F(ObstructionRendererTest, SymbolStandsOnThePositionInTheClearanceColour) {
    above(400);
    ASSERT_TRUE(drawn());
    ASSERT_EQ(canvas.draws.size(), 1u);
    const rendertest::Draw& symbol = canvas.draws[0];
    int s = int(0.6 * pass.getElementSize());
    EXPECT_EQ(symbol.texture, "low_obstruction_white_border.png");
    EXPECT_EQ(symbol.position, screen(mast.position));
    EXPECT_EQ(symbol.size, irr::core::dimension2d<int>(s, s));
    EXPECT_EQ(symbol.pivot, irr::core::vector2d<float>(0.5f, 1.0f));
    EXPECT_EQ(symbol.color.color, 0xffffbe00u);
    EXPECT_EQ(canvas.tints.back(), 0xffffffffu);

    // AGL 1000 keeps the low symbol, 1001 takes the high one.
    mast.agl = 1000;
    drawn();
    EXPECT_EQ(canvas.quadTextures(), std::vector<std::string>{"low_obstruction_white_border.png"});
    mast.agl = 1001;
    drawn();
    EXPECT_EQ(canvas.quadTextures(), std::vector<std::string>{"high_obstruction_white_border.png"});
}

TEST_F(ObstructionRendererTest, GroupIsTwoHalfWidthSymbolsWithTheSingleHitBox) {
    mast.group = true;
    above(0);
    drawn();
    ASSERT_EQ(canvas.draws.size(), 2u);
    int s = int(0.6 * pass.getElementSize());
    irr::core::vector2d<int> at = screen(mast.position);
    EXPECT_EQ(canvas.draws[0].position, irr::core::vector2d<int>(at.X - s / 4, at.Y));
    EXPECT_EQ(canvas.draws[1].position, irr::core::vector2d<int>(at.X + s / 4, at.Y));
    for (const auto& d : canvas.draws) {
        EXPECT_EQ(d.size, irr::core::dimension2d<int>(s / 2, s));
        EXPECT_EQ(d.pivot, irr::core::vector2d<float>(0.5f, 1.0f));
        EXPECT_EQ(d.color.color, 0xffff0000u);
    }
    // The hit box: s wide centred, s tall above the position, edges included.
    const double fs = 0.6 * pass.getElementSize();
    const int half = int(fs / 2), tall = int(fs);
    struct Case {
        int dx, dy;
        bool hit;
    };
    for (const Case& c : {Case{0, 0, true}, Case{half, -tall, true}, Case{-half, 0, true}, Case{0, 1, false},
                          Case{half + 1, -1, false}, Case{0, -tall - 1, false}}) {
        EXPECT_EQ(hit({c.dx, c.dy}), c.hit) << c.dx << "," << c.dy;
    }
}

TEST_F(ObstructionRendererTest, HighlightRingFirstAndSmallObstaclesNeitherDrawnNorHit) {
    above(0);
    drawn(true);
    ASSERT_EQ(canvas.quadTextures(), (std::vector<std::string>{"selected.png", "low_obstruction_white_border.png"}));
    int ring = int(2 * pass.getElementSize());
    EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(ring, ring));
    EXPECT_EQ(canvas.draws[0].pivot, irr::core::vector2d<float>(0.5f, 0.625f));
    EXPECT_EQ(canvas.draws[0].position, screen(mast.position));

    mast.agl = 20;
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(hit());
    mast.agl = 19;
    DebugOutputOn diagnostics;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(drawn());
    EXPECT_FALSE(drawn(true));
    EXPECT_FALSE(hit());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Small obstacle: 3 Adapt Conversion!!!\n") << "once per obstacle";
    // The pre-test knows no height above ground: it lets the obstacle through.
    EXPECT_TRUE(preTest());
}

TEST_F(ObstructionRendererTest, DrawsOnlyInsideTheAreaWithoutMargin) {
    above(0);
    const MapFrame& f = pass.frame;
    mast.position = {f.east, f.south};
    EXPECT_TRUE(drawn());
    mast.position = {f.east + 1e-6, 47.0};
    EXPECT_FALSE(drawn());
}

TEST_F(ObstructionRendererTest, AltitudeChangeAnswersFromStaticDataAndElement) {
    // Altitudes in feet above the top; the answers are the same from both questions.
    struct Case {
        double rendered, current;
        const char* low;
        const char* terrain;
        double zoom;
        bool changes;
    };
    for (const Case& c : {
             Case{1000, 1200, "0", "1", 5, true},     // climbs out of the limit: it disappears
             Case{1200, 1000, "0", "1", 5, true},     // descends into it: it appears
             Case{1200, 3000, "0", "1", 5, false},    // both beyond
             Case{0, 15 / kFoot, "0", "1", 5, false}, // both inside, 15 m
             Case{0, 25 / kFoot, "0", "1", 5, true},  // both inside, 25 m: its colour changes
             Case{-200, -200 + 19.9 / kFoot, "0", "1", 5, false},
             Case{5000, 5000 + 25 / kFoot, "1", "1", 5, true}, // low obstacles: every step beyond 20 m
             Case{5000, 5000 + 15 / kFoot, "1", "1", 5, false},
             Case{1000, 1200, "0", "1", 15.001, false}, // zoomed out
             Case{1000, 1200, "0", "0", 5, false},      // terrain off
             Case{1000, 1200, "1", "1", 15, true},
         }) {
        reopen({{"lowObstacles", c.low}, {"terrainEnable", c.terrain}}, c.zoom);
        const double top = mast.msl * kFoot;
        const double rendered = top + c.rendered * kFoot, current = top + c.current * kFoot;
        char data[3];
        mast.writeStaticData(data);
        EXPECT_EQ(renderer->may2DMapPotentiallyChange(pass, data, rendered, current), c.changes)
            << c.rendered << " -> " << c.current << " " << c.low << c.terrain << " " << c.zoom;
        EXPECT_EQ(renderer->will2DMapChange(pass, &mast, rendered, current), c.changes)
            << c.rendered << " -> " << c.current << " " << c.low << c.terrain << " " << c.zoom;
    }
    // An obstacle too small to be drawn never changes the map.
    mast.agl = 19;
    reopen({});
    EXPECT_FALSE(renderer->will2DMapChange(pass, &mast, mast.msl * kFoot, mast.msl * kFoot + 100));
}

TEST_F(ObstructionRendererTest, SketchTintedBlueAndTextsInThePilotsUnit) {
    // The null device's screen is 1280 x 720: the limit is 72.
    renderer->renderSketch(&mast, {10, 10, 110, 60});
    ASSERT_EQ(canvas.draws.size(), 1u);
    EXPECT_EQ(canvas.draws[0].texture, "low_obstruction_white_border.png");
    EXPECT_EQ(canvas.draws[0].position, irr::core::vector2d<int>(35, 10));
    EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(50, 50));
    EXPECT_EQ(canvas.draws[0].color.color, ObstructionRenderer::kSketchTint);
    EXPECT_EQ(canvas.tints.back(), 0xffffffffu);

    units::UnitConverter* converter = &fakes->units;
    mast.msl = 1234;
    mast.agl = 305;
    struct Case {
        uint32_t unit;
        std::string row;
        std::wstring title;
    };
    for (const Case& c : {Case{1, "1234 ft MSL", L"Altitude MSL: 1234 ft AGL: 305 ft"},
                          Case{0, "376 m MSL", L"Altitude MSL: 376 m AGL: 93 m"}}) {
        setUnit(units::ALTITUDE, c.unit);
        EXPECT_EQ(renderer->getSelectionListLabel(&mast, converter), c.row);
        std::wstring title, subtitle;
        renderer->getTitles(title, subtitle, &mast, converter);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(subtitle, L"Obstacle");
    }
    EXPECT_EQ(renderer->getPriority(&mast), 350);
    EXPECT_EQ(renderer->getSelectPriority(&mast), 399);
}

} // namespace

}  // namespace test_ObstructionRenderer
