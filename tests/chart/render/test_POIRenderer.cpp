// The place renderer on the null driver: the rule per type and map option with
// its zoom limits at their edges, the style tables per theme, the name wrapping
// and the elevation line in both units, forced labels, the hit square, the
// sketch, the selection row and the priorities.
#include "NavaidTestSupport.h"

#include "chart/elements/POIElement.h"
#include "chart/render/POIRenderer.h"
#include "util/UnitConverter.h"

#include <ITexture.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using rendertest::RendererTest;

class POIRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<POIRenderer>(look());
        renderer->setCanvas(&canvas);
        place = poi(POIElement::CITY, "Innsbruck", {11.1, 47.1});
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    static POIElement poi(POIElement::POIType type, const std::string& name, ChartPosition position,
                          int16_t altitude = POIElement::kUnknownAltitude) {
        POIElement p;
        p.poiType = type;
        p.name = name;
        p.position = position;
        p.altitude = altitude;
        return p;
    }
    bool preTest(int type) {
        char data[3] = {9, char(type), 0};
        return renderer->isPotentiallyRenderable(1, pass, data);
    }
    // One fresh draw of the place at a zoom measure; the labels it queued.
    std::vector<std::wstring> drawAt(const POIElement& p, double zoom, bool highlighted = false) {
        labels.clear();
        labelled.clear();
        pass.currentDegAreaOverScreenArea = zoom;
        canvas.clear();
        canvas.tints.clear();
        renderer->render2D(const_cast<POIElement*>(&p), pass, 5, highlighted);
        return labelTexts();
    }

    rendertest::TintLogCanvas canvas;
    std::unique_ptr<POIRenderer> renderer;
    POIElement place;
};

