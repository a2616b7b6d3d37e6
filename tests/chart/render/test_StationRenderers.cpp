// The VOR and NDB renderers on the null driver: the station rule over zoom
// boundaries, airway layers, the target and negative ids (both renderers,
// one table); the VOR's tint and the NDB's lack of one; labels per theme;
// the ring of the highlighted draw; sketches; every text of both kinds.
#include "NavaidTestSupport.h"

#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/VORRenderer.h"
#include "navigation/ProcedureManager.h"

#include <gtest/gtest.h>

namespace {

using namespace rendertest;
using S = IChartElementRenderer::Style2D;

class StationRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        vorRenderer = std::make_unique<VORRenderer>(look());
        ndbRenderer = std::make_unique<NDBRenderer>(look());
        vorRenderer->setCanvas(&canvas);
        ndbRenderer->setCanvas(&canvas);
        vor.ident = "ABC";
        vor.name = "Alpha";
        vor.mhz = 113, vor.khz = 50;
        vor.vorType = VORElement::KIND_VORDME;
        vor.position = {11.1, 47.1};
        ndb.ident = "XY";
        ndb.name = "Yankee";
        ndb.freq = 350;
        ndb.position = {10.9, 46.9};
    }
    void TearDown() override {
        vorRenderer.reset();
        ndbRenderer.reset();
        RendererTest::TearDown();
    }
    static void setBits(NavaidElement& e, int bits) {
        e.highAltUsage = bits & HIGH, e.lowAltUsage = bits & LOW, e.usedByAirways = bits & AIRWAYS;
    }
    void fresh() {
        labels.clear();
        labelled.clear();
        canvas.clear();
        canvas.tints.clear();
    }

    TintLogCanvas canvas;
    VORElement vor;
    NDBElement ndb;
    std::unique_ptr<VORRenderer> vorRenderer;
    std::unique_ptr<NDBRenderer> ndbRenderer;
};

