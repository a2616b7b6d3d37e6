// The airport diagram on the null driver, recorded draw by draw: the choice
// between single symbol and diagram, the sketch unit, runway lines and
// lights, label boxes by how well each end is known and where they sit,
// traffic pattern arrows and the reference point.
#include "AirportFixtures.h"
#include "SketchRecording.h"

#include "chart/render/AirportRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace rendertest;

// 1280 x 720 null screen: limit int(min(128, 72)); reference mark int(0.0474342 x 960).
constexpr int kScreenLimit = 72;
constexpr int kGeorefSize = 45;

class AirportDiagramTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<AirportRenderer>(look());
        renderer->setCanvas(&canvas);
        renderer->setSketchCanvas(&sketch);
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    static double east(double metres) { return 11.0 + metres / (111194.94 * std::cos(47.0 * M_PI / 180.0)); }
    static double north(double metres) { return 47.0 + metres / 111194.94; }
    // A 2000 m runway west to east through the reference point.
    static Runway eastWest(int surface, bool lights = false) {
        return runwayBetween(surface, {east(-1000), 47.0}, {east(1000), 47.0}, lights);
    }
    static irr::core::vector2d<int> endPoint(const AirportElement& a, int runway, bool end0,
                                             const irr::core::rect<int>& rect) {
        return diagramPoint(a, runway, end0, rect);
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> k;
        for (const Draw& d : canvas.draws) k.push_back(d.kind == "quad" ? d.texture : d.kind);
        return k;
    }

    std::unique_ptr<AirportRenderer> renderer;
    RecordingSketchCanvas sketch{canvas};
};

TEST_F(AirportDiagramTest, SingleSymbolOrDiagramAtTheEdges) {
    struct Case {
        const char* what;
        std::vector<Runway> runways;
        std::vector<std::string> draws;
    } cases[] = {
        {"no runway", {}, {"softSurface.png"}},
        {"one runway of 150 ft", {runway(Runway::SOLID, 90, 150)}, {"softSurface.png"}},
        {"one runway of 0 ft", {runway(Runway::SOLID, 90, 0)}, {"softSurface.png"}},
        {"one runway of 151 ft", {runway(Runway::SOLID, 90, 151)}, {"line", "box", "box", "georef.png"}},
        // Unknown length is not "0 to 150": the diagram, with the runway at its estimated length.
        {"one runway of unknown length", {runway(Runway::SOLID, 90, -1)}, {"line", "box", "box", "georef.png"}},
        {"two short runways without thresholds",
         {runway(Runway::SOLID, 90, 150), runway(Runway::GRASS, 180, 100)},
         {"georef.png"}},
    };
    for (const Case& c : cases) {
        auto a = airport(c.runways);
        canvas.clear();
        renderer->renderSketch(a.get(), {0, 0, 300, 300});
        EXPECT_EQ(kinds(), c.draws) << c.what;
    }
}

