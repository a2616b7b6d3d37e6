// The ground geometry renderer on the null driver: visibility per type from
// the static bytes and from the loaded feature (in agreement over the
// real-data fixture), the options of the border types, the zoom and size
// limits at their edges, priorities, colours per theme and highlighted,
// textures, band widths, the anti-aliasing value restored, once per pass, the
// taxiway designator labels, and the hit tests of lines and areas.
#include "GroundFeatures.h"
#include "RendererTestSupport.h"
#include "ShapeRecorder.h"

#include "chart/render/GroundGeometryRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using irr::video::SColor;
using rendertest::groundFeature;
using rendertest::squareAt;
using G = GroundGeometryElement;

const IniFile::Section kAllOn = {{"coastlines", "1"}};

class GroundGeometryRendererTest : public rendertest::ShapeRendererTest<GroundGeometryRenderer> {
protected:
    void SetUp() override {
        ShapeRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        reopen(kAllOn, 0.001);
    }
    bool preTest(const G& g) {
        char data[3];
        g.writeStaticData(data);
        return renderer->isPotentiallyRenderable(1, pass, data);
    }
    // The loaded rule with a screen box as large as the screen.
    bool loaded(const G& g) { return renderer->isVisible2D(g, pass, screenArea()); }
    double screenArea() const { return double(pass.getScreenWidth()) * pass.getScreenHeight(); }
    bool shownBoth(const G& g) {
        bool s = preTest(g), l = loaded(g);
        EXPECT_EQ(s, l) << "static and loaded forms, type " << g.featureType;
        return s && l;
    }
    std::vector<rendertest::ShapeCall> drawn(const G& g, bool highlighted = false, int id = 5) {
        canvas.clear();
        renderer->OnPreRender2D();
        renderer->render2D(const_cast<G*>(&g), pass, id, highlighted);
        return canvas.draws;
    }
    // A feature of the type drawn as `geotype` around the map's centre.
    static G around(int type, int geotype, uint64_t additional = 0, std::string name = {}) {
        return groundFeature(type, geotype, squareAt(10.95, 47.05, 0.1), additional, std::move(name));
    }
};

// The largest zoom measure of each type, as a line or area without size value and with a large box.
struct ZoomEdge {
    int type, geotype;
    double limit;
};
const ZoomEdge kZoomEdges[] = {
    {0, 0, 0.085},  {1, 0, 0.085}, {2, 0, 0.085},  {3, 1, 0.085},  {4, 1, 0.085}, {5, 1, 0.085},
    {6, 1, 0.085},  {7, 1, 0.085}, {8, 1, 0.085},  {9, 0, 4.21},   {10, 0, 0.44}, {11, 1, 27},
    {11, 0, 0.085}, {12, 0, 12},   {13, 1, 27},    {14, 0, 11},    {15, 0, 11},   {16, 0, 11},
    {17, 0, 11},    {18, 1, 11},   {19, 1, 0.085}, {20, 1, 0.085},
};

TEST_F(GroundGeometryRendererTest, EachTypeShowsUpToItsZoomLimitInBothForms) {
    for (const ZoomEdge& e : kZoomEdges) {
        G g = around(e.type, e.geotype);
        pass.currentDegAreaOverScreenArea = e.limit;
        EXPECT_TRUE(shownBoth(g)) << "type " << e.type << " geotype " << e.geotype << " at its limit";
        pass.currentDegAreaOverScreenArea = std::nextafter(e.limit, 1e9);
        EXPECT_FALSE(preTest(g) || loaded(g)) << "type " << e.type << " geotype " << e.geotype << " above it";
    }
    G unknown = around(21, 1);
    pass.currentDegAreaOverScreenArea = 1e-6;
    EXPECT_FALSE(preTest(unknown) || loaded(unknown)) << "a type above 20 is never shown";
}

