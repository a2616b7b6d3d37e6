// The airspace renderer beside the map, on the null driver: the side view's
// outline, fill, label box and band, what it leaves out; the sketch's box,
// text and font defaults; titles, selection labels and detail rows in feet
// and metres.
#include "AirspaceTestSupport.h"

#include "chart/elements/RemarksExtension.h"
#include "gui/draw/FlexibleFont.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

#include <IVideoDriver.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace rendertest;
using irr::video::SColor;
using S = IChartElementRenderer::Style2D;
using Rect = irr::core::rect<irr::s32>;

irr::core::array<int> samples(std::initializer_list<int> values) {
    irr::core::array<int> a;
    for (int v : values) a.push_back(v);
    return a;
}

class AirspaceSideTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<AirspaceRenderer>(look());
        renderer->setCanvas(&canvas);
        driver = device->getVideoDriver();
    }
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    void side(AirspaceElement& a, const irr::core::array<int>& tops, const irr::core::array<int>& bottoms) {
        canvas.clear();
        renderer->renderSide(&a, 100, 300, tops, bottoms);
    }

    AirspaceRecordingCanvas canvas;
    std::unique_ptr<AirspaceRenderer> renderer;
    irr::video::IVideoDriver* driver = nullptr;
};

TEST_F(AirspaceSideTest, OutlineFillLabelAndCentredBand) {
    AirspaceElement a = makeAirspace("D", 0, square(11, 47, 0.1), "Delta zone");
    a.excludes = true;  // the side view centres the band whatever the map does
    // The null driver keeps the whole screen as its viewport (the Xvfb test
    // moves it); the label box is cut to it.
    const Rect view = driver->getViewPort();
    side(a, samples({10, 20, 30}), samples({200, 210}));
    EXPECT_EQ(driver->getViewPort(), view) << "viewport restored";

    auto fills = canvas.fills();
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<irr::core::vector2d<float>> outline = {{100, 10}, {200, 20}, {300, 30}, {300, 210}, {100, 200}};
    EXPECT_EQ(fills[0].points, outline) << "tops left to right, then bottoms right to left";
    EXPECT_EQ(fills[0].color.color, (renderer->getStyle(&a).color.color & 0x00ffffffu) | 0x40000000u);
    EXPECT_EQ(fills[0].cornerA, irr::core::vector2d<float>(100, 10));
    EXPECT_EQ(fills[0].cornerB, irr::core::vector2d<float>(300, 210));
    EXPECT_EQ(fills[0].texture, "");

    auto bands = canvas.bands();
    ASSERT_EQ(bands.size(), 1u);
    const auto& style = renderer->getStyle(&a);
    EXPECT_EQ(bands[0].points, outline);
    EXPECT_FLOAT_EQ(bands[0].offset, 0.5f);
    EXPECT_FLOAT_EQ(bands[0].width, style.width);
    EXPECT_EQ(bands[0].color, style.color);
    EXPECT_EQ(bands[0].texture, "dashed.png");
    EXPECT_TRUE(bands[0].closed);

    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, L"D");
    EXPECT_EQ(canvas.texts[0].r, Rect(100, 10, 300, 210));
    EXPECT_EQ(canvas.texts[0].clip, canvas.texts[0].r);
    EXPECT_EQ(canvas.texts[0].color, style.color);
    EXPECT_EQ(canvas.draws.front().fill, true) << "fill, label, then band";
}

TEST_F(AirspaceSideTest, LabelBoxCutToTheViewport) {
    AirspaceElement a = makeAirspace("C", 1000, square(11, 47, 0.1));
    // Unlimited top (zeros), a band reaching below the screen of 1280 x 720.
    side(a, samples({0, 0}), samples({900, 900}));
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].r, Rect(100, 0, 300, 720));
    // Wholly right of the view: collapsed onto the view's right edge.
    canvas.clear();
    renderer->renderSide(&a, 1300, 1400, samples({10, 10}), samples({100, 100}));
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].r.getWidth(), 0);
    EXPECT_EQ(canvas.texts[0].r.LowerRightCorner.X, 1280);
}

