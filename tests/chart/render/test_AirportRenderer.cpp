// The airport renderer on the 2D map, on the null driver: the pre-test and
// the visibility rule, icon size and hit box by zoom, label texts around the
// cut, the choice between icon and runway layout, the target's centre lines
// and the runway layout itself.
#include "AirportFixtures.h"
#include "RendererTestSupport.h"

#include "chart/render/AirportRenderer.h"
#include "navigation/ProcedureManager.h"
#include "chart/render/WeatherRenderer.h"
#include "weather/decoding/Metar.h"
#include "util/UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace rendertest;

class AirportRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<AirportRenderer>(look());
        renderer->setCanvas(&canvas);
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    void setOptions(bool heliports, bool privateAirports, bool glider, bool closed) {
        MapOptions o = options;
        o.heliports = heliports, o.privateAirports = privateAirports, o.glider = glider, o.closed = closed;
        RendererTest::setOptions(o);
    }
    // Metres east of the airport position as longitude degrees.
    static double east(double metres) { return 11.0 + metres / (111194.94 * std::cos(47.0 * M_PI / 180.0)); }

    std::unique_ptr<AirportRenderer> renderer;
};

// Options as letters: h heliports, p private, g glider, c closed.
struct Rule {
    const char* what;
    unsigned bits;  // static data byte 1
    const char* options;
    double zoom;
    bool target;
    bool visible;
};

const Rule kRules[] = {
    {"plain field at zoom 55", 0, "", 55.0, false, true},
    {"plain field above 55", 0, "", 55.01, false, false},
    {"towered field above 55", 16, "", 80.0, false, true},
    {"a target above 55 is hidden too", 0, "", 55.01, true, false},
    {"heliport without runways, option off", 2 | 64, "", 1.0, false, false},
    {"heliport without runways, option off, target", 2 | 64, "", 1.0, true, true},
    {"heliport without runways, option on", 2 | 64, "h", 1.0, false, true},
    {"private heliport without runways, heliports on, private off", 2 | 4 | 64, "h", 1.0, false, false},
    {"private, option off", 4, "", 1.0, false, false},
    {"private, option off, target", 4, "", 1.0, true, true},
    {"private, option on", 4, "p", 1.0, false, true},
    {"glider, option off", 8, "", 1.0, false, false},
    {"towered glider field", 8 | 16, "", 1.0, false, true},
    {"glider, option on", 8, "g", 1.0, false, true},
    {"closed, option off", 1, "", 1.0, false, false},
    {"closed, option on", 1, "c", 1.0, false, true},
    {"closed, option off, target", 1, "", 1.0, true, true},
};

TEST_F(AirportRendererTest, PreTestAndVisibilityRuleAgree) {
    for (const Rule& r : kRules) {
        std::string o = r.options;
        setOptions(o.find('h') != std::string::npos, o.find('p') != std::string::npos,
                   o.find('g') != std::string::npos, o.find('c') != std::string::npos);
        pass.currentDegAreaOverScreenArea = r.zoom;
        setTarget(5, r.target);
        char staticData[3] = {7, char(r.bits), 0};
        EXPECT_EQ(renderer->isPotentiallyRenderable(5, pass, staticData), r.visible) << r.what;

        bool noRunways = (r.bits & 64) != 0;
        auto a = airport(noRunways ? std::vector<Runway>{} : std::vector<Runway>{runway(Runway::SOLID, 90, 3000)});
        a->closed = r.bits & 1, a->heliport = r.bits & 2, a->isPrivate = r.bits & 4, a->glider = r.bits & 8,
        a->towered = r.bits & 16;
        EXPECT_EQ(renderer->shallDrawAirport(r.target, pass, a.get(), 5), r.visible) << r.what;
        // What the rule hides is neither drawn nor hit.
        canvas.clear();
        renderer->render2D(a.get(), pass, 5, false);
        EXPECT_EQ(!canvas.draws.empty(), r.visible) << r.what;
        irr::core::vector2d<int> at = screen(a->position);
        EXPECT_EQ(renderer->isMouseOver2D(pass, a.get(), 5, at), r.visible) << r.what;
    }
}

TEST_F(AirportRendererTest, HeliportWithOneRunwayByLength) {
    pass.currentDegAreaOverScreenArea = 1.0;
    struct Case { int length; const char* options; bool target; bool visible; };
    for (const Case& c : {Case{150, "", false, false}, Case{151, "", false, true}, Case{150, "h", false, true},
                          Case{150, "", true, true}}) {
        setOptions(std::string(c.options) == "h", false, false, false);
        auto a = airport({runway(Runway::GRASS, 90, c.length)});
        a->heliport = true;
        EXPECT_EQ(renderer->shallDrawAirport(c.target, pass, a.get(), 1), c.visible) << c.length << c.options;
    }
}

