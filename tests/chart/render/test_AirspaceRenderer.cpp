// The airspace renderer on the null driver: the style lookup in every theme
// and both style tables read back; draw and select priorities; the static
// pre-test against the element filter over the real-data fixture; the option
// gates; once per pass, the highlighted draw, band width, band side and fill;
// labels; the tap rules and bad input.
#include "AirspaceTestSupport.h"
#include "GroundFeatures.h"

#include "chart/elements/RemarksExtension.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace rendertest;
using irr::video::SColor;
using S = IChartElementRenderer::Style2D;
using CS = AirspaceRenderer::Style::ClassStyle;

class AirspaceRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<AirspaceRenderer>(look());
        renderer->setCanvas(&canvas);
        pass.currentDegAreaOverScreenArea = 1.0;
    }
    void TearDown() override {
        setStyle(S::STYLE_DARK);
        renderer.reset();
        RendererTest::TearDown();
    }
    void fresh() {
        canvas.draws.clear();
        labels.clear();
        labelled.clear();
        renderer->OnPreRender2D();
    }
    // One pass drawing the airspace (id 7).
    void draw(AirspaceElement& a, bool highlighted = false, int id = 7) {
        fresh();
        renderer->render2D(&a, pass, id, highlighted);
    }
    void useOptions(const IniFile::Section& extra) {
        useMap(extra);
        pass.currentDegAreaOverScreenArea = 1.0;
    }
    // The irrelevant list, as a layout's "blacklist" sets it.
    void blacklist(const std::string& words) {
        fakes->blacklist.clear();
        fakes->blacklist.addList(words);
    }
    bool showsStatic(const AirspaceElement& a) {
        char bytes[3] = {};
        a.writeStaticData(bytes);
        return renderer->isPotentiallyRenderable(1, pass, bytes);
    }
    bool shows(AirspaceElement& a) { return renderer->isEnabled2D(&a, pass); }

    AirspaceRecordingCanvas canvas;
    std::unique_ptr<AirspaceRenderer> renderer;
};

bool sameStyle(const CS& a, const CS& b) {
    return a.texture == b.texture && a.color == b.color && a.textureScale == b.textureScale && a.width == b.width &&
           a.continuousBand == b.continuousBand && a.fillAtGround == b.fillAtGround && a.fillColor == b.fillColor &&
           a.sideFill == b.sideFill;
}

TEST_F(AirspaceRendererTest, StyleLookupInEveryTheme) {
    struct Case {
        S theme;
        const char* airspaceClass;
        int bottom;
        const char* name;
        const char* entry;
    } const cases[] = {
        {S::STYLE_DARK, "C", 0, "", "C"},
        {S::STYLE_LIGHT, "C", 0, "", "CTR"},
        {S::STYLE_LIGHT, "C", 1000, "", "C"},
        {S::STYLE_LIGHT, "B", AirspaceElement::kUnlimited, "", "CTR"},
        {S::STYLE_LIGHT_2, "D", 0, "", "CTR"},
        {S::STYLE_LIGHT_2, "A", 0, "", "A"},
        {S::STYLE_DARK, "D", 0, "", "D"},
        {S::STYLE_DARK, "RAS", 0, "Hohenfels TMZ", "TMZ"},
        {S::STYLE_LIGHT, "RAS", 0, "Langen FIS", "FIS"},
        {S::STYLE_DARK, "RAS", 0, "Somewhere XYZ", "RAS"},
        {S::STYLE_DARK, "RAS", 0, "", "RAS"},
        {S::STYLE_DARK, "QQ", 0, "", "Default"},
        {S::STYLE_LIGHT, "", 0, "", "Default"},
        {S::STYLE_DARK, "F", 0, "CYR123 north", "RA"},
        {S::STYLE_DARK, "F", 0, "CYA105", "WA"},
        {S::STYLE_DARK, "F", 0, "CYD", "WA"},
        {S::STYLE_DARK, "F", 0, "CYR1 then CYA2", "WA"},  // the last group decides
        {S::STYLE_DARK, "F", 0, "CYA1 then CYR2", "RA"},
        {S::STYLE_DARK, "F", 0, "CY", "F"},
        {S::STYLE_DARK, "F", 0, "cyr9", "F"},
        {S::STYLE_LIGHT, "F", 0, "Plain name", "F"},
    };
    for (const Case& c : cases) {
        setStyle(c.theme);
        AirspaceElement a = makeAirspace(c.airspaceClass, c.bottom, square(11, 47, 0.1), c.name);
        const CS& expected = renderer->getStyleTable(c.theme).classStyles.at(c.entry);
        EXPECT_TRUE(sameStyle(renderer->getStyle(&a), expected))
            << c.airspaceClass << " " << c.name << " bottom " << c.bottom << " theme " << c.theme << " wants " << c.entry;
    }
}