TEST_F(AirportDiagramTest, SingleSymbolSizeAndBadges) {
    const irr::core::rect<int> rect(10, 20, 60, 100);  // 50 x 80: u = 50
    const irr::core::vector2d<int> c(35, 60);
    struct Case {
        const char* what;
        bool towered, isPrivate, heliport, glider, closed;
        std::vector<std::string> textures;
        std::vector<int> xs, sizes;
    } cases[] = {
        {"towered", true, false, false, false, false, {"softSurfaceTowered.png"}, {35}, {50}},
        {"private heliport", false, true, true, false, false,
         {"softSurface.png", "privateLabel.png", "heliportLabel.png"}, {35, 35 - 12, 35 + 12}, {50, 25, 25}},
        {"private", false, true, false, false, false, {"softSurface.png", "privateLabel.png"}, {35, 35}, {50, 25}},
        {"heliport, glider, closed", false, false, true, true, true,
         {"softSurface.png", "heliportLabel.png", "gliderLabel.png", "closedLabel.png"}, {35, 35, 35, 35},
         {50, 25, 50, 50}},
    };
    for (const Case& k : cases) {
        auto a = airport({});
        a->towered = k.towered, a->isPrivate = k.isPrivate, a->heliport = k.heliport, a->glider = k.glider,
        a->closed = k.closed;
        canvas.clear();
        renderer->renderSketch(a.get(), rect);
        ASSERT_EQ(canvas.quadTextures(), k.textures) << k.what;
        for (size_t i = 0; i < k.xs.size(); ++i) {
            const Draw& d = canvas.draws[i];
            EXPECT_EQ(d.position, irr::core::vector2d<int>(k.xs[i], c.Y)) << k.what << " " << i;
            EXPECT_EQ(d.size.Width, k.sizes[i]) << k.what << " " << i;
            EXPECT_EQ(d.pivot, irr::core::vector2d<float>(0.5f, 0.5f));
        }
    }
    // The screen limit caps a big rectangle.
    auto a = airport({});
    canvas.clear();
    renderer->renderSketch(a.get(), {0, 0, 500, 400});
    EXPECT_EQ(canvas.draws.at(0).size.Width, kScreenLimit);
}

TEST_F(AirportDiagramTest, SketchUnitFromRectangleAndScreenLimit) {
    // Light width u / 3, runway width u / 5.
    struct Case { irr::core::rect<int> rect; int u; } cases[] = {
        {{0, 0, 100, 200}, 70},   // twice as high as wide: int(0.7 x width)
        {{0, 0, 200, 90}, 62},    // int(0.7 x height), 0.7 x 90 being just below 63
        {{0, 0, 400, 400}, kScreenLimit},
    };
    auto a = airport({eastWest(Runway::GRASS, true)});
    for (const Case& c : cases) {
        canvas.clear();
        renderer->renderSketch(a.get(), c.rect);
        auto lines = canvas.of("line");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].width, float(c.u / 3)) << "lights of u " << c.u;
        EXPECT_EQ(lines[0].color, irr::video::SColor(0xffffff00));
        EXPECT_EQ(lines[1].width, float(c.u / 5)) << "runway of u " << c.u;
        EXPECT_EQ(lines[1].color, irr::video::SColor(0xff008000));
        EXPECT_EQ(lines[0].texture, "line.png");
        // The runway spans 70 % of the narrower side around the centre.
        EXPECT_EQ(lines[1].position, endPoint(*a, 0, true, c.rect));
        EXPECT_EQ(lines[1].to, endPoint(*a, 0, false, c.rect));
        int span = lines[1].to.X - lines[1].position.X;
        EXPECT_NEAR(span, int(0.7 * c.rect.getWidth()) / 2 * 2, 2);
    }
}

TEST_F(AirportDiagramTest, RunwaysInSurfaceColoursInOrderAfterAllLights) {
    auto a = airport({eastWest(Runway::WATER), eastWest(Runway::SOLID, true),
                      runwayBetween(Runway::CRACKED, {11.0, north(-900)}, {11.0, north(900)}, true),
                      runwayBetween(Runway::UNKNOWN, {east(-500), north(-500)}, {east(500), north(500)})});
    a->runways[0].threshold0.latitude = a->runways[0].threshold1.latitude = north(300);
    a->rebuildSketch();
    renderer->renderSketch(a.get(), {0, 0, 300, 300});
    std::vector<irr::u32> colours;
    for (const Draw& d : canvas.of("line")) colours.push_back(d.color.color);
    EXPECT_EQ(colours, (std::vector<irr::u32>{0xffffff00, 0xffffff00, 0xff0000ff, 0xff000000, 0xff000000, 0xff784600}));
    EXPECT_EQ(sketch.boxes.size(), 8u);
    EXPECT_EQ(canvas.color, irr::video::SColor(0xffffffff)) << "tint back to white";
}