TEST_F(AirportRendererTest, IconSizeAndHitBoxByZoom) {
    const int size = pass.getElementSize();
    auto a = airport({runway(Runway::SOLID, 90, 3000)});
    irr::core::vector2d<int> at = screen(a->position);
    struct Case { double zoom; int icon; double reach; };
    for (const Case& c : {Case{15.01, int(size * 0.55), 0.65 * size * 0.5}, Case{15.0, int(size * 1.1), 1.3 * size * 0.5}}) {
        pass.currentDegAreaOverScreenArea = c.zoom;
        EXPECT_EQ(AirportRenderer::iconSize(pass), c.icon) << c.zoom;
        int in = int(std::floor(c.reach)), out = in + 1;
        EXPECT_TRUE(renderer->isMouseOver2D(pass, a.get(), 1, at + irr::core::vector2d<int>(in, -in))) << c.zoom;
        EXPECT_FALSE(renderer->isMouseOver2D(pass, a.get(), 1, at + irr::core::vector2d<int>(out, 0))) << c.zoom;
        EXPECT_FALSE(renderer->isMouseOver2D(pass, a.get(), 1, at + irr::core::vector2d<int>(0, -out))) << c.zoom;
    }
    // Strict panel bounds.
    const MapFrame& f = pass.frame;
    a->position = {f.west, f.north};
    EXPECT_FALSE(renderer->isMouseOver2D(pass, a.get(), 1, {0, 0}));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, a.get(), 1, {1, 1}));
}

TEST_F(AirportRendererTest, LabelTextsAroundTheCut) {
    struct Case { double zoom; const char* ident; const char* name; std::string label; };
    for (const Case& c : {
             Case{0.2, "EDXY", "Fifteen bytes..", "Fifteen bytes..\nEDXY"},
             Case{0.2, "EDXY", "Abcd efghijklmnopq", "Abcd..\nEDXY"},
             Case{0.2, "EDXY", "Abcdefghijklmnopqr", "Abcde..\nEDXY"},
             Case{0.2, "EDXY", "Ab cdefghij klm nopq", "Ab cdefghij klm..\nEDXY"},
             Case{0.2, "EDXY", "", "\nEDXY"},
             Case{0.2, "", "Grasfeld", "Grasfeld"},
             Case{0.2, "", "Stra\xc3\x9f" "enfeld-Nordost", "Stra.."},  // no cut inside the sharp s
             Case{0.21, "EDXY", "Testfeld", "EDXY"},
             // Without an ident the name stands for it, cut as above.
             Case{0.21, "", "Testfeld", "Testfeld"},
             Case{0.21, "", "Abcd efghijklmnopq", "Abcd.."},
             Case{0.21, "", "", ""},
         }) {
        pass.currentDegAreaOverScreenArea = c.zoom;
        auto a = airport({}, c.ident, c.name);
        EXPECT_EQ(AirportRenderer::createAirportLabel(a.get(), pass), c.label) << c.name;
    }
}

TEST_F(AirportRendererTest, IconOrRunwayLayoutAtTheZoomEdge) {
    // A runway 1 km either side of the airport, on a view of 0.01 degrees of latitude.
    useMap({}, 0.01);
    auto a = airport({runwayBetween(Runway::SOLID, {east(-1000), 47.0}, {east(1000), 47.0})});
    pass.currentDegAreaOverScreenArea = 0.1;
    renderer->render2D(a.get(), pass, 1, false);
    std::vector<Draw> lines = canvas.of("line");
    ASSERT_EQ(lines.size(), 1u) << "the dark icon's outline";
    EXPECT_EQ(lines[0].color, irr::video::SColor(0xffdcdcdc));

    canvas.clear();
    labelled.clear();
    pass.currentDegAreaOverScreenArea = 0.0999;
    renderer->render2D(a.get(), pass, 1, false);
    lines = canvas.of("line");
    ASSERT_EQ(lines.size(), 1u) << "the runway layout";
    EXPECT_EQ(lines[0].color, irr::video::SColor(0xff000000));
    EXPECT_EQ(lines[0].position, screen(a->runways[0].threshold0));
    EXPECT_EQ(lines[0].to, screen(a->runways[0].threshold1));
    EXPECT_EQ(lines[0].width, float(pass.getElementSize() / 5));
    EXPECT_EQ(canvas.quadTextures(), std::vector<std::string>{"hardSurface.png"});
    ASSERT_EQ(canvas.wraps.size(), 2u);
    EXPECT_EQ(canvas.wraps[0].first, irr::video::ETC_CLAMP_TO_EDGE);
    EXPECT_EQ(canvas.wraps[1].first, irr::video::ETC_REPEAT);
    EXPECT_EQ(canvas.color, irr::video::SColor(0xffffffff));

    // Zoomed out far enough that the east point lies within 1.5 icons: the icon again.
    useMap({}, 1.0);
    canvas.clear();
    pass.currentDegAreaOverScreenArea = 0.0999;
    renderer->render2D(a.get(), pass, 1, false);
    ASSERT_EQ(canvas.of("line").size(), 1u);
    EXPECT_EQ(canvas.of("line")[0].color, irr::video::SColor(0xffdcdcdc));
}