TEST_F(StationRendererTest, StationRuleForBothKindsFromStaticDataAndElement) {
    struct Case { double zoom; int bits; int id; bool target, lowIFR, highIFR, vorPasses, ndbPasses; };
    const Case cases[] = {
        {2.5, 0, 5, false, false, false, true, true},
        {2.5001, 0, 5, false, false, false, true, false},          // NDBs off the airways go first
        {13.5, 0, 5, false, false, false, true, false},
        {13.5001, 0, 5, false, true, true, false, false},
        {30.0, AIRWAYS | LOW, 5, false, true, false, true, true},  // the airway layers up to 30
        {30.0, AIRWAYS | LOW, 5, false, false, true, false, false},
        {30.0, AIRWAYS | HIGH, 5, false, false, true, true, true},
        {20.0, LOW | HIGH, 5, false, true, true, false, false},    // no airway bit
        {30.0001, AIRWAYS | LOW | HIGH, 5, false, true, true, false, false},
        {500.0, 0, 5, true, false, false, true, true},             // the target at any zoom
        {30.0001, 0, -5, false, false, false, false, false},       // no exception for user stations
        {1.0, 0, -5, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        useMap({{"lowIFR", c.lowIFR ? "1" : "0"}, {"highIFR", c.highIFR ? "1" : "0"}});
        pass.currentDegAreaOverScreenArea = c.zoom;
        setTarget(5, c.target);
        char staticData[3] = {6, char(c.bits), 0};
        setBits(vor, c.bits);
        setBits(ndb, c.bits);
        std::string what = ::testing::PrintToString(c.zoom) + " bits " + std::to_string(c.bits) + " id " +
                           std::to_string(c.id);
        EXPECT_EQ(vorRenderer->isPotentiallyRenderable(c.id, pass, staticData), c.vorPasses) << what;
        EXPECT_EQ(vorRenderer->isMouseOver2D(pass, &vor, c.id, screen(vor.position)), c.vorPasses) << what;
        staticData[0] = 5;
        EXPECT_EQ(ndbRenderer->isPotentiallyRenderable(c.id, pass, staticData), c.ndbPasses) << what;
        EXPECT_EQ(ndbRenderer->isMouseOver2D(pass, &ndb, c.id, screen(ndb.position)), c.ndbPasses) << what;
        fresh();
        vorRenderer->render2D(&vor, pass, c.id, true);
        ndbRenderer->render2D(&ndb, pass, c.id, true);
        EXPECT_EQ(canvas.quadTextures().size(), size_t(c.vorPasses) + size_t(c.ndbPasses)) << what << ": rings";
    }
}

TEST_F(StationRendererTest, VorTintedByThemeAndResetNdbNeverTinted) {
    pass.currentDegAreaOverScreenArea = 1.0;
    for (S style : {S::STYLE_DARK, S::STYLE_LIGHT, S::STYLE_LIGHT_2}) {
        setStyle(style);
        fresh();
        vorRenderer->render2D(&vor, pass, 5, false);
        irr::u32 tint = style == S::STYLE_DARK ? 0xffffffffu : 0xff0019b4u;
        EXPECT_EQ(canvas.tints, (std::vector<irr::u32>{tint, 0xffffffffu})) << style;
        canvas.tints.clear();
        ndbRenderer->render2D(&ndb, pass, 6, false);
        EXPECT_TRUE(canvas.tints.empty()) << style;
    }
}

TEST_F(StationRendererTest, LabelsPerThemeOncePerRedrawAndNoneHighlighted) {
    pass.currentDegAreaOverScreenArea = 1.0;
    struct Case { S style; irr::u32 vorColor, vorBox; float vorScale, vorText; irr::u32 ndbColor; float ndbScale, ndbText; bool box; };
    const Case cases[] = {
        {S::STYLE_DARK, 0xff0000ff, 0xffc8c8c8, 1.0f, 1.0f, 0xfffba7ff, 1.0f, 1.0f, true},
        {S::STYLE_LIGHT, 0xff0012b4, 0xffffffff, 0.7f, 0.85f, 0xff0012b4, 1.1f, 0.8f, false},
        {S::STYLE_LIGHT_2, 0xff0012b4, 0xffffffff, 0.7f, 0.85f, 0xff0012b4, 1.1f, 0.8f, false},
    };
    for (const Case& c : cases) {
        setStyle(c.style);
        fresh();
        vorRenderer->render2D(&vor, pass, 5, false);
        ndbRenderer->render2D(&ndb, pass, 6, false);
        const auto& items = labels.getItems();
        ASSERT_EQ(items.size(), 2u) << c.style;
        EXPECT_EQ(items[0].text, L"ABC");
        EXPECT_EQ(items[0].textColor.color, c.vorColor) << c.style;
        EXPECT_FLOAT_EQ(items[0].textScale, c.vorText);
        EXPECT_DOUBLE_EQ(items[0].symbolWidth, 0.9 * c.vorScale * pass.getElementSize());
        EXPECT_EQ(items[1].text, L"XY");
        EXPECT_EQ(items[1].textColor.color, c.ndbColor) << c.style;
        EXPECT_FLOAT_EQ(items[1].textScale, c.ndbText);
        EXPECT_DOUBLE_EQ(items[1].symbolWidth, 0.9 * c.ndbScale * pass.getElementSize());
        for (const auto& item : items) EXPECT_EQ(item.drawBox, c.box) << c.style;
        if (c.box) {
            EXPECT_EQ(items[0].boxColor.color, c.vorBox);
            EXPECT_EQ(items[1].boxColor.color, 0xffc8c8c8u);
        }
        EXPECT_TRUE(canvas.quadTextures().empty()) << "no ring on an ordinary draw";
    }
    // A second tile of the same redraw and the highlighted draw queue nothing more.
    vorRenderer->render2D(&vor, pass, 5, false);
    ndbRenderer->render2D(&ndb, pass, 6, false);
    vorRenderer->render2D(&vor, pass, 7, true);
    ndbRenderer->render2D(&ndb, pass, 8, true);
    EXPECT_EQ(labels.getItems().size(), 2u);
    EXPECT_EQ(canvas.quadTextures(), (std::vector<std::string>{"selected.png", "selected.png"}));
    int side = int(2 * pass.getElementSize());
    EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(side, side));
    EXPECT_EQ(canvas.draws[1].position, screen(ndb.position));

    // An empty identifier and a station outside the view queue nothing.
    fresh();
    vor.ident.clear();
    vorRenderer->render2D(&vor, pass, 9, false);
    ndb.position = {pass.frame.west - 1e-6, 47.0};
    ndbRenderer->render2D(&ndb, pass, 10, true);
    EXPECT_TRUE(labels.getItems().empty());
    EXPECT_TRUE(canvas.draws.empty());
}