TEST_F(AirportDiagramTest, LabelColoursByStoredCoordinatesAndBothAccuracies) {
    struct Case {
        bool stored0, stored1;
        int airportAccuracy, runwayAccuracy;
        irr::u32 end0, end1;
    } cases[] = {
        {true, true, 3, 2, 0xff58ff58, 0xff58ff58},
        {true, true, 1, 3, 0xffffff21, 0xffffff21},
        {true, true, 2, 1, 0xffffff21, 0xffffff21},
        {true, true, 0, 0, 0xffffff21, 0xffffff21},
        {false, true, 3, 3, 0xffff5858, 0xff58ff58},
        {true, false, 1, 3, 0xffffff21, 0xffff5858},
        {false, false, 3, 3, 0xffff5858, 0xffff5858},
    };
    for (const Case& c : cases) {
        Runway r = eastWest(Runway::SOLID);
        r.hasThreshold0 = c.stored0, r.hasThreshold1 = c.stored1;
        r.direction = 90;
        r.accuracy = c.runwayAccuracy;
        auto a = airport({r});
        a->accuracy = c.airportAccuracy;
        sketch.boxes.clear();
        renderer->renderSketch(a.get(), {0, 0, 300, 300});
        ASSERT_EQ(sketch.boxes.size(), 2u);
        EXPECT_EQ(sketch.boxes[0].color.color, c.end0) << c.stored0 << c.stored1 << c.airportAccuracy << c.runwayAccuracy;
        EXPECT_EQ(sketch.boxes[1].color.color, c.end1) << c.stored0 << c.stored1 << c.airportAccuracy << c.runwayAccuracy;
    }
}

TEST_F(AirportDiagramTest, LabelsCentredOnTheEndsInSignedPixelsClippedToTheRectangle) {
    Runway r = eastWest(Runway::SOLID);
    r.name0 = "LONGNAME12";  // 80 px wide: its box starts left of the rectangle
    auto a = airport({r});
    const irr::core::rect<int> rect(0, 0, 100, 100);
    renderer->renderSketch(a.get(), rect);
    ASSERT_EQ(sketch.boxes.size(), 2u);
    irr::core::vector2d<int> p0 = endPoint(*a, 0, true, rect), p1 = endPoint(*a, 0, false, rect);
    EXPECT_EQ(sketch.boxes[0].box, irr::core::rect<int>(p0.X - 40, p0.Y - 6, p0.X + 40, p0.Y + 6));
    EXPECT_LT(sketch.boxes[0].box.UpperLeftCorner.X, 0) << "no unsigned wrap at the left edge";
    EXPECT_EQ(sketch.boxes[1].box, irr::core::rect<int>(p1.X - 8, p1.Y - 6, p1.X + 8, p1.Y + 6));
    ASSERT_EQ(sketch.texts.size(), 2u);
    EXPECT_EQ(sketch.texts[0].text, L"LONGNAME12");
    EXPECT_EQ(sketch.texts[1].text, L"27");
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(sketch.texts[i].box, sketch.boxes[i].box);
        EXPECT_EQ(sketch.texts[i].color, irr::video::SColor(0xff000000));
        EXPECT_EQ(sketch.boxes[i].clip, rect);
        EXPECT_EQ(sketch.texts[i].clip, rect);
    }
}

TEST_F(AirportDiagramTest, OverlappingLabelsOfCrossingRunwaysArePushedApart) {
    // Two runways whose end 0 thresholds coincide: their labels would cover each other.
    auto a = airport({runwayBetween(Runway::SOLID, {east(-800), 47.0}, {east(800), 47.0}),
                      runwayBetween(Runway::SOLID, {east(-800), 47.0}, {east(400), north(1000)})});
    renderer->renderSketch(a.get(), {0, 0, 300, 300});
    ASSERT_EQ(sketch.boxes.size(), 4u);
    const irr::core::rect<int>& first = sketch.boxes[0].box;
    const irr::core::rect<int>& second = sketch.boxes[2].box;
    EXPECT_FALSE(first.isRectCollided(second)) << "end 0 labels moved apart";
    EXPECT_EQ(first.getWidth(), 16);
    EXPECT_EQ(second.getWidth(), 16);
}