TEST_F(POIRendererTest, RulePerTypeAndOptionAgreesForStaticDataAndDrawing) {
    struct Case {
        const char* pois;
        const char* cities;
        const char* peaks;
        std::vector<int> shown;
    };
    const std::vector<int> all = {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (const Case& c :
         {Case{"1", "1", "1", all}, Case{"0", "1", "1", {}},
          Case{"1", "0", "1", {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
          Case{"1", "1", "0", {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24}}}) {
        useMap({{"pois", c.pois}, {"cities", c.cities}, {"peaks", c.peaks}});
        // Zoomed in so far that every type with a limit above 0 passes.
        pass.currentDegAreaOverScreenArea = 1e-4;
        for (int type = 0; type <= 26; ++type) {
            bool expected = std::find(c.shown.begin(), c.shown.end(), type) != c.shown.end();
            EXPECT_EQ(preTest(type), expected) << c.pois << c.cities << c.peaks << " type " << type;
            POIElement p = poi(POIElement::POIType(type), "X", {11.1, 47.1});
            EXPECT_EQ(!drawAt(p, 1e-4).empty(), expected) << c.pois << c.cities << c.peaks << " type " << type;
            EXPECT_EQ(renderer->isMouseOver2D(pass, &p, 1, screen(p.position)), expected) << type;
        }
    }
    // The byte is read unsigned: 0xff is no type at all.
    EXPECT_FALSE(preTest(0xff));
    EXPECT_FALSE(renderer->isPotentiallyRenderable3D(1, nullptr, nullptr));
}

TEST_F(POIRendererTest, ZoomLimitsAtTheirEdges) {
    const double above = 1e-9;
    struct Case {
        int type;
        double limit;
    };
    for (const Case& c :
         {Case{POIElement::CITY, 0.87}, Case{POIElement::HAMLET, 0.0038}, Case{POIElement::STATE, 63},
          Case{POIElement::PEAK, 0.5}, Case{POIElement::LAKE_400, 2.5}, Case{POIElement::SUBURB, 0.044}}) {
        pass.currentDegAreaOverScreenArea = c.limit;
        EXPECT_TRUE(preTest(c.type)) << c.type;
        pass.currentDegAreaOverScreenArea = c.limit + above;
        EXPECT_FALSE(preTest(c.type)) << c.type;
    }
    // Regions are never drawn; countries and seas have no limit.
    pass.currentDegAreaOverScreenArea = 1e-12;
    EXPECT_FALSE(preTest(POIElement::REGION));
    pass.currentDegAreaOverScreenArea = 1e12;
    EXPECT_TRUE(preTest(POIElement::COUNTRY));
    EXPECT_TRUE(preTest(POIElement::OCEAN));
}

TEST_F(POIRendererTest, StyleTablesPerTheme) {
    struct Case {
        int type;
        std::string icon0;
        irr::u32 tint0, label0;
        std::string icon1;
        irr::u32 tint1, label1, tint2;
    };
    for (const Case& c :
         {Case{0, "", 0xff000000, 0xff000000, "", 0xff000000, 0xff000000, 0xff000000},
          Case{3, "poi.png", 0xffff0000, 0xffff0000, "icaoPOI.png", 0xffffffff, 0xff000000, 0xc4ffffff},
          Case{5, "poi.png", 0xff0000ff, 0xff0000ff, "icaoPOI.png", 0xffffffff, 0xff000000, 0xc4ffffff},
          Case{7, "poi.png", 0xffd6d6d6, 0xffd6d6d6, "icaoPOI.png", 0xffffffff, 0xff000000, 0xc4ffffff},
          Case{12, "poi.png", 0xffd6d6d6, 0xffd6d6d6, "icaoPOI.png", 0xffffffff, 0xff000000, 0xc4ffffff},
          Case{13, "", 0xff000000, 0xff000000, "", 0xff000000, 0xff000000, 0xff000000},
          Case{17, "", 0xff5ca8ff, 0xff5ca8ff, "", 0xff1ba7cd, 0xff1ba7cd, 0xff1ba7cd},
          Case{19, "peak.png", 0xff4c3f20, 0xff4c3f20, "peak.png", 0xff4c3f20, 0xff4c3f20, 0xff4c3f20},
          Case{20, "peak.png", 0xffae1613, 0xffae1613, "peak.png", 0xffae1613, 0xffae1613, 0xffae1613},
          Case{24, "", 0xff5ca8ff, 0xff5ca8ff, "", 0xff1ba7cd, 0xff1ba7cd, 0xff1ba7cd}}) {
        const auto& dark = renderer->styleOf(IChartElementRenderer::STYLE_DARK)[size_t(c.type)];
        const auto& light = renderer->styleOf(IChartElementRenderer::STYLE_LIGHT)[size_t(c.type)];
        const auto& light2 = renderer->styleOf(IChartElementRenderer::STYLE_LIGHT_2)[size_t(c.type)];
        EXPECT_EQ(rendertest::textureName(dark.icon), c.icon0) << c.type;
        EXPECT_EQ(dark.iconColor.color, c.tint0) << c.type;
        EXPECT_EQ(dark.labelColor.color, c.label0) << c.type;
        EXPECT_EQ(rendertest::textureName(light.icon), c.icon1) << c.type;
        EXPECT_EQ(light.iconColor.color, c.tint1) << c.type;
        EXPECT_EQ(light.labelColor.color, c.label1) << c.type;
        // The second light theme: only the place symbols' tint differs.
        EXPECT_EQ(rendertest::textureName(light2.icon), c.icon1) << c.type;
        EXPECT_EQ(light2.iconColor.color, c.tint2) << c.type;
        EXPECT_EQ(light2.labelColor.color, c.label1) << c.type;
        float border = c.type == 19 || c.type == 20 ? 0.5f : 0.0f;
        for (const auto* s : {&dark, &light, &light2}) EXPECT_EQ(s->labelBorder, border) << c.type;
    }
}

TEST(POIRendererWrap, NamesWrapNearPosition13LeftFirstAndCut) {
    struct Case {
        std::wstring name, shown;
    };
    for (const Case& c : {
             Case{L"Thirteen char", L"Thirteen char"},                                      // 13: whole
             Case{L"Fourteen chars", L"Fourteen\nchars"},                                   // break at 8
             Case{L"Abcdefghijkl m-opqrst", L"Abcdefghijkl\nm-opqrst"},                     // 12 left before 14 right
             Case{L"Abcdefghijklmn-pqrst", L"Abcdefghijklmn\npqrst"},                       // only at 14
             Case{L"AbcdefghijklmnopqrsT", L"AbcdefghijklmnopqrsT"},                        // 20, no break: whole
             Case{L"AbcdefghijklmnopqrsTu", L"Abcdefghijklmnopqr.."},                       // 21, no break: cut
             Case{L"Abcdefghijklmnopqrstuvwxyzabcdefghijklmn", L"Abcdefghijklmnopqr.."},    // 40, no break
             Case{L"Abcdefghijklmnopqrstuvwxyzab d", L"Abcdefghijklmnopqrstuvwxyzab\nd"},   // 30: not shortened
             Case{L"Abcdefghijklmnopqrstuvwxyzab de", L"Abcdefghijklmnopqr.."},             // 31: cut to 30, no break
             Case{L"A_cdefghijklmnopqrstuvwxyzabcdef", L"A\ncdefghijklmnopqrstuvwxyzab.."}, // break found far left
             Case{L"Abcdefghijkl\tnop", L"Abcdefghijkl\nnop"},
             Case{L"Bad Reichenhall-Süd", L"Bad Reichenhall\nSüd"}, // characters, not bytes
         }) {
        EXPECT_EQ(POIRenderer::wrapName(c.name), c.shown) << std::string(c.name.begin(), c.name.end());
    }
}

TEST_F(POIRendererTest, LabelsForcedBelowTheSymbolWithTheElevationInThePilotsUnit) {
    pass.currentDegAreaOverScreenArea = 0.01;
    std::vector<std::wstring> texts = drawAt(place, 0.01);
    ASSERT_EQ(texts, std::vector<std::wstring>{L"Innsbruck"});
    const RGDContent& label = labels.getItems()[0];
    double size = double(float(pass.getElementSize()) * 0.4f);
    EXPECT_DOUBLE_EQ(label.direction, 180.0);
    EXPECT_DOUBLE_EQ(label.symbolWidth, size);
    EXPECT_DOUBLE_EQ(label.symbolHeight, size);
    EXPECT_EQ(label.textColor.color, 0xffd6d6d6u);
    EXPECT_FLOAT_EQ(label.textScale, 0.4f);
    EXPECT_FALSE(label.drawBox);
    EXPECT_TRUE(label.centerLines);
    EXPECT_FLOAT_EQ(label.borderFactor, 0.0f);
    // Cut by characters, not bytes.
    std::string wide;
    for (int i = 0; i < 25; ++i) wide += "\xc3\x84"; // 25 times an umlaut A: 50 bytes
    EXPECT_EQ(drawAt(poi(POIElement::CITY, wide, {11.1, 47.1}), 0.01),
              std::vector<std::wstring>{std::wstring(18, L'\u00c4') + L".."});
    // Forced: shown far beyond the map's usual label limit of 6.
    EXPECT_EQ(drawAt(poi(POIElement::COUNTRY, "Austria", {11.1, 47.1}), 500.0).size(), 1u);

    ASSERT_FLOAT_EQ(POIRenderer::poiScale[POIElement::PEAK], 0.28f);
    struct Case {
        POIElement::POIType type;
        int16_t feet;
        uint32_t unit;
        std::wstring text;
        float border;
    };
    for (const Case& c : {Case{POIElement::PEAK, 12461, 1, L"Zugspitze\n12461", 0.5f},
                          Case{POIElement::PEAK, 12461, 0, L"Zugspitze\n3798", 0.5f}, // 3798.1 m
                          Case{POIElement::VOLCANO, -5, 0, L"Zugspitze\n-2", 0.5f},   // -1.524 m
                          Case{POIElement::VOLCANO, 0, 1, L"Zugspitze\n0", 0.5f},
                          Case{POIElement::PEAK, POIElement::kUnknownAltitude, 1, L"Zugspitze", 0.0f},
                          Case{POIElement::TOWN, 2000, 1, L"Zugspitze", 0.0f}}) {
        setUnit(units::ALTITUDE, c.unit);
        texts = drawAt(poi(c.type, "Zugspitze", {11.1, 47.1}, c.feet), 0.01);
        ASSERT_EQ(texts.size(), 1u) << c.feet;
        EXPECT_EQ(texts[0], c.text) << c.feet;
        EXPECT_FLOAT_EQ(labels.getItems()[0].borderFactor, c.border);
        EXPECT_DOUBLE_EQ(labels.getItems()[0].symbolWidth,
                         double(float(pass.getElementSize()) * POIRenderer::poiScale[c.type]));
    }
    // Peaks' names stop at 0.095, their symbols at 0.5.
    POIElement peak = poi(POIElement::PEAK, "Zugspitze", {11.1, 47.1}, 100);
    EXPECT_EQ(drawAt(peak, 0.095).size(), 1u);
    EXPECT_TRUE(drawAt(peak, 0.0951).empty());
    EXPECT_EQ(canvas.tints, (std::vector<irr::u32>{0xff4c3f20, 0xffffffff}));
    EXPECT_TRUE(drawAt(peak, 0.51).empty());
    EXPECT_TRUE(canvas.tints.empty());
}

TEST_F(POIRendererTest, OneLabelPerRedrawNoneWhenHighlightedOrOutsideOrWithDescriptionsOff) {
    pass.currentDegAreaOverScreenArea = 0.01;
    labels.clear();
    labelled.clear();
    renderer->render2D(&place, pass, 5, false);
    renderer->render2D(&place, pass, 5, false);
    renderer->render2D(&place, pass, 5, true);
    EXPECT_EQ(labelTexts().size(), 1u);
    EXPECT_TRUE(drawAt(place, 0.01, true).empty());
    EXPECT_EQ(canvas.tints, (std::vector<irr::u32>{0xffd6d6d6, 0xffffffff})) << "the highlighted draw tints the symbol";

    const MapFrame& f = pass.frame;
    EXPECT_EQ(drawAt(poi(POIElement::CITY, "Edge", {f.west, f.north}), 0.01).size(), 1u);
    EXPECT_TRUE(drawAt(poi(POIElement::CITY, "Out", {f.west - 1e-6, 47.0}), 0.01).empty());
    EXPECT_TRUE(canvas.tints.empty());

    useMap({{"descriptions", "0"}});
    EXPECT_TRUE(drawAt(place, 0.01).empty());
}

TEST_F(POIRendererTest, ThemeTintsTheSymbol) {
    for (auto style : {IChartElementRenderer::STYLE_DARK, IChartElementRenderer::STYLE_LIGHT,
                       IChartElementRenderer::STYLE_LIGHT_2}) {
        setStyle(style);
        drawAt(place, 0.01);
        EXPECT_EQ(canvas.tints,
                  (std::vector<irr::u32>{renderer->styleOf(style)[POIElement::CITY].iconColor.color, 0xffffffff}))
            << style;
    }
    setStyle(IChartElementRenderer::STYLE_DARK);
}

TEST_F(POIRendererTest, HitSquareOfPoint4ElementSizesInsideThePanel) {
    pass.currentDegAreaOverScreenArea = 0.01;
    irr::core::vector2d<int> at = screen(place.position);
    const float half = 0.4f * float(pass.getElementSize());
    const int in = int(half), out = int(half) + 1;
    struct Case {
        int dx, dy;
        bool hit;
    };
    for (const Case& c :
         {Case{0, 0, true}, Case{in, in, true}, Case{-in, -in, true}, Case{out, 0, false}, Case{0, -out, false}}) {
        EXPECT_EQ(renderer->isMouseOver2D(pass, &place, 1, at + irr::core::vector2d<int>(c.dx, c.dy)), c.hit)
            << c.dx << "," << c.dy;
    }
    // The same square for peaks, whose symbol is smaller.
    POIElement peak = poi(POIElement::PEAK, "P", place.position, 10);
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &peak, 1, at + irr::core::vector2d<int>(in, in)));
    // Strictly inside the panel.
    const MapFrame& f = pass.frame;
    POIElement corner = poi(POIElement::CITY, "C", {f.west, f.north});
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &corner, 1, {0, 0}));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &corner, 1, {1, 1}));
}