TEST_F(StationRendererTest, SketchesVorAt74By64NdbSquareOfTheTheme) {
    // The null device's screen is 1280 x 720: the limit is 72.
    struct Case { int kind; irr::core::rect<int> rect; std::string texture; irr::core::vector2d<int> corner; int w, h; };
    const Case cases[] = {
        {VORElement::KIND_VOR, {0, 0, 400, 400}, "vor.png", {164, 169}, 72, 62},
        {VORElement::KIND_VORTAC, {100, 100, 300, 150}, "vortac.png", {175, 104}, 50, 43},
        {VORElement::KIND_VORDME, {0, 0, 400, 400}, "vordme.png", {164, 169}, 72, 62},
        {VORElement::KIND_TACAN, {0, 0, 400, 400}, "tacan.png", {164, 169}, 72, 62},
        {7, {0, 0, 400, 400}, "vor.png", {164, 169}, 72, 62},
    };
    for (const Case& c : cases) {
        canvas.clear();
        vor.vorType = c.kind;
        vorRenderer->renderSketch(&vor, c.rect);
        ASSERT_EQ(canvas.draws.size(), 1u);
        EXPECT_EQ(canvas.draws[0].texture, c.texture);
        EXPECT_EQ(canvas.draws[0].position, c.corner) << c.kind;
        EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(c.w, c.h)) << c.kind;
    }
    for (S style : {S::STYLE_DARK, S::STYLE_LIGHT_2}) {
        setStyle(style);
        canvas.clear();
        ndbRenderer->renderSketch(&ndb, {100, 100, 300, 150});
        ASSERT_EQ(canvas.draws.size(), 1u);
        EXPECT_EQ(canvas.draws[0].texture, style == S::STYLE_DARK ? "ndb.png" : "icaoNDB.png");
        EXPECT_EQ(canvas.draws[0].position, irr::core::vector2d<int>(175, 100));
        EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(50, 50));
    }
    EXPECT_TRUE(canvas.tints.empty()) << "sketches are untinted";
}

TEST_F(StationRendererTest, VorTexts) {
    struct Case {
        int kind; std::string ident, name, channel; int mhz, khz;
        std::string label, details; std::wstring title, subtitle;
    };
    const Case cases[] = {
        {2, "ABC", "Alpha", "", 113, 50, "VOR/DME: ABC", "113.050", L"ABC Alpha", L"VORDME: 113.050"},
        {1, "ABC", "Alpha", "79X", 113, 50, "VORTAC: ABC", "113.050 / 79X", L"ABC Alpha", L"VORTAC: 113.050 / 79X"},
        {0, "ABC", "", "", 108, 0, "VOR: ABC", "108.000", L"ABC ", L"VOR: 108.000"},
        {0, "", "Alpha", "", 117, 5, "VOR: ", "117.005", L"Alpha", L"VOR: 117.005"},
        {3, "TAC", "Base", "79X", 0, 0, "TACAN: TAC", "79X", L"TAC Base", L"TACAN: 79X"},
        {3, "TAC", "Base", "", 0, 0, "TACAN: TAC", "", L"TAC Base", L"TACAN: "},
        {7, "ODD", "Kind", "", 112, 300, "VOR: ODD", "112.300", L"ODD Kind", L"VOR: 112.300"},
        {-1, "NEG", "", "12Y", 112, 300, "VOR: NEG", "112.300 / 12Y", L"NEG ", L"VOR: 112.300 / 12Y"},
        // Frequencies the data do not know (kilohertz -1, megahertz 0) or hold out of range.
        {0, "UNK", "", "", 113, -1, "VOR: UNK", "n/A", L"UNK ", L"VOR: n/A"},
        {1, "UNK", "", "79X", 0, 0, "VORTAC: UNK", "n/A / 79X", L"UNK ", L"VORTAC: n/A / 79X"},
        {2, "BAD", "", "", 113, 1000, "VOR/DME: BAD", "n/A", L"BAD ", L"VORDME: n/A"},
        {2, "BAD", "", "", -113, 50, "VOR/DME: BAD", "n/A", L"BAD ", L"VORDME: n/A"},
        {2, "LOW", "", "", 108, 999, "VOR/DME: LOW", "108.999", L"LOW ", L"VORDME: 108.999"},
    };
    for (const Case& c : cases) {
        vor.vorType = c.kind, vor.ident = c.ident, vor.name = c.name, vor.tacan = c.channel;
        vor.mhz = c.mhz, vor.khz = c.khz;
        EXPECT_EQ(vorRenderer->getSelectionListLabel(&vor, nullptr), c.label);
        for (bool current : {false, true})
            EXPECT_EQ(vorRenderer->getSelectionListDetails(&vor, nullptr, current), std::vector<std::string>{c.details});
        std::wstring title, subtitle;
        vorRenderer->getTitles(title, subtitle, &vor, nullptr);
        EXPECT_EQ(title, c.title) << c.label;
        EXPECT_EQ(subtitle, c.subtitle) << c.label;
    }
    EXPECT_EQ(vorRenderer->getPriority(&vor), 1000);
    EXPECT_EQ(vorRenderer->getSelectPriority(&vor), 102410);
}