TEST_F(GroundGeometryRendererTest, EachTypeFollowsItsOptionAndBordersEitherOfTwo) {
    struct Case {
        int type;
        const char* own;    // the type's own option
        const char* border; // the second option of a border type, or null
    };
    const Case cases[] = {{0, "taxiways", nullptr},
                          {4, "taxiways", nullptr},
                          {8, "taxiways", nullptr},
                          {19, "taxiways", nullptr},
                          {9, "highways", nullptr},
                          {10, "railways", nullptr},
                          {11, "water", nullptr},
                          {13, "water", nullptr},
                          {12, "coastlines", nullptr},
                          {14, "countryborders", nullptr},
                          {15, "highways", "countryborders"},
                          {16, "railways", "countryborders"},
                          {17, "water", "countryborders"},
                          {18, "coastlines", "countryborders"}};
    for (const Case& c : cases) {
        G g = around(c.type, 1);
        IniFile::Section options = kAllOn;
        options[c.own] = "0";
        reopen(options, 0.001);
        EXPECT_EQ(shownBoth(g), c.border != nullptr) << c.own << " off, type " << c.type;
        if (!c.border) continue;
        options[c.border] = "0";
        reopen(options, 0.001);
        EXPECT_FALSE(preTest(g) || loaded(g)) << "both off, type " << c.type;
        options[c.own] = "1";
        reopen(options, 0.001);
        EXPECT_TRUE(shownBoth(g)) << c.border << " off alone, type " << c.type;
    }
    // Type 20 has no option at all.
    reopen({{"taxiways", "0"}, {"highways", "0"}, {"railways", "0"}, {"water", "0"}, {"countryborders", "0"}}, 0.001);
    EXPECT_TRUE(shownBoth(around(20, 1)));
}

TEST_F(GroundGeometryRendererTest, WaterIsCutBySizeAgainstTheViewAndTheScreen) {
    const double visible = pass.getVisibleAreaSqm();
    // A lake of about 1e-4 of the view's area: units of 15258 square metres.
    const double units = 1e-4 * visible / G::kSizeUnit;
    G enough = around(13, 1, uint64_t(std::ceil(units)));
    G enoughForTheByte = around(13, 1, uint64_t(std::ceil(units * 1.05)));
    G tooSmall = around(13, 1, uint64_t(std::floor(units)));
    pass.currentDegAreaOverScreenArea = 20;
    EXPECT_TRUE(loaded(enough));
    EXPECT_FALSE(loaded(tooSmall));
    // The static form reads the logarithmic area byte (steps of 4.4 %): a third of the size is cut there too.
    EXPECT_TRUE(preTest(enoughForTheByte));
    EXPECT_FALSE(preTest(around(13, 1, uint64_t(units / 3))));

    // A box below 200000 square metres disappears above 0.0875.
    G pond = groundFeature(13, 1, squareAt(11.0, 47.0, 0.002));
    ASSERT_LT(pond.bbArea, G::kSmallBoxArea);
    pass.currentDegAreaOverScreenArea = 0.0875;
    EXPECT_TRUE(shownBoth(pond));
    pass.currentDegAreaOverScreenArea = 0.0876;
    EXPECT_FALSE(preTest(pond) || loaded(pond));

    // The screen box: water at least 1e-4 of the screen, every area at least 4e-6.
    pass.currentDegAreaOverScreenArea = 0.01;
    const double P = screenArea();
    G lake = around(13, 1), apron = around(4, 1), highway = around(9, 0);
    EXPECT_TRUE(renderer->isVisible2D(lake, pass, 1e-4 * P));
    EXPECT_FALSE(renderer->isVisible2D(lake, pass, 0.99e-4 * P));
    EXPECT_TRUE(renderer->isVisible2D(apron, pass, 4e-6 * P));
    EXPECT_FALSE(renderer->isVisible2D(apron, pass, 3.9e-6 * P));
    EXPECT_TRUE(renderer->isVisible2D(highway, pass, 0.0)) << "lines have no screen box limit";
}