// One row of a style table as the chart design gives it; width in width units.
struct Row {
    const char* words;
    const char* texture;
    irr::u32 color;
    float scale, width;
    bool continuous, fillAtGround;
    irr::u32 fill;
    bool sideFill;
};

const Row kDarkRows[] = {
    {"Default", "airspaceLine", 0xffffffff, 1.0f, 1, true, false, 0x80ff6b3d, false},
    {"A B", "airspaceLine", 0xff339bff, 1.0f, 1.25f, true, true, 0x80ff6b3d, true},
    {"C CTR", "airspaceLine", 0xfff700f7, 1.0f, 1.25f, true, true, 0x80ff6b3d, true},
    {"D", "dashed", 0xff8ac6ff, 1.0f, 1.5f, false, true, 0x80ff6b3d, true},
    {"E DO O OTHER", "airspaceLine", 0xc4404040, 1.0f, 0.9f, true, false, 0x80ff6b3d, false},
    {"F G", "airspaceLine", 0xff004080, 1.0f, 0.9f, true, false, 0x80ff6b3d, false},
    {"WA AA DA", "dashed", 0xffffff00, 1.5f, 1.5f, false, false, 0x80ff6b3d, true},
    {"RA PA TSA TRA", "dashedStrong", 0xffff3c3c, 1.5f, 1.5f, false, false, 0x80ff6b3d, true},
    {"MOA ADIZ", "dashed", 0xffff00ff, 1.5f, 1.5f, false, false, 0x80ff6b3d, true},
    {"NSA", "dashed", 0xffef00b6, 0.5f, 2.14f, false, false, 0x80ff6b3d, true},
    {"RAS", "airspaceLine", 0xc400a5a5, 1.0f, 1, true, false, 0x80ff6b3d, false},
    {"CTA FIS", "dashed", 0xff00c602, 1.0f, 1.25f, false, false, 0x80ff6b3d, true},
    {"FIR UIR", "dashed", 0xff00ffff, 1.0f, 1, false, false, 0x80ff6b3d, false},
    {"RMZ ATZ", "noShadeDashed", 0xff0010b2, 1.5f, 0.9f, false, true, 0x80b1cfff, false},
    {"TMZ", "icaoTMZ", 0xe6101112, 0.6f, 2, false, false, 0x80ff6b3d, false},
    {"PROTECT", "dashed", 0xffc0c0c0, 0.5f, 1, false, false, 0x80ff6b3d, false},
    {"UTA TMA OCA CBA", "airspaceLine", 0xffe0b400, 1.0f, 1, true, false, 0x80ff6b3d, false},
    {"AMA", "airspaceLine", 0xff906b00, 1.0f, 0.9f, true, false, 0x80ff6b3d, false},
    {"AWY", "dashed", 0xffe1e100, 2.5f, 1, false, false, 0x80ff6b3d, false},
    {"TP", "airspaceLine", 0xffaaaaaa, 1.0f, 1.25f, true, false, 0x80ff6b3d, false},
    {"Border", "dashed", 0xff000000, 0.5f, 1, false, false, 0x80ff6b3d, false},
};
const Row kLightRows[] = {
    {"A", "icao_CD", 0xffd11a3f, 1.0f, 2, true, true, 0x80ff6b3d, true},
    {"B C D", "icao_CD", 0xff122484, 1.0f, 2, true, true, 0x80ff6b3d, true},
    {"E", "airspaceLine", 0xff001185, 1.0f, 1, true, false, 0x80ff6b3d, false},
    {"CTR", "airspaceLineDashed", 0xff122484, 1.0f, 1, false, true, 0x80ff6b3d, true},
    {"RA PA TRA TSA DA", "icaoRA", 0xffff003a, 2.0f, 2, false, false, 0x80ff6b3d, true},
    {"WA", "dashed", 0xffff003a, 1.5f, 1.5f, false, false, 0x80ff6b3d, false},
    {"AA", "airspaceLineDashed", 0xffb80028, 1.5f, 0.9f, false, false, 0x80ff6b3d, false},
    {"FIS", "noShadeDashed", 0xff00c01d, 0.75f, 1.25f, false, false, 0x80ff6b3d, false},
    {"MRT", "airspaceLine", 0xdcb3001b, 1.0f, 0.5f, true, false, 0x80ff6b3d, false},
};