TEST_F(AirspaceSideTest, WhatTheSideViewLeavesOut) {
    fakes->blacklist.addList("RMZ");
    struct Case {
        const char* what;
        const char* airspaceClass;
        const char* name;
        int topSamples, bottomSamples;
        bool drawn;
        const wchar_t* label;
        bool filled;
    } const cases[] = {
        {"one top sample", "C", "", 1, 2, false, L"", false},
        {"one bottom sample", "C", "", 2, 1, false, L"", false},
        {"RAS FIS", "RAS", "Langen FIS", 2, 2, false, L"", false},
        {"blacklisted RAS local type", "RAS", "Somewhere RMZ", 2, 2, false, L"", false},
        {"RAS TMZ", "RAS", "Hohenfels TMZ", 2, 2, true, L"TMZ", false},
        {"class E (no side fill)", "E", "", 2, 2, true, L"E", false},
        {"class RA", "RA", "", 3, 3, true, L"RA", true},
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace(c.airspaceClass, 1000, square(11, 47, 0.1), c.name);
        irr::core::array<int> tops, bottoms;
        for (int i = 0; i < c.topSamples; ++i) tops.push_back(10);
        for (int i = 0; i < c.bottomSamples; ++i) bottoms.push_back(100);
        side(a, tops, bottoms);
        EXPECT_EQ(canvas.bands().size(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(canvas.fills().size(), c.filled ? 1u : 0u) << c.what;
        if (c.drawn) {
            ASSERT_EQ(canvas.texts.size(), 1u) << c.what;
            EXPECT_EQ(canvas.texts[0].text, c.label) << c.what;
        }
    }
}

TEST_F(AirspaceSideTest, SketchBoxTextAndFontDefaults) {
    struct Case { const char* airspaceClass; const char* name; const wchar_t* text; } const cases[] = {
        {"TP", "", L"Traffic Pattern"}, {"RAS", "Hohenfels TMZ", L"Class: RAS (TMZ)"}, {"D", "", L"Class: D"},
        {"", "", L"Class: "},
    };
    for (const Case& c : cases) {
        AirspaceElement a = makeAirspace(c.airspaceClass, 0, square(11, 47, 0.1), c.name);
        EXPECT_EQ(AirspaceRenderer::sketchText(a), c.text) << c.airspaceClass;
    }
    AirspaceElement a = makeAirspace("C", 1000, square(11, 47, 0.1));
    const Rect r(10, 20, 211, 121);
    canvas.clear();
    renderer->renderSketch(&a, r);
    ASSERT_EQ(canvas.rectangles.size(), 1u);
    irr::gui::IGUIFont* skinFont = device->getGUIEnvironment()->getSkin()->getFont();
    ASSERT_NE(skinFont, nullptr);
    irr::core::dimension2d<irr::u32> size = skinFont->getDimension(L"Class: C");
    const int w = int(size.Width), h = int(size.Height);
    EXPECT_EQ(canvas.rectangles[0].r, Rect(110 - w, 70 - h, 110 + w, 70 + h)) << "twice the text, on the centre";
    EXPECT_EQ(canvas.rectangles[0].color.color, 0xff000000u);
    EXPECT_EQ(canvas.rectangles[0].clip, r);
    FlexibleFont* font = fakes->panelFont;
    if (font == nullptr) {
        EXPECT_TRUE(canvas.texts.empty());
        GTEST_SKIP() << "no panel font";
    }
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].font, font);
    EXPECT_EQ(canvas.texts[0].text, L"Class: C");
    EXPECT_EQ(canvas.texts[0].r, canvas.rectangles[0].r);
    EXPECT_EQ(canvas.texts[0].clip, r);
    EXPECT_EQ(canvas.texts[0].color, renderer->getStyle(&a).color);
    EXPECT_FLOAT_EQ(font->getDefaultFatness(), 0.5f);
    EXPECT_FLOAT_EQ(font->getDefaultBorderSize(), 0.0f);
    EXPECT_EQ(font->getDefaultBorderColor().color, 0xff000000u);
}