TEST_F(AirportDiagramTest, PatternArrowsByTrafficPatternWithMirroringAndPivots) {
    struct Arrow { int end; bool mirrored; };
    struct Case { int tp0, tp1; std::vector<Arrow> arrows; } cases[] = {
        {2, 2, {}},
        {2, 1, {{0, true}}},
        {-1, 2, {{1, false}}},
        {0, 0, {{0, false}, {1, false}}},
        {1, 1, {{0, true}, {1, true}}},
        {1, 3, {{1, true}}},
    };
    const irr::core::rect<int> rect(0, 0, 400, 400);
    for (const Case& c : cases) {
        Runway r = eastWest(Runway::SOLID);
        r.trafficPattern0 = c.tp0, r.trafficPattern1 = c.tp1;
        auto a = airport({r});
        canvas.clear();
        renderer->renderSketch(a.get(), rect);
        std::vector<Draw> arrows;
        for (size_t i = 0; i < canvas.draws.size(); ++i) {
            const Draw& d = canvas.draws[i];
            if (d.texture != "patternArrow.png") continue;
            arrows.push_back(d);
            bool mirrored = i > 0 && canvas.draws[i - 1].kind == "mirror-u";
            EXPECT_EQ(mirrored, i + 1 < canvas.draws.size() && canvas.draws[i + 1].kind == "mirror-u")
                << "mirroring undone right after";
            size_t n = arrows.size() - 1;
            ASSERT_LT(n, c.arrows.size()) << c.tp0 << "/" << c.tp1;
            const Arrow& want = c.arrows[n];
            EXPECT_EQ(mirrored, want.mirrored) << c.tp0 << "/" << c.tp1;
            EXPECT_EQ(d.position, endPoint(*a, 0, want.end == 0, rect));
            EXPECT_EQ(d.size, irr::core::dimension2d<int>(36, 36)) << "int(72 x 0.5)";
            EXPECT_NEAR(d.rotation, want.end == 0 ? 90.0 : 270.0, 0.05) << "180 or 360 minus the bearing 90";
            EXPECT_EQ(d.pivot, want.mirrored ? irr::core::vector2d<float>(0.890625f, 1.0f)
                                             : irr::core::vector2d<float>(0.109375f, 1.0f));
            EXPECT_EQ(d.color, irr::video::SColor(0xffffffff));
        }
        EXPECT_EQ(arrows.size(), c.arrows.size()) << c.tp0 << "/" << c.tp1;
        ASSERT_EQ(canvas.wraps.size(), 2u);
        EXPECT_EQ(canvas.wraps[0].first, irr::video::ETC_CLAMP_TO_EDGE);
        EXPECT_EQ(canvas.wraps[1].first, irr::video::ETC_REPEAT);
    }
}

TEST_F(AirportDiagramTest, DrawingOrderEndsWithTheReferencePointAtTheCentre) {
    Runway r = eastWest(Runway::SOLID, true);
    r.trafficPattern0 = Runway::RIGHT;
    auto a = airport({r});
    renderer->renderSketch(a.get(), {10, 10, 211, 211});
    EXPECT_EQ(kinds(), (std::vector<std::string>{"line", "line", "patternArrow.png", "box", "box", "georef.png"}));
    const Draw& mark = canvas.draws.back();
    EXPECT_EQ(mark.position, irr::core::vector2d<int>(110, 110));
    EXPECT_EQ(mark.size, irr::core::dimension2d<int>(kGeorefSize, kGeorefSize));
    EXPECT_EQ(mark.pivot, irr::core::vector2d<float>(0.5f, 0.5f));
}

} // namespace