std::vector<std::string> wordsOf(const char* words) {
    std::vector<std::string> out;
    std::istringstream in(words);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void expectRow(const AirspaceRenderer::Style& style, const Row& row, float unit, const char* theme) {
    for (const std::string& word : wordsOf(row.words)) {
        SCOPED_TRACE(std::string(theme) + " " + word);
        auto found = style.classStyles.find(word);
        ASSERT_NE(found, style.classStyles.end());
        const CS& s = found->second;
        EXPECT_EQ(textureName(s.texture), std::string(row.texture) + ".png");
        EXPECT_EQ(s.color.color, row.color);
        EXPECT_FLOAT_EQ(s.textureScale, row.scale);
        EXPECT_FLOAT_EQ(s.width, row.width * unit);
        EXPECT_EQ(s.continuousBand, row.continuous);
        EXPECT_EQ(s.fillAtGround, row.fillAtGround);
        EXPECT_EQ(s.fillColor.color, row.fill);
        EXPECT_EQ(s.sideFill, row.sideFill);
    }
}

TEST_F(AirspaceRendererTest, EveryRowOfBothStyleTablesReadsBack) {
    // The null device's screen: 1280 x 720.
    EXPECT_DOUBLE_EQ(renderer->getScreenScale(), std::sqrt(1280.0 * 720.0));
    EXPECT_FLOAT_EQ(renderer->getWidthUnit(), float(std::sqrt(1280.0 * 720.0) * 0.0037947));
    const float unit = renderer->getWidthUnit();
    const auto& dark = renderer->getStyleTable(S::STYLE_DARK);
    const auto& light = renderer->getStyleTable(S::STYLE_LIGHT);
    size_t darkWords = 0;
    for (const Row& row : kDarkRows) {
        expectRow(dark, row, unit, "dark");
        darkWords += wordsOf(row.words).size();
    }
    EXPECT_EQ(dark.classStyles.size(), darkWords) << "no entry beyond the table";
    for (const Row& row : kLightRows) expectRow(light, row, unit, "light");
    // Light: the dark entries it does not replace, plus MRT.
    EXPECT_EQ(light.classStyles.size(), darkWords + 1);
    for (const auto& entry : dark.classStyles) {
        bool replaced = false;
        for (const Row& row : kLightRows)
            for (const std::string& w : wordsOf(row.words)) replaced |= w == entry.first;
        if (!replaced) {
            EXPECT_TRUE(sameStyle(light.classStyles.at(entry.first), entry.second)) << entry.first;
        }
    }
    const auto& light2 = renderer->getStyleTable(S::STYLE_LIGHT_2);
    ASSERT_EQ(light2.classStyles.size(), light.classStyles.size());
    for (const auto& entry : light.classStyles)
        EXPECT_TRUE(sameStyle(light2.classStyles.at(entry.first), entry.second)) << entry.first;
    for (int s = 0; s < 3; ++s) EXPECT_EQ(AirspaceRenderer::labelColor[s].color, 0xff000000u);
}

TEST_F(AirspaceRendererTest, DrawPriorityByClassWord) {
    struct Case { const char* airspaceClass; int priority; } const cases[] = {
        {"A", 433}, {"B", 432}, {"CTR", 430}, {"RAS", 415}, {"TP", 407}, {"Border", 402}, {"OTHER", 401},
        {"XYZ", 437}, {"Z", 435}, {"Q1", 444}, {"", 434}, {"a", 434}, {"CTRX", 458},
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace(c.airspaceClass, 0, square(11, 47, 0.1));
        EXPECT_EQ(renderer->getPriority(&a), c.priority) << "class '" << c.airspaceClass << "'";
    }
    EXPECT_EQ(AirspaceRenderer::classPriorityMap.size(), 33u);
}

TEST_F(AirspaceRendererTest, SelectPriorityOverClassFloorAndBoxSize) {
    struct Case {
        const char* airspaceClass;
        int bottom;
        double area;  // square metres
        int priority;
    } const cases[] = {
        {"A", 0, 0, 101500},
        {"A", -999999, 0, 101500},             // floor clamped to 0
        {"A", 399, 0, 101500},                 // floor in steps of 400 ft
        {"A", 400, 0, 101499},
        {"A", 40000, 0, 101400},
        {"A", 90000, 0, 101400},               // clamped at 40000
        {"C", 0, 0, 101300},
        {"K", 0, 0, 100500},                   // ten letters from A
        {"Z", 0, 0, 100500},                   // limited to ten
        {"", 0, 0, 100500},
        {"A", 0, 2.25, 100500},                // 1.5 m: floor(1.5) takes the step down to 99
        {"A", 0, 2.5e9, 51500},                // 50 km
        {"A", 0, 1e10, 1500},                  // exactly 100 km: the size term is 0
        {"A", 0, 1.0001e10, 1500},             // beyond it: no size term
        {"A", 0, 9.9e9, 1500},                 // 99.5 km: floor((100000 - 99498) / 1000) = 0
        {"D", 2000, 4e8, 80000 + 1500 - 5 - 300},  // 20 km
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace(c.airspaceClass, c.bottom, square(11, 47, 0.1));
        a.bbArea = c.area;
        EXPECT_EQ(renderer->getSelectPriority(&a), c.priority)
            << c.airspaceClass << " bottom " << c.bottom << " area " << c.area;
    }
}

TEST_F(AirspaceRendererTest, PreTestAndElementFilterAgreeOnTheFixture) {
    auto airspaces = fixtureElementsOfKind<AirspaceElement>(IChartElement::AIRSPACE);
    ASSERT_EQ(airspaces.size(), 29u);
    blacklist("CTA, TRA, E");
    struct Options { const char* airspaces; const char* below; const char* irrelevant; double zoom; } const sets[] = {
        {"1", "9999", "0", 1.0}, {"1", "9999", "1", 1.0}, {"0", "9999", "1", 0.1}, {"1", "0", "0", 0.1},
        {"1", "1000", "0", 0.3}, {"1", "5000", "1", 0.31}, {"1", "20000", "0", 0.01},
    };
    int shown = 0, hidden = 0, nearLimit = 0;
    for (const auto& o : sets) {
        useOptions({{"airspaces", o.airspaces}, {"airspacesBelow", o.below}, {"irrelevant", o.irrelevant}});
        pass.currentDegAreaOverScreenArea = o.zoom;
        for (const auto& a : airspaces) {
            bool element = shows(*a);
            std::ostringstream what;
            what << a->airspaceClass << " " << a->name << " bottom " << a->bottom << " options " << o.airspaces << " "
                 << o.below << " " << o.irrelevant << " " << o.zoom;
            // The static bottom is rounded to 2.3 m: within a step of the
            // limit the pre-test lets the element filter decide.
            if (std::abs(a->bottom - std::atoi(o.below)) <= 8 && a->airspaceClass != "TP") {
                ++nearLimit;
                EXPECT_TRUE(showsStatic(*a) || !element) << what.str();
            } else {
                EXPECT_EQ(showsStatic(*a), element) << what.str();
            }
            (element ? shown : hidden)++;
        }
    }
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
    EXPECT_GT(nearLimit, 0) << "the default limit 9999 lies next to the FL100 floors";
}

TEST_F(AirspaceRendererTest, OptionGates) {
    blacklist("FIR, TMZ");
    struct Case {
        const char* what;
        IniFile::Section options;
        double zoom;
        const char* airspaceClass;
        int bottom;
        const char* name;
        bool shown;
    } const cases[] = {
        {"layer off", {{"airspaces", "0"}}, 1.0, "C", 0, "", false},
        {"layer on", {}, 1.0, "C", 0, "", true},
        {"floor at the limit", {{"airspacesBelow", "3000"}}, 1.0, "C", 3000, "", true},
        {"floor one foot above", {{"airspacesBelow", "3000"}}, 1.0, "C", 3001, "", false},
        {"floor one code step above", {{"airspacesBelow", "3000"}}, 1.0, "C", 3008, "", false},
        {"surface marker below any limit", {{"airspacesBelow", "0"}}, 1.0, "C", -999999, "", true},
        {"blacklisted class", {}, 1.0, "FIR", 0, "", false},
        {"blacklisted class, irrelevant shown", {{"irrelevant", "1"}}, 1.0, "FIR", 0, "", true},
        {"blacklisted RAS local type", {}, 1.0, "RAS", 0, "Hohenfels TMZ", false},
        {"blacklisted RAS local type, irrelevant shown", {{"irrelevant", "1"}}, 1.0, "RAS", 0, "Hohenfels TMZ", false},
        {"other RAS local type", {}, 1.0, "RAS", 0, "Langen FIS", true},
        {"pattern at the zoom limit", {}, 0.3, "TP", 0, "", true},
        {"pattern beyond the zoom limit", {}, 0.31, "TP", 0, "", false},
        {"pattern ignores the floor", {{"airspacesBelow", "0"}}, 0.3, "TP", 1500, "", true},
        {"pattern with the layer off", {{"airspaces", "0"}}, 0.1, "TP", 0, "", false},
    };
    for (const Case& c : cases) {
        useOptions(c.options);
        pass.currentDegAreaOverScreenArea = c.zoom;
        AirspaceElement a = makeAirspace(c.airspaceClass, c.bottom, square(11, 47, 0.1), c.name);
        EXPECT_EQ(shows(a), c.shown) << c.what;
        draw(a);
        EXPECT_EQ(!canvas.bands().empty(), c.shown) << c.what << " (drawn)";
        // The static bottom is rounded to 2.3 m: one foot above the limit the
        // pre-test still lets the element filter decide.
        if (std::string(c.airspaceClass) != "RAS" && c.bottom != 3001) {
            EXPECT_EQ(showsStatic(a), c.shown) << c.what << " (static)";
        }
        irr::core::vector2d<int> centre = screen({11, 47});
        EXPECT_EQ(renderer->isMouseOver2D(pass, &a, 7, centre), c.shown) << c.what << " (tap)";
    }
}

TEST_F(AirspaceRendererTest, OncePerPassButTheHighlightedDrawAlways) {
    AirspaceElement a = makeAirspace("C", 1000, square(11, 47, 0.1));
    draw(a);
    renderer->render2D(&a, pass, 7, false);  // queued in a second area leaf
    EXPECT_EQ(canvas.bands().size(), 1u);
    renderer->render2D(&a, pass, 7, true);
    renderer->render2D(&a, pass, 7, true);
    auto bands = canvas.bands();
    ASSERT_EQ(bands.size(), 5u) << "band, then band and glow twice";
    EXPECT_EQ(bands[2].texture, "airspace_glow.png");
    EXPECT_EQ(bands[2].color.color, 0xffffffffu);
    EXPECT_FLOAT_EQ(bands[2].uScale, 0.1f);
    EXPECT_FLOAT_EQ(bands[2].width, bands[1].width);
    EXPECT_TRUE(bands[2].continuous);
    renderer->OnPreRender2D();  // the next pass (another tile)
    renderer->render2D(&a, pass, 7, false);
    EXPECT_EQ(canvas.bands().size(), 6u);
}

TEST_F(AirspaceRendererTest, BandWidthHalvesBeyondTheZoomThreshold) {
    AirspaceElement a = makeAirspace("D", 1000, square(11, 47, 0.1));
    const CS& style = renderer->getStyle(&a);
    for (double zoom : {30.0, 30.001}) {
        pass.currentDegAreaOverScreenArea = zoom;
        draw(a);
        ASSERT_EQ(canvas.bands().size(), 1u);
        const ShapeDraw band = canvas.bands()[0];
        EXPECT_FLOAT_EQ(band.width, zoom > 30 ? style.width / 2 : style.width) << zoom;
        EXPECT_EQ(band.texture, "dashed.png");
        EXPECT_EQ(band.color, style.color);
        EXPECT_FALSE(band.continuous);
        EXPECT_TRUE(band.closed);
        EXPECT_FLOAT_EQ(band.uScale, float(60.0 * 1.0 / (1.2649 * renderer->getScreenScale())));
    }
}

TEST_F(AirspaceRendererTest, BandSideAndFillByExclusionFloorAndClass) {
    struct Case {
        const char* what;
        const char* airspaceClass;
        int bottom;
        bool excludes, highlighted;
        float offset;
        bool filled;
    } const cases[] = {
        {"surface control zone", "C", 0, false, false, 0.5f, true},
        {"surface marker", "CTR", -999999, false, false, 0.5f, true},
        {"raised class C", "C", 1500, false, false, 0.0f, false},
        {"surface class E (never filled)", "E", 0, false, false, 0.0f, false},
        {"excluded surface zone", "C", 0, true, false, 1.0f, true},
        {"excluded raised zone", "C", 1500, true, false, 1.0f, false},
        {"excluded class E", "E", 0, true, false, 1.0f, false},
        {"highlighted surface zone", "C", 0, false, true, 0.5f, false},
        {"highlighted excluded zone", "C", 0, true, true, 1.0f, false},
        {"surface RMZ", "RMZ", 0, false, false, 0.5f, true},
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace(c.airspaceClass, c.bottom, square(11, 47, 0.1));
        a.excludes = c.excludes;
        draw(a, c.highlighted);
        auto bands = canvas.bands();
        ASSERT_FALSE(bands.empty()) << c.what;
        for (const ShapeDraw& band : bands) EXPECT_FLOAT_EQ(band.offset, c.offset) << c.what;
        auto fills = canvas.fills();
        ASSERT_EQ(fills.size(), c.filled ? 1u : 0u) << c.what;
        if (!c.filled) continue;
        const ShapeDraw& fill = fills[0];
        EXPECT_EQ(fill.color, renderer->getStyle(&a).fillColor) << c.what;
        EXPECT_EQ(fill.texture, "white.png");
        EXPECT_EQ(fill.material, irr::video::EMT_TRANSPARENT_VERTEX_ALPHA) << c.what;
        EXPECT_EQ(fill.cornerA, irr::core::vector2d<float>(pass.calcScreenCoordinatesf32(10.9, 47.1)));
        EXPECT_EQ(fill.cornerB, irr::core::vector2d<float>(pass.calcScreenCoordinatesf32(11.1, 46.9)));
        EXPECT_EQ(fill.points.size(), 4u);
        EXPECT_EQ(canvas.material, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL) << "material restored";
        EXPECT_TRUE(canvas.draws[0].fill) << "the fill lies under the band";
    }
}

TEST_F(AirspaceRendererTest, OutlinesTakeTheMapsOwnProjectionOfEachVertex) {
    // The renderer projects a whole outline with the frame read once: each
    // point must still be the map's projection of its vertex bit for bit,
    // with no point left over from a longer outline drawn before and none
    // lost when an outline outgrows the reserved point array.
    auto wobbly = [](int count) {
        std::vector<ChartPosition> v;
        for (int i = 0; i < count; ++i) {
            const double t = -2 * M_PI * i / count, r = 0.05 * (1 + 0.3 * std::sin(5.3 * t) + 1e-9 * i);
            v.push_back({11.0 + r * std::cos(t) + 1.0 / 3, 47.0 + r * std::sin(t) - 1.0 / 7});
        }
        return v;
    };
    for (int count : {2000, 7, int(AirspaceRenderer::kReservedPoints) + 5, 3}) {
        AirspaceElement a = makeAirspace("C", 0, wobbly(count));
        draw(a);
        const auto fills = canvas.fills();
        ASSERT_EQ(fills.size(), 1u) << count;
        ASSERT_EQ(fills[0].points.size(), size_t(count)) << "the unthinned outline";
        int differing = 0;
        for (int i = 0; i < count; ++i) {
            const irr::core::vector2d<float> want = pass.calcScreenCoordinatesf32(
                a.vertices[size_t(i)].longitude, a.vertices[size_t(i)].latitude);
            differing += fills[0].points[size_t(i)].X != want.X || fills[0].points[size_t(i)].Y != want.Y;
        }
        EXPECT_EQ(differing, 0) << count << " vertices";
    }
}

TEST_F(AirspaceRendererTest, FillGateOverBoxAreaAndZoom) {
    struct Case { double zoom; double area; bool bbAvail; bool filled; } const cases[] = {
        {1.0, 4.99e9, true, true},  {1.0, 5e9, true, false}, {1.0, 5e9, false, true},
        {0.02, 1e6, true, false},   {0.0201, 1e6, true, true},
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace("C", 0, square(11, 47, 0.1));
        a.bbArea = c.area, a.bbAvail = c.bbAvail;
        pass.currentDegAreaOverScreenArea = c.zoom;
        draw(a);
        EXPECT_EQ(canvas.fills().size(), c.filled ? 1u : 0u) << c.zoom << " " << c.area << " " << c.bbAvail;
    }
}

std::string withExtension(const RemarksExtensionMap& entries) { return addExtensionsToRemark("Remarks", entries); }

TEST(AirspaceLabelText, FromEachExtensionRule) {
    struct Case {
        const char* airspaceClass;
        const char* name;
        RemarksExtensionMap extension;
        const char* text;
    } const cases[] = {
        {"RAS", "Hohenfels TMZ", {{"t", "7000"}, {"m", "128.950"}}, "Code: 7000\nMonitor: 128.950\n"},
        {"RAS", "Hohenfels TMZ", {{"m", "128.950"}}, "Monitor: 128.950\n"},
        {"RAS", "Hohenfels TMZ", {{"t", "7000"}}, "Code: 7000"},
        {"RAS", "Hohenfels TMZ", {{"fr", "120.700"}}, ""},  // a TMZ shows code and monitor only
        {"RAS", "Langen FIS", {{"fr", "119.150"}, {"fn", "Langen Information"}}, "Langen Information:\n119.150"},
        {"C", "", {{"fr", "120.700"}, {"fn", "KMIC TWR"}}, "KMIC TWR:\n120.700"},
        {"C", "", {{"fr", "120.700"}}, "120.700"},
        {"C", "", {{"fn", "KMIC TWR"}}, ""},
        {"C", "", {{"t", "7000"}}, ""},
        {"D", "", {}, ""},
    };
    for (const Case& c : cases) {
        AirspaceElement a;
        a.airspaceClass = c.airspaceClass, a.name = c.name, a.remarks = withExtension(c.extension);
        EXPECT_EQ(AirspaceRenderer::labelText(a), c.text) << c.airspaceClass << " " << c.name;
    }
}

TEST_F(AirspaceRendererTest, LabelHalfwayFromTheBoxCentreToTheFirstVertex) {
    AirspaceElement a = makeAirspace("C", 1000, square(11, 47, 0.1));
    a.remarks = withExtension({{"fr", "120.700"}, {"fn", "KMIC TWR"}});
    draw(a);
    ASSERT_EQ(labels.getItems().size(), 1u);
    const auto& label = labels.getItems()[0];
    EXPECT_EQ(label.text, L"KMIC TWR:\n120.700");
    EXPECT_NEAR(label.anchor.longitude, 10.95, 1e-3);
    EXPECT_NEAR(label.anchor.latitude, 47.05, 1e-3);
    EXPECT_EQ(label.textColor.color, 0xff000000u);
    EXPECT_FLOAT_EQ(label.textScale, 0.5f);
    EXPECT_FALSE(label.drawBox);

    renderer->OnPreRender2D();
    renderer->render2D(&a, pass, 7, false);  // the next tile: one label per redraw
    EXPECT_EQ(labels.getItems().size(), 1u);
    draw(a, true);
    EXPECT_TRUE(labels.getItems().empty()) << "no label on the highlighted draw";
    for (double zoom : {1.99, 2.0}) {
        pass.currentDegAreaOverScreenArea = zoom;
        draw(a);
        EXPECT_EQ(labels.getItems().size(), zoom < 2 ? 1u : 0u) << zoom;
    }
}

TEST_F(AirspaceRendererTest, LabelFollowsChangesOfTheAirspaceUnderTheSameId) {
    // The renderer keeps labels between frames; after each change of what a
    // label comes from, it must queue what a renderer that never saw the
    // airspace queues.
    const AirspaceElement base = [] {
        AirspaceElement a = makeAirspace("C", 1000, square(11, 47, 0.1), "Zone TMZ");
        a.remarks = withExtension({{"fr", "120.700"}, {"fn", "KMIC TWR"}, {"t", "7000"}});
        return a;
    }();
    const struct {
        const char* change;
        std::function<void(AirspaceElement&)> apply;
        const wchar_t* text;
    } changes[] = {
        {"unchanged", [](AirspaceElement&) {}, L"KMIC TWR:\n120.700"},
        {"frequency", [](AirspaceElement& a) { a.remarks = withExtension({{"fr", "121.000"}, {"fn", "KMIC TWR"}}); },
         L"KMIC TWR:\n121.000"},
        {"class RAS with a TMZ name", [](AirspaceElement& a) { a.airspaceClass = "RAS"; }, L"Code: 7000"},
        {"name", [](AirspaceElement& a) { a.airspaceClass = "RAS", a.name = "Zone FIS"; }, L"KMIC TWR:\n120.700"},
        {"first vertex", [](AirspaceElement& a) { a.vertices.front().longitude -= 0.05; }, L"KMIC TWR:\n120.700"},
        {"first vertex, same box",
         [](AirspaceElement& a) { std::rotate(a.vertices.begin(), a.vertices.begin() + 1, a.vertices.end()); },
         L"KMIC TWR:\n120.700"},
        {"box",
         [](AirspaceElement& a) {
             a.vertices.back().latitude -= 0.08;
             a.recalculateBoundingBox();
         },
         L"KMIC TWR:\n120.700"},
        {"no extension", [](AirspaceElement& a) { a.remarks = "Remarks"; }, L""},
    };
    auto labelOf = [&](AirspaceRenderer& r, AirspaceElement& a) {
        fresh();
        r.OnPreRender2D();
        r.render2D(&a, pass, 7, false);
        const auto& items = labels.getItems();
        return items.empty() ? RGDContent() : items.front();
    };
    AirspaceElement first = base;
    labelOf(*renderer, first);
    for (const auto& c : changes) {
        AirspaceElement a = base;
        c.apply(a);
        const RGDContent got = labelOf(*renderer, a);
        AirspaceRenderer newcomer(look());
        newcomer.setCanvas(&canvas);
        const RGDContent expected = labelOf(newcomer, a);
        EXPECT_EQ(got.text, c.text) << c.change;
        EXPECT_EQ(got.text, expected.text) << c.change;
        EXPECT_EQ(got.anchor.longitude, expected.anchor.longitude) << c.change;
        EXPECT_EQ(got.anchor.latitude, expected.anchor.latitude) << c.change;
        EXPECT_EQ(got.size, expected.size) << c.change;
    }
}

TEST_F(AirspaceRendererTest, AirspaceOutsideThePassDrawsNothing) {
    struct Case { double lon, lat, half; bool drawn; } const cases[] = {
        {11, 47, 0.1, true},       // inside
        {20, 47, 0.1, false},      // far east
        {11, 47, 10, true},        // covers the whole view
        {11, 47.7, 0.3, true},     // reaching in from the north
        {11, 49, 0.1, false},      // north of the view
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace("C", 1000, square(c.lon, c.lat, c.half));
        draw(a);
        EXPECT_EQ(canvas.bands().size(), c.drawn ? 1u : 0u) << c.lon << " " << c.lat << " " << c.half;
    }
}

TEST_F(AirspaceRendererTest, TapRules) {
    AirspaceElement small = makeAirspace("C", 1000, square(11, 47, 0.1));
    irr::core::vector2d<int> centre = screen({11, 47});
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &small, 1, centre)) << "inside";
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &small, 1, screen({11.3, 47}))) << "outside the box";
    // A triangle: the box's corner beside the slanted edge is outside the area.
    AirspaceElement triangle = makeAirspace("C", 1000, {{10.8, 47.2}, {11.2, 47.2}, {10.8, 46.8}});
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &triangle, 1, screen({10.85, 47.15})));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &triangle, 1, screen({11.15, 46.85}))) << "in the box, not the area";
    // Enclosing the whole view: a tap there means something else.
    AirspaceElement huge = makeAirspace("FIR", 1000, square(11, 47, 10));
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &huge, 1, centre));
    // One vertex on the screen is enough.
    AirspaceElement pointing = makeAirspace("FIR", 1000, {{11.1, 47.1}, {25, 40}, {-5, 40}});
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &pointing, 1, screen({11.1, 47.05})));
    // No vertex on the screen, but an edge across it.
    AirspaceElement band = makeAirspace("FIR", 1000, {{-10, 47.1}, {30, 47.1}, {30, 40}, {-10, 40}});
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &band, 1, screen({11, 46.9})));
}