TEST(AirspaceTexts, TitlesLabelsAndDetailRows) {
    units::UnitConverter feet(true), metres(false);
    ASSERT_EQ(feet.defaultUnits[units::ALTITUDE], 1u);
    ASSERT_EQ(metres.defaultUnits[units::ALTITUDE], 0u);
    const ChartLook look;  // texts only: no engine
    AirspaceRenderer renderer(look);
    auto airspace = [](const char* cls, int bottom, int bottomRef, int top, int topRef, const char* name) {
        AirspaceElement a;
        a.airspaceClass = cls, a.name = name, a.bottom = bottom, a.top = top;
        a.bottomReference = AirspaceElement::AltitudeReference(bottomRef);
        a.topReference = AirspaceElement::AltitudeReference(topRef);
        return a;
    };
    using A = AirspaceElement;
    struct Case {
        AirspaceElement a;
        const char* label;
        const char* rowFeet;
        const char* rowMetres;
    } cases[] = {
        {airspace("D", 0, A::MSL, 2500, A::MSL, "Delta"), "Class D", "SFC - 2500 MSL", "SFC - 762 MSL"},
        {airspace("C", 6500, A::FL, 9500, A::FL, "Charlie"), "Class C", "FL65 - FL95", "1981FL - 2896 FL"},
        {airspace("E", A::kUnlimited, A::MSL, A::kUnlimited, A::MSL, ""), "Class E", "SFC - UNL", "SFC - UNL"},
        {airspace("A", 1500, A::AGL, 4500, A::MSL, "x"), "Class A", "1500AGL - 4500 MSL", "457AGL - 1372 MSL"},
        {airspace("TP", 0, A::MSL, 1200, A::AGL, "Pattern"), "Traffic Pattern", "1200 AGL", "366 AGL"},
        {airspace("RAS", 0, A::MSL, 5000, A::MSL, "Hohenfels TMZ"), "TMZ", "SFC - 5000 MSL", "SFC - 1524 MSL"},
        {airspace("RAS", 0, A::MSL, 5000, A::MSL, "TMZ"), "", "SFC - 5000 MSL", "SFC - 1524 MSL"},
        {airspace("Q", 50, 7, 60, 7, ""), "Class Q", "50? - 60 ?", "15? - 18 ?"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.a.airspaceClass + " " + c.a.name);
        EXPECT_EQ(renderer.getSelectionListLabel(&c.a, &feet), c.label);
        EXPECT_EQ(renderer.getSelectionListDetails(&c.a, &feet, false), std::vector<std::string>{c.rowFeet});
        EXPECT_EQ(renderer.getSelectionListDetails(&c.a, &metres, false), std::vector<std::string>{c.rowMetres});
        std::vector<std::string> current{c.rowFeet};
        if (!c.a.name.empty()) current.insert(current.begin(), c.a.name);
        EXPECT_EQ(renderer.getSelectionListDetails(&c.a, &feet, true), current) << "name first, no extras";
        std::wstring title, subtitle;
        renderer.getTitles(title, subtitle, &c.a, &feet);
        const std::string limits = c.a.createAltitudeLabel(&feet);
        EXPECT_EQ(title, L"Airspace " + std::wstring(c.a.airspaceClass.begin(), c.a.airspaceClass.end()) + L" " +
                             std::wstring(limits.begin(), limits.end()));
        EXPECT_EQ(subtitle, std::wstring(c.a.name.begin(), c.a.name.end()));
    }
    std::wstring title, subtitle;
    renderer.getTitles(title, subtitle, &cases[0].a, &feet);
    EXPECT_EQ(title, L"Airspace D [SFC - 2500 MSL]");
}

TEST(AirspaceTexts, ExtensionRowsOfTheCurrentRowOnly) {
    units::UnitConverter feet(true);
    const ChartLook look;  // texts only: no engine
    AirspaceRenderer renderer(look);
    struct Case {
        RemarksExtensionMap extension;
        std::vector<std::string> extras;
    } const cases[] = {
        {{{"t", "7000"}, {"m", "128.950"}, {"fr", "120.700"}, {"fn", "KMIC TWR"}},
         {"Code: 7000", "Monitor: 128.950", "KMIC TWR: ", "120.700"}},
        {{{"fr", "120.700"}}, {"120.700"}},
        {{{"fn", "KMIC TWR"}}, {}},
        {{{"m", "128.950"}}, {"Monitor: 128.950"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        AirspaceElement a;
        a.airspaceClass = "C", a.bottom = 0, a.top = 2500, a.name = "Zone";
        a.remarks = addExtensionsToRemark("Plain remarks", c.extension);
        std::vector<std::string> expected{"Zone", "SFC - 2500 MSL"};
        expected.insert(expected.end(), c.extras.begin(), c.extras.end());
        EXPECT_EQ(renderer.getSelectionListDetails(&a, &feet, true), expected) << a.remarks;
        EXPECT_EQ(renderer.getSelectionListDetails(&a, &feet, false), std::vector<std::string>{"SFC - 2500 MSL"});
    }
}

} // namespace