TEST_F(POIRendererTest, SketchOfTheThemesSymbolOrTheDefaultOne) {
    // The null device's screen is 1280 x 720: the limit is 72.
    struct Case {
        POIElement::POIType type;
        std::string texture;
        irr::u32 tint;
    };
    for (const Case& c :
         {Case{POIElement::CITY, "poi.png", 0xffd6d6d6}, Case{POIElement::PEAK, "peak.png", 0xff4c3f20},
          Case{POIElement::SEA, "poi.png", 0xff5ca8ff}, Case{POIElement::UNKNOWN, "poi.png", 0xffffffff},
          Case{POIElement::POIType(200), "poi.png", 0xffffffff}}) {
        canvas.clear();
        canvas.tints.clear();
        POIElement p = poi(c.type, "S", {11, 47});
        renderer->renderSketch(&p, {0, 0, 400, 100});
        ASSERT_EQ(canvas.draws.size(), 1u) << c.type;
        EXPECT_EQ(canvas.draws[0].texture, c.texture) << c.type;
        EXPECT_EQ(canvas.draws[0].color.color, c.tint) << c.type;
        EXPECT_EQ(canvas.draws[0].position, irr::core::vector2d<int>(164, 14));
        EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(72, 72));
        EXPECT_EQ(canvas.tints.back(), 0xffffffffu);
    }
}