TEST_F(StationRendererTest, NdbTexts) {
    struct Case { std::string ident, name; int freq; std::string label, details; std::wstring title, subtitle; };
    const Case cases[] = {
        {"XY", "Yankee", 350, "NDB: XY", "350 kHz", L"XY Yankee", L"NDB: 350 kHz "},
        {"XY", "", 75, "NDB: XY", "75 kHz", L"XY ", L"NDB: 75 kHz "},
        {"", "Yankee", 1750, "NDB: ", "1750 kHz", L"Yankee", L"NDB: 1750 kHz "},
        // Unknown frequencies (0 and -1 in the data).
        {"XY", "", 0, "NDB: XY", "n/A", L"XY ", L"NDB: n/A "},
        {"XY", "", -1, "NDB: XY", "n/A", L"XY ", L"NDB: n/A "},
    };
    for (const Case& c : cases) {
        ndb.ident = c.ident, ndb.name = c.name, ndb.freq = c.freq;
        EXPECT_EQ(ndbRenderer->getSelectionListLabel(&ndb, nullptr), c.label);
        for (bool current : {false, true})
            EXPECT_EQ(ndbRenderer->getSelectionListDetails(&ndb, nullptr, current), std::vector<std::string>{c.details});
        std::wstring title, subtitle;
        ndbRenderer->getTitles(title, subtitle, &ndb, nullptr);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(subtitle, c.subtitle);
    }
    EXPECT_EQ(ndbRenderer->getPriority(&ndb), 900);
    EXPECT_EQ(ndbRenderer->getSelectPriority(&ndb), 102210);
}

TEST_F(StationRendererTest, VorStyleTableLightThemesEqual) {
    const VORRenderer::Style& one = VORRenderer::style(S::STYLE_LIGHT);
    const VORRenderer::Style& two = VORRenderer::style(S::STYLE_LIGHT_2);
    EXPECT_EQ(one.iconTint, two.iconTint);
    EXPECT_EQ(one.iconScale, two.iconScale);
    EXPECT_EQ(one.label.color, two.label.color);
    EXPECT_EQ(one.label.boxColor, two.label.boxColor);
    EXPECT_EQ(ndbRenderer->style(S::STYLE_LIGHT).symbolTexture, ndbRenderer->style(S::STYLE_LIGHT_2).symbolTexture);
    EXPECT_NE(ndbRenderer->style(S::STYLE_DARK).symbolTexture, nullptr);
    EXPECT_NE(ndbRenderer->style(S::STYLE_LIGHT).symbolTexture, nullptr);
}

} // namespace