TEST_F(GroundGeometryRendererTest, StaticAndLoadedFormsAgreeOnTheFixture) {
    auto features = rendertest::fixtureElementsOfKind<G>(IChartElement::GROUNDGEOMETRY);
    ASSERT_GE(features.size(), 10u);
    int compared = 0;
    for (double zoom : {0.0001, 0.005, 0.085, 0.0876, 0.3, 2.0, 5.0, 11.5, 20.0, 30.0})
        for (const IniFile::Section& options : {kAllOn, IniFile::Section{{"taxiways", "0"}, {"water", "0"}}}) {
            reopen(options, zoom);
            for (const auto& g : features) {
                const bool s = preTest(*g), l = loaded(*g);
                // A line's width counts as a size only in the loaded form: it can hide a river the bytes let through.
                if (g->geotype == G::LINE && g->sizeValue() != 0 && (g->featureType == 11 || g->featureType == 12))
                    EXPECT_TRUE(s || !l) << g->name;
                else
                    EXPECT_EQ(s, l) << g->name << " type " << g->featureType << " zoom " << zoom;
                ++compared;
            }
        }
    EXPECT_GT(compared, 100);
}

TEST_F(GroundGeometryRendererTest, PrioritiesFollowTheFeaturePriority) {
    const int draw[] = {291, 291, 289, 290, 290, 289, 292, 294, 292, 283, 282,
                        280, 281, 280, 288, 287, 286, 284, 285, 293, 270};
    const int select[] = {102051, 102051, 102049, 102050, 102050, 102049, 102052, 102054, 102052, 381, 380,
                          378,    379,    378,    102048, 102047, 102046, 102044, 102045, 102053, 368};
    for (int type = 0; type <= 20; ++type) {
        G g = around(type, 1);
        EXPECT_EQ(renderer->getPriority(&g), draw[type]) << type;
        EXPECT_EQ(renderer->getSelectPriority(&g), select[type]) << type;
    }
    G unknown = around(25, 1);
    EXPECT_EQ(renderer->getPriority(&unknown), 275);
    EXPECT_EQ(renderer->getSelectPriority(&unknown), 373);
}

TEST_F(GroundGeometryRendererTest, ColoursPerTypeThemeAndHighlight) {
    struct Case {
        int type, geotype;
        IChartElementRenderer::Style2D theme;
        bool terrain, highlighted;
        irr::u32 colour;
    };
    using S = IChartElementRenderer::Style2D;
    const Case cases[] = {
        {0, 0, S::STYLE_DARK, true, false, 0xff323232},    {2, 0, S::STYLE_DARK, true, false, 0xff9b4b4b},
        {4, 1, S::STYLE_LIGHT, true, false, 0xff191919},   {5, 1, S::STYLE_DARK, true, false, 0xff9b4b4b},
        {6, 1, S::STYLE_DARK, true, false, 0xffc8c8c8},    {7, 1, S::STYLE_DARK, true, false, 0xffffffff},
        {10, 0, S::STYLE_DARK, true, false, 0xffffffff},   {14, 0, S::STYLE_LIGHT, true, false, 0xffff00ff},
        {18, 1, S::STYLE_DARK, true, false, 0xffff00ff},   {19, 1, S::STYLE_DARK, true, false, 0xff000000},
        {20, 1, S::STYLE_DARK, true, false, 0xff000000},   {12, 0, S::STYLE_DARK, true, false, 0xdc000000},
        {12, 0, S::STYLE_DARK, false, false, 0xdc808080},  {13, 1, S::STYLE_DARK, true, false, 0xff00326c},
        {13, 1, S::STYLE_LIGHT, true, false, 0xffa1cfe6},  {11, 0, S::STYLE_LIGHT_2, true, false, 0x40a1cfe6},
        {9, 0, S::STYLE_DARK, true, false, 0xff593721},    {9, 0, S::STYLE_LIGHT, true, false, 0xffff0000},
        {9, 1, S::STYLE_LIGHT_2, true, false, 0xff593721}, {13, 1, S::STYLE_LIGHT, true, true, 0xd2ff8000},
        {12, 0, S::STYLE_DARK, false, true, 0xd2ff8000},   {4, 1, S::STYLE_DARK, true, true, 0xa0ff8000},
        {9, 0, S::STYLE_LIGHT, true, true, 0xa0ff8000},
    };
    for (const Case& c : cases) {
        setStyle(c.theme);
        EXPECT_EQ(renderer->calcColor(c.terrain, around(c.type, c.geotype), c.highlighted).color, c.colour)
            << "type " << c.type << " geotype " << c.geotype << " theme " << c.theme;
    }
    setStyle(IChartElementRenderer::STYLE_DARK);
}