TEST_F(POIRendererTest, SelectionRowTitlesAndPriorities) {
    units::UnitConverter* converter = &fakes->units;
    struct Case {
        POIElement::POIType type;
        std::string name;
        int16_t feet;
        uint32_t unit;
        std::string row;
    };
    for (const Case& c : {Case{POIElement::PEAK, "Zugspitze", 9718, 1, "Peak: Zugspitze\n(9718ft)"},
                          Case{POIElement::PEAK, "Zugspitze", 9718, 0, "Peak: Zugspitze\n(2962m)"},
                          Case{POIElement::LAKE_1, "Achensee", POIElement::kUnknownAltitude, 1, "Lake: Achensee"},
                          Case{POIElement::CITY, "", POIElement::kUnknownAltitude, 1, "City"},
                          Case{POIElement::UNKNOWN, "Nowhere", 0, 1, ": Nowhere\n(0ft)"}}) {
        setUnit(units::ALTITUDE, c.unit);
        POIElement p = poi(c.type, c.name, {11, 47}, c.feet);
        EXPECT_EQ(renderer->getSelectionListLabel(&p, converter), c.row);
        EXPECT_TRUE(renderer->getSelectionListDetails(&p, converter, true).empty());
    }
    std::wstring title, subtitle = L"x";
    renderer->getTitles(title, subtitle, &place, converter);
    EXPECT_EQ(title, L"Innsbruck");
    EXPECT_TRUE(subtitle.empty());
    EXPECT_EQ(renderer->getPriority(&place), 250);
    EXPECT_EQ(renderer->getSelectPriority(&place), 0);
}

} // namespace