TEST_F(AirportRendererTest, RunwayLayoutLightsLinesAndEndLabels) {
    useMap({}, 0.01);
    auto a = airport({runwayBetween(Runway::GRASS, {east(-1000), 47.001}, {east(1000), 47.001}, true),
                      runwayBetween(Runway::WATER, {east(-800), 46.999}, {east(800), 46.999})});
    a->runways[0].name0 = "09L";
    a->runways[0].name1 = "27R";
    pass.currentDegAreaOverScreenArea = 0.05;
    renderer->render2D(a.get(), pass, 1, false);
    std::vector<Draw> lines = canvas.of("line");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].color, irr::video::SColor(0xffffff00)) << "the lights come first";
    EXPECT_EQ(lines[0].width, float(pass.getElementSize() / 3));
    EXPECT_EQ(lines[1].color, irr::video::SColor(0xff008000));
    EXPECT_EQ(lines[2].color, irr::video::SColor(0xff0000ff));
    EXPECT_EQ(labelTexts(), (std::vector<std::wstring>{L"09L", L"27R", L"09", L"27"}));
    const RGDContent& label = labels.getItems()[0];
    EXPECT_EQ(label.anchor.longitude, a->runways[0].threshold0.longitude);
    EXPECT_EQ(label.textColor, irr::video::SColor(0xffffffff));
    EXPECT_EQ(label.boxColor, irr::video::SColor(0xff404040)) << "a raster background by default";

    // Highlighted: the ring, the surface and the ident box, no lines and no labels.
    canvas.clear();
    labels.clear();
    renderer->render2D(a.get(), pass, 1, true);
    EXPECT_EQ(canvas.quadTextures(), (std::vector<std::string>{"selected.png", "softSurface.png"}));
    EXPECT_EQ(canvas.draws[0].size.Width, int(2.5 * AirportRenderer::iconSize(pass)));
    EXPECT_TRUE(canvas.of("line").empty());
    EXPECT_TRUE(labelTexts().empty());
}

// The weather callout: queued once per redraw for an airport with a report, never
// on the highlighted draw, and nothing without a report.
TEST_F(AirportRendererTest, WeatherSymbolQueuedForAnAirportWithAReport) {
    // A METAR for id 1 only, as the weather cache would hold it.
    Metar report(TokenLines{{"LOWI", "120920Z", "27005KT"}});
    WeatherRenderer weather(nullptr, [&report](long id) { return id == 1 ? &report : nullptr; }, nullptr);
    fakes->weather = &weather;
    auto a = airport({runway(Runway::SOLID, 90, 3000)});
    auto callouts = [this] {
        std::vector<RGDContent> found;
        for (const auto& item : labels.getItems())
            if (item.kind == 1) found.push_back(item);
        return found;
    };

    renderer->render2D(a.get(), pass, 2, false);
    EXPECT_TRUE(callouts().empty()) << "no report for id 2";
    renderer->render2D(a.get(), pass, 1, true);
    EXPECT_TRUE(callouts().empty()) << "the highlighted draw queues nothing";
    renderer->render2D(a.get(), pass, 1, false);
    renderer->render2D(a.get(), pass, 1, false);
    std::vector<RGDContent> queued = callouts();
    ASSERT_EQ(queued.size(), 1u) << "once per redraw";
    const int icon = AirportRenderer::iconSize(pass);
    EXPECT_EQ(queued[0].callback, &weather);
    EXPECT_EQ(queued[0].id, 1);
    EXPECT_EQ(queued[0].anchor.longitude, a->position.longitude);
    EXPECT_DOUBLE_EQ(queued[0].direction, 270.0) << "west of the symbol on the north-up map";
    EXPECT_EQ(queued[0].symbolWidth, icon);
    EXPECT_EQ(queued[0].size, irr::core::dimension2d<unsigned>(unsigned(icon), unsigned(icon)));
    fakes->weather = nullptr;
}