TEST_F(GroundGeometryRendererTest, TexturesByTypeAndWhiteWhenAsked) {
    auto name = rendertest::textureName;
    // The null driver is not desktop OpenGL: the white texture is there.
    for (int type = 0; type <= 20; ++type) {
        const G g = around(type, 1);
        std::string expected = type == 7                                  ? "helipad.png"
                               : type == 10 || (type >= 14 && type <= 18) ? "rail.png"
                                                                          : "white.png";
        EXPECT_EQ(name(renderer->calcTex(g, false, false)), expected) << type;
        EXPECT_EQ(name(renderer->calcTex(g, true, false)), "white.png") << type;
        EXPECT_EQ(name(renderer->calcTex(g, false, true)), "white.png") << type;
    }
}

TEST_F(GroundGeometryRendererTest, AreasFillWithOutlineAndBandsWhereTheTypeAsks) {
    pass.currentDegAreaOverScreenArea = 0.01;
    auto apron = drawn(around(4, 1));
    ASSERT_EQ(apron.size(), 2u);
    EXPECT_EQ(apron[0].kind, "fill");
    EXPECT_EQ(apron[0].color.color, 0xff191919u);
    EXPECT_EQ(apron[0].texture, "white.png");
    EXPECT_EQ(apron[0].points.size(), 4u);
    EXPECT_EQ(apron[1].kind, "stroke");
    EXPECT_EQ(apron[1].color.color, 0xff000000u);
    EXPECT_EQ(apron[1].width, 3.0f);
    EXPECT_FLOAT_EQ(apron[1].uScale, 0.01f);
    EXPECT_TRUE(apron[1].closed);
    EXPECT_EQ(apron[1].offset, 0.5f);

    auto lit = drawn(around(4, 1), true);
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[0].color.color, 0xa0ff8000u);
    EXPECT_EQ(lit[1].color.color, 0x60ff8000u);

    // Taxiway, terminal-less surfaces and water areas: no outline.
    for (int type : {0, 1, 2, 13}) {
        auto d = drawn(around(type, 1));
        ASSERT_EQ(d.size(), 1u) << type;
        EXPECT_EQ(d[0].kind, "fill") << type;
    }
    for (int type : {3, 6, 7, 8, 19, 20}) EXPECT_EQ(drawn(around(type, 1)).size(), 2u) << type;

    // A coastline or border area is a closed band, not a fill; a line an open band.
    for (int type : {12, 14, 18}) {
        auto d = drawn(around(type, 1));
        ASSERT_EQ(d.size(), 1u) << type;
        EXPECT_EQ(d[0].kind, "stroke") << type;
        EXPECT_TRUE(d[0].closed) << type;
        EXPECT_FLOAT_EQ(d[0].uScale, 0.05f);
    }
    auto river = drawn(around(11, 0));
    ASSERT_EQ(river.size(), 1u);
    EXPECT_EQ(river[0].kind, "stroke");
    EXPECT_FALSE(river[0].closed);
}