TEST_F(AirspaceRendererTest, BadInput) {
    // No vertices: nothing drawn, no label, never hit.
    AirspaceElement empty = makeAirspace("C", 0, {});
    empty.remarks = withExtension({{"fr", "120.700"}});
    draw(empty);
    EXPECT_TRUE(canvas.draws.empty());
    EXPECT_TRUE(labels.getItems().empty());
    EXPECT_FALSE(renderer->isMouseOver2D(pass, &empty, 1, screen({0, 0})));
    // One or two vertices: never hit.
    for (auto vertices : {std::vector<ChartPosition>{{11, 47}}, std::vector<ChartPosition>{{10.9, 47.1}, {11.1, 46.9}}}) {
        AirspaceElement few = makeAirspace("C", 0, vertices);
        EXPECT_FALSE(renderer->isMouseOver2D(pass, &few, 1, screen({11, 47}))) << vertices.size();
    }
    // Larger than the reserved projection array: it grows.
    std::vector<ChartPosition> circle;
    const int n = int(AirspaceRenderer::kReservedPoints) + 1000;
    for (int i = 0; i < n; ++i)
        circle.push_back({11 + 0.1 * std::sin(2 * M_PI * i / n), 47 + 0.1 * std::cos(2 * M_PI * i / n)});
    AirspaceElement big = makeAirspace("C", 0, circle);
    draw(big);
    ASSERT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(canvas.fills()[0].points.size(), size_t(n));
    EXPECT_TRUE(renderer->isMouseOver2D(pass, &big, 1, screen({11, 47})));
}

TEST_F(AirspaceRendererTest, OutlinesBeyondTheDrawerLimitDrawThroughTheRealDrawerWithoutCrashing) {
    renderer->setCanvas(nullptr);
    std::vector<ChartPosition> zigzag;
    const int n = int(Drawer2D::kMaxVertices) + 10;
    for (int i = 0; i < n; ++i) zigzag.push_back({10.8 + 0.4 * i / n, 47 + (i % 2 ? 0.1 : -0.1)});
    AirspaceElement a = makeAirspace("C", 0, zigzag);
    ASSERT_NE(look().drawer, nullptr);
    irr::video::E_MATERIAL_TYPE before = look().drawer->getMaterialType();
    fresh();
    renderer->render2D(&a, pass, 7, false);
    renderer->render2D(&a, pass, 7, true);
    EXPECT_EQ(look().drawer->getMaterialType(), before) << "the fill's material type restored";
}

} // namespace