TEST_F(AirportRendererTest, EndLabelDirectionsByRunwayIndex) {
    Runway r = runway(Runway::SOLID, 90, 3000);
    EXPECT_DOUBLE_EQ(AirportRenderer::endLabelDirection(r, true, 0), 180 + 90 - 5);
    EXPECT_DOUBLE_EQ(AirportRenderer::endLabelDirection(r, true, 1), 180 + 90 + 5);
    EXPECT_DOUBLE_EQ(AirportRenderer::endLabelDirection(r, true, 2), 180 + 90 + 15);
    EXPECT_DOUBLE_EQ(AirportRenderer::endLabelDirection(r, true, 3), 180 + 90 - 5);
    EXPECT_DOUBLE_EQ(AirportRenderer::endLabelDirection(r, false, 0), 180 + 270 - 5);
    EXPECT_EQ(AirportRenderer::endLabel(r, true), "09");
    EXPECT_EQ(AirportRenderer::endLabel(r, false), "27");
}

TEST_F(AirportRendererTest, CentreLinesOnlyForATargetTheirLengthByDistanceUnit) {
    useMap({}, 0.5);
    auto a = airport({runwayBetween(Runway::SOLID, {east(-1000), 47.0}, {east(1000), 47.0})});
    pass.currentDegAreaOverScreenArea = 1.0;
    renderer->render2D(a.get(), pass, 3, false);
    EXPECT_TRUE(canvas.of("polygon").empty()) << "not a target";

    setTarget(3, true);
    struct Case { unsigned unit; double metres; };
    for (const Case& c : {Case{3, 18520.0}, Case{2, 10000.0}}) {
        setUnit(units::DISTANCE, c.unit);
        canvas.clear();
        labels.clear();
        labelled.clear();
        renderer->render2D(a.get(), pass, 3, false);
        std::vector<Draw> polygons = canvas.of("polygon");
        ASSERT_EQ(polygons.size(), 2u) << c.unit;
        double expected = c.metres / pass.getVerticalResolution();
        for (const Draw& p : polygons) {
            ASSERT_EQ(p.points.size(), 2u);
            EXPECT_NEAR((p.points[1] - p.points[0]).getLength(), expected, 0.01 * expected) << c.unit;
            EXPECT_EQ(p.color, irr::video::SColor(AirportRenderer::kCenterLineColor));
            EXPECT_EQ(p.texture, "finalLine.png");
        }
        // End 0 lies west: its line runs further west.
        EXPECT_LT(polygons[0].points[1].X, polygons[0].points[0].X);
        EXPECT_GT(polygons[1].points[1].X, polygons[1].points[0].X);
        std::vector<std::wstring> texts = labelTexts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], L"09");
        EXPECT_EQ(texts[1], L"27");
        EXPECT_EQ(canvas.color, irr::video::SColor(0xffffffff));
    }

    // Not when highlighted, nor from zoom 2.5 up.
    canvas.clear();
    renderer->render2D(a.get(), pass, 3, true);
    EXPECT_TRUE(canvas.of("polygon").empty());
    pass.currentDegAreaOverScreenArea = 2.5;
    renderer->render2D(a.get(), pass, 3, false);
    EXPECT_TRUE(canvas.of("polygon").empty());
    setTarget(3, false);
}

TEST_F(AirportRendererTest, CoincidingThresholdsGiveLinesOfNoLength) {
    useMap({}, 0.5);
    auto a = airport({runwayBetween(Runway::SOLID, {11.0, 47.0}, {11.0, 47.0})});
    setTarget(4, true);
    pass.currentDegAreaOverScreenArea = 1.0;
    renderer->render2D(a.get(), pass, 4, false);
    std::vector<Draw> polygons = canvas.of("polygon");
    ASSERT_EQ(polygons.size(), 2u);
    for (const Draw& p : polygons) EXPECT_EQ(p.points[0], p.points[1]);
    setTarget(4, false);
}

// The 3D pre-test has its own table (test_Airport3D.cpp).
TEST_F(AirportRendererTest, DrawPriority) {
    auto a = airport({});
    EXPECT_EQ(renderer->getPriority(a.get()), 750);
}

} // namespace