TEST_F(GroundGeometryRendererTest, BandWidthFollowsTheRealWidthWithItsMinimums) {
    pass.currentDegAreaOverScreenArea = 0.01;
    auto widthOf = [&](const G& g) {
        auto d = drawn(g);
        return d.empty() ? -1.0f : d[0].width;
    };
    // Zoomed in as far as the map goes: the real widths are more than the minimum.
    setLatitudeSpan(0.001);
    const double q = pass.getPanelHeight() /
                     ((pass.getNorthLatitude() - pass.getSouthLatitude()) * M_PI / 180 * 6371000.785);
    auto atMetres = [&](int metres) { return q * metres > 2 ? float(std::lround(q * metres)) : 2.0f; };
    pass.currentDegAreaOverScreenArea = 0.01;
    // Diagonal, so that water has a screen box.
    auto line = [](int type, uint64_t data) {
        return groundFeature(type, 0, {{11.0, 47.0}, {11.0003, 47.0003}}, data);
    };
    ASSERT_GT(atMetres(12), 2.0f);
    EXPECT_EQ(widthOf(line(9, 0)), atMetres(12)) << "a highway without width: 12 m";
    EXPECT_EQ(widthOf(line(11, 0)), atMetres(20)) << "any other line: 20 m";
    EXPECT_EQ(widthOf(line(10, 0)), atMetres(1)) << "a railway: 1 m";
    EXPECT_EQ(widthOf(line(9, 0x10000 + 80)), atMetres(8)) << "only the low 16 bits: 8 m";
    ASSERT_NE(atMetres(3), float(std::lround(q * 3.9))) << "the view tells 3 m from 3.9 m";
    EXPECT_EQ(widthOf(line(11, 39)), atMetres(3)) << "39 dm: 3 whole metres";

    // The panel of 360 pixels: 0.3 % is below 2 pixels, so thin bands get exactly 2;
    // borders take their 0.6 % (2.16) as the minimum.
    setLatitudeSpan(1.0);
    pass.currentDegAreaOverScreenArea = 0.01;
    ASSERT_EQ(pass.getPanelHeight(), kPanelH);
    EXPECT_EQ(widthOf(line(10, 0)), 2.0f);
    EXPECT_EQ(widthOf(line(14, 0)), 2.0f) << "round(2.16)";
    // A taller panel: 0.3 % of 800 = 2.4 pixels is the minimum of every band.
    setPanelSize(kPanelW, 800);
    setLatitudeSpan(1.0);
    pass.currentDegAreaOverScreenArea = 0.01;
    ASSERT_EQ(pass.getPanelHeight(), 800);
    EXPECT_EQ(widthOf(line(10, 0)), 2.0f) << "round(2.4)";
    EXPECT_EQ(widthOf(line(14, 0)), 5.0f) << "round(4.8)";
}

TEST_F(GroundGeometryRendererTest, AntiAliasingValueSetPerTypeAndRestored) {
    pass.currentDegAreaOverScreenArea = 0.01;
    canvas.aa = 0.7f;
    for (int type : {0, 3, 5, 19}) {
        auto d = drawn(around(type, 1));
        ASSERT_FALSE(d.empty());
        for (const auto& draw : d) EXPECT_EQ(draw.aa, 0.25f) << type;
        EXPECT_EQ(canvas.aa, 0.7f) << type;
    }
    for (int type : {6, 9, 13, 14}) {
        auto d = drawn(around(type, type == 9 ? 0 : 1));
        ASSERT_FALSE(d.empty());
        for (const auto& draw : d) EXPECT_FLOAT_EQ(draw.aa, 0.33f) << type;
        EXPECT_EQ(canvas.aa, 0.7f) << type;
    }
}

TEST_F(GroundGeometryRendererTest, DrawnOncePerPassAndOnlyWhenOnScreen) {
    pass.currentDegAreaOverScreenArea = 0.01;
    G apron = around(4, 1);
    renderer->OnPreRender2D();
    canvas.clear();
    for (int i = 0; i < 3; ++i) renderer->render2D(&apron, pass, 8, false);
    EXPECT_EQ(canvas.of("fill").size(), 1u) << "found in three leaves, drawn once";
    renderer->render2D(&apron, pass, 8, true);
    EXPECT_EQ(canvas.of("fill").size(), 2u) << "the highlighted draw is never blocked";
    renderer->OnPreRender2D();
    renderer->render2D(&apron, pass, 8, false);
    EXPECT_EQ(canvas.of("fill").size(), 3u) << "a new pass draws it again";

    // Wholly off the screen on one side: nothing; a box spanning the screen: drawn.
    EXPECT_TRUE(drawn(groundFeature(4, 1, squareAt(13.0, 47.05, 0.1))).empty());
    pass.currentDegAreaOverScreenArea = 0.08;
    EXPECT_FALSE(drawn(groundFeature(4, 1, squareAt(9.0, 49.0, 4.0))).empty());
    EXPECT_TRUE(drawn(groundFeature(4, 1, {})).empty()) << "a feature without points draws nothing";
}

TEST_F(GroundGeometryRendererTest, TaxiwayDesignators) {
    for (const char* yes : {"A", "b", "AB", "zY", "A1", "N12", "q007"})
        EXPECT_TRUE(GroundGeometryRenderer::isTaxiwayDesignator(yes)) << yes;
    for (const char* no : {"", "ABC", "AB1", "1A", "A1B", "A-1", " A", "\xc3\x84", "TWY A"})
        EXPECT_FALSE(GroundGeometryRenderer::isTaxiwayDesignator(no)) << no;
}

TEST_F(GroundGeometryRendererTest, OneTaxiwayLabelPerDesignatorAtItsLargestPiece) {
    pass.currentDegAreaOverScreenArea = 0.004;
    // Three pieces of "B": the middle one has the largest box; its nearest
    // point to the box centre lies on its bend.
    G small1 = groundFeature(1, 0, {{10.98, 47.0}, {10.985, 47.0}}, 0, "B");
    G large = groundFeature(1, 0, {{11.0, 47.0}, {11.02, 47.0}, {11.02, 47.02}}, 0, "B");
    G small2 = groundFeature(0, 0, {{11.03, 47.0}, {11.031, 47.003}}, 0, "B");
    G other = groundFeature(1, 0, {{11.0, 46.99}, {11.01, 46.99}}, 0, "K2");
    G closed = groundFeature(2, 0, {{11.0, 46.98}, {11.01, 46.98}}, 0, "C");
    G notDesignator = groundFeature(1, 0, {{11.0, 46.97}, {11.01, 46.97}}, 0, "AB1");
    G lonePoint = groundFeature(1, 0, {{11.0, 46.96}}, 0, "D");
    renderer->OnPreRender2D();
    int id = 1;
    for (G* g : {&small1, &large, &small2, &other, &closed, &notDesignator, &lonePoint})
        renderer->render2D(g, pass, id++, false);
    G lit = groundFeature(1, 0, {{11.0, 46.95}, {11.01, 46.95}}, 0, "H");
    renderer->render2D(&lit, pass, id++, true);

    const auto& pending = renderer->pendingTaxiwayLabels();
    ASSERT_EQ(pending.size(), 2u) << "B and K2 only: closed, non-designator, one point and highlighted get none";
    const auto& b = pending.at(L"B");
    EXPECT_NEAR(b.position.longitude, 11.02, 1e-6);
    EXPECT_NEAR(b.position.latitude, 47.01, 1e-6) << "the bend's nearest point to the centre (11.01, 47.01)";
    auto a = screen(large.bbNorthWest), c = screen(large.bbSouthEast);
    EXPECT_NEAR(b.size, double(c.X - a.X) * double(c.Y - a.Y), 0.05 * b.size + 4);

    EXPECT_TRUE(labels.getItems().empty()) << "nothing queued before the priority ends";
    renderer->OnPostPriority2D(pass, 291);
    EXPECT_TRUE(renderer->pendingTaxiwayLabels().empty());
    std::vector<std::wstring> texts = labelTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"B", L"K2"}));
    for (const auto& item : labels.getItems()) {
        EXPECT_EQ(item.direction, 90.0);
        EXPECT_EQ(item.textColor.color, 0xffffffffu);
        EXPECT_EQ(item.borderFactor, 4.0f);
        EXPECT_DOUBLE_EQ(item.symbolWidth, pass.getElementSize() * 0.01);
    }
    renderer->OnPostPriority2D(pass, 292);
    EXPECT_EQ(labelTexts().size(), 2u) << "emptied: the next priority queues nothing again";

    // At the label zoom edge no taxiway is labelled.
    pass.currentDegAreaOverScreenArea = 0.005;
    renderer->OnPreRender2D();
    renderer->render2D(&large, pass, 1, false);
    EXPECT_TRUE(renderer->pendingTaxiwayLabels().empty());
}

TEST_F(GroundGeometryRendererTest, LinesAreHitNearASegmentAreasInside) {
    pass.currentDegAreaOverScreenArea = 0.0085;
    G road = groundFeature(9, 0, {{10.8, 47.0}, {11.0, 47.0}, {11.0, 47.2}});
    auto on = screen({10.9, 47.0});
    const int reach = pass.getElementSize() / 2;
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &road, 1, on));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &road, 1, on + irr::core::vector2d<int>(0, reach)));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &road, 1, on + irr::core::vector2d<int>(0, reach + 2)));
    // No closing segment from the last point back to the first.
    auto closing = (screen({10.8, 47.0}) + screen({11.0, 47.2})) / 2;
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &road, 1, closing));

    // An L-shaped apron: inside hits, the box's empty corner does not.
    G apron = groundFeature(
        4, 1, {{10.98, 47.02}, {11.0, 47.02}, {11.0, 47.01}, {11.02, 47.01}, {11.02, 46.99}, {10.98, 46.99}});
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &apron, 2, screen({10.99, 47.0})));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &apron, 2, screen({11.01, 47.015})));

    // Zoom gate, point-count gate, a line of one point, no points.
    pass.currentDegAreaOverScreenArea = 0.0086;
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &road, 1, on));
    pass.currentDegAreaOverScreenArea = 0.005;
    std::vector<ChartPosition> many;
    for (int i = 0; i <= 2000; ++i) many.push_back({10.98 + i * 1e-5, 47.0});
    G long1 = groundFeature(9, 0, many);
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &long1, 3, screen({10.99, 47.0}))) << "2001 points";
    many.pop_back();
    G long2 = groundFeature(9, 0, many);
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &long2, 3, screen({10.99, 47.0}))) << "2000 points";
    G one = groundFeature(9, 0, {{11.0, 47.0}});
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &one, 4, screen({11.0, 47.0})));
    G none = groundFeature(4, 1, {});
    none.bbNorthWest = {10.9, 47.1}, none.bbSouthEast = {11.1, 46.9}, none.bbArea = 1e8;
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &none, 5, screen({11.0, 47.0})));
    // A hidden type is never hit.
    reopen({{"highways", "0"}}, 0.005);
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &road, 1, on));
}

TEST_F(GroundGeometryRendererTest, NothingIn3DAndDefaultTexts) {
    G g = around(4, 1, 0, "North apron");
    char data[3];
    g.writeStaticData(data);
    EXPECT_FALSE(renderer->isPotentiallyRenderable3D(1, nullptr, data));
    renderer->render3D(&g, nullptr, 1);
    EXPECT_EQ(renderer->getSelectionListLabel(&g, &fakes->units), "North apron");
    std::wstring title, subtitle;
    renderer->getTitles(title, subtitle, &g, &fakes->units);
    EXPECT_EQ(title, L"North apron");
    EXPECT_TRUE(subtitle.empty());
}

} // namespace
