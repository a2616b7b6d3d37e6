// The airport icons of the dark and light chart styles, recorded on the null
// driver: every branch of the light style with its main runway direction,
// the dark style's badges and their places, label colours, boxes and scales.
#include "AirportFixtures.h"
#include "RendererTestSupport.h"

#include "chart/render/AirportMapStyles.h"

#include <gtest/gtest.h>

namespace {

using namespace rendertest;

class AirportStyleTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dark = std::make_unique<AirportDarkStyle>(look(), &canvas);
        light = std::make_unique<AirportLightICAOStyle>(look(), &canvas);
    }
    void TearDown() override {
        dark.reset();
        light.reset();
        RendererTest::TearDown();
    }
    // Draws the icon as the renderer would, with the facts it derives.
    void drawIcon(AirportRenderer::IStyle* style, AirportElement* a, bool highlighted = false, bool withLabel = false) {
        bool hard = false, water = false;
        for (const Runway& r : a->runways) {
            hard = hard || r.surface == Runway::SOLID || r.surface == Runway::CRACKED;
            water = water || r.surface == Runway::WATER;
        }
        canvas.clear();
        labels.clear();
        style->render2DIcon(pass, a, highlighted, water, hard, a->towered, size, withLabel, at);
    }

    const irr::core::dimension2d<int> size{40, 40};
    const irr::core::vector2d<int> at{300, 200};
    std::unique_ptr<AirportDarkStyle> dark;
    std::unique_ptr<AirportLightICAOStyle> light;
};

TEST_F(AirportStyleTest, LightStyleBranches) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::unique_ptr<AirportElement> airport;
        V textures;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, std::unique_ptr<AirportElement> a, V textures) {
        cases.push_back({what, std::move(a), std::move(textures)});
    };
    auto gliderNoIdent = airport({runway(Runway::GRASS, 70, 2000)}, "");
    gliderNoIdent->glider = true;
    add("glider field without ident", std::move(gliderNoIdent), {"icaoSoft2.png", "icaoGlider.png"});
    auto gliderNoRunway = airport({}, "");
    gliderNoRunway->glider = true;
    add("glider field without runways", std::move(gliderNoRunway), {"icaoGlider.png"});
    auto gliderIdent = airport({runway(Runway::GRASS, 70, 2000)});
    gliderIdent->glider = true;
    add("glider field with ident", std::move(gliderIdent), {"icaoSoft.png"});
    auto closed = airport({runway(Runway::SOLID, 70, 2000)});
    closed->closed = true;
    add("closed", std::move(closed), {"icaoClosed.png"});
    add("all water", airport({runway(Runway::WATER, 70, 2000), runway(Runway::WATER, 10, 2000)}), {"icaoWater.png"});
    auto heli = airport({});
    heli->heliport = true;
    add("heliport", std::move(heli), {"icaoHeli.png"});
    auto ifr = airport({runway(Runway::SOLID, 70, 2000)});
    ifr->runways[0].approaches1.resize(1);
    add("paved with approach", std::move(ifr), {"icaoIfr.png", "icaoSolid.png"});
    add("paved", airport({runway(Runway::CRACKED, 70, 2000)}), {"icaoVfr.png", "icaoSolid.png"});
    add("unknown surface counts as paved", airport({runway(Runway::UNKNOWN, 70, 2000)}), {"icaoVfr.png", "icaoSolid.png"});
    add("lit grass strip", airport({runway(Runway::GRASS, 70, 2000, true)}),
        {"icaoVfr.png", "icaoSolid.png", "icaoLight.png"});
    auto military = airport({runway(Runway::SOLID, 70, 2000)});
    military->military = true;
    add("military", std::move(military), {"icaoVfr.png", "icaoMilitary.png", "icaoSolid.png"});
    add("unpaved", airport({runway(Runway::GRASS, 70, 2000)}), {"icaoSoft.png"});
    add("water and grass", airport({runway(Runway::WATER, 70, 2000), runway(Runway::GRASS, 10, 2000)}),
        {"icaoSoft.png"});
    auto militaryUnpaved = airport({runway(Runway::GRASS, 70, 2000)});
    militaryUnpaved->military = true;
    add("military unpaved", std::move(militaryUnpaved), {"icaoMilitary.png", "icaoSoft.png"});
    add("no runways", airport({}), {"icaoVfr.png"});
    auto militaryNone = airport({});
    militaryNone->military = true;
    add("military without runways", std::move(militaryNone), {"icaoMilitary.png", "icaoVfr.png"});

    for (Case& c : cases) {
        drawIcon(light.get(), c.airport.get());
        EXPECT_EQ(canvas.quadTextures(), c.textures) << c.what;
        for (const Draw& d : canvas.draws) {
            EXPECT_EQ(d.position, at) << c.what;
            EXPECT_EQ(d.size, size) << c.what;
            bool turned = d.texture == "icaoSolid.png" || d.texture == "icaoSoft.png" || d.texture == "icaoSoft2.png";
            EXPECT_FLOAT_EQ(d.rotation, turned && !c.airport->runways.empty() ? -70.0f : 0.0f) << c.what << d.texture;
        }
    }
}

TEST_F(AirportStyleTest, LightStyleMainDirection) {
    struct Case { const char* what; std::vector<Runway> runways; double direction; };
    for (const Case& c :
         {Case{"equal hard runways: the first", {runway(Runway::SOLID, 40, 3000), runway(Runway::SOLID, 130, 3000)}, 40},
          Case{"the longest hard one", {runway(Runway::SOLID, 40, 2000), runway(Runway::SOLID, 130, 3000)}, 130},
          Case{"paved before a longer grass one", {runway(Runway::GRASS, 100, 5000), runway(Runway::SOLID, 20, 1000)}, 20},
          Case{"lit grass counts as paved", {runway(Runway::SOLID, 100, 1000), runway(Runway::GRASS, 20, 2000, true)}, 20},
          Case{"without paved ones the longest other", {runway(Runway::GRASS, 10, 500), runway(Runway::WATER, 60, 800)}, 60},
          Case{"no runways", {}, 0}}) {
        auto a = airport(c.runways);
        EXPECT_DOUBLE_EQ(AirportLightICAOStyle::collect(a.get()).mainDirection, c.direction) << c.what;
    }
}

TEST_F(AirportStyleTest, HighlightedRingComesFirstAtTwoAndAHalfTimesTheIcon) {
    auto a = airport({runway(Runway::SOLID, 70, 2000)});
    for (AirportRenderer::IStyle* style : {static_cast<AirportRenderer::IStyle*>(dark.get()),
                                           static_cast<AirportRenderer::IStyle*>(light.get())}) {
        drawIcon(style, a.get(), true);
        ASSERT_FALSE(canvas.draws.empty());
        EXPECT_EQ(canvas.draws[0].texture, "selected.png");
        EXPECT_EQ(canvas.draws[0].size, irr::core::dimension2d<int>(100, 100));
        EXPECT_EQ(canvas.draws[0].position, at);
    }
}

TEST_F(AirportStyleTest, DarkStyleBaseSymbolsBadgesAndTheirPlaces) {
    using V = std::vector<std::string>;
    auto hardTowered = airport({runway(Runway::SOLID, 70, 2000)});
    hardTowered->towered = true;
    drawIcon(dark.get(), hardTowered.get());
    EXPECT_EQ(canvas.quadTextures(), V{"hardSurfaceTowered.png"});
    auto softTowered = airport({runway(Runway::GRASS, 70, 2000)});
    softTowered->towered = true;
    drawIcon(dark.get(), softTowered.get());
    EXPECT_EQ(canvas.quadTextures(), V{"softSurfaceTowered.png"});

    // A private heliport: two half-size badges left and right of the centre.
    auto privateHeli = airport({});
    privateHeli->isPrivate = privateHeli->heliport = true;
    drawIcon(dark.get(), privateHeli.get());
    ASSERT_EQ(canvas.quadTextures(), (V{"softSurface.png", "privateLabel.png", "heliportLabel.png"}));
    EXPECT_EQ(canvas.draws[1].position, irr::core::vector2d<int>(290, 200));
    EXPECT_EQ(canvas.draws[2].position, irr::core::vector2d<int>(310, 200));
    EXPECT_EQ(canvas.draws[1].size, irr::core::dimension2d<int>(20, 20));

    // A public heliport: one half-size badge on the centre.
    auto heli = airport({});
    heli->heliport = true;
    drawIcon(dark.get(), heli.get());
    ASSERT_EQ(canvas.quadTextures(), (V{"softSurface.png", "heliportLabel.png"}));
    EXPECT_EQ(canvas.draws[1].position, at);
    EXPECT_EQ(canvas.draws[1].size, irr::core::dimension2d<int>(20, 20));

    // Glider, water and closed badges at full size, in that order after the outline.
    auto all = airport({runway(Runway::WATER, 70, 2000)});
    all->glider = all->closed = all->isPrivate = true;
    drawIcon(dark.get(), all.get());
    EXPECT_EQ(canvas.quadTextures(),
              (V{"softSurface.png", "privateLabel.png", "gliderLabel.png", "seaLabel.png", "closedLabel.png"}));
    EXPECT_EQ(canvas.draws.back().size, size);
}

TEST_F(AirportStyleTest, DarkStyleRunwayOutlineScaledIntoTheIcon) {
    // One runway from 1 km west to 1 km east: the outline spans 0.7 of half the icon each way.
    double dLon = 1000.0 / (111194.94 * std::cos(47.0 * M_PI / 180.0));
    auto a = airport({runwayBetween(Runway::SOLID, {11.0 - dLon, 47.0}, {11.0 + dLon, 47.0})});
    drawIcon(dark.get(), a.get());
    std::vector<Draw> lines = canvas.of("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].texture, "line.png");
    EXPECT_EQ(lines[0].color, irr::video::SColor(AirportDarkStyle::kOutlineColor));
    EXPECT_FLOAT_EQ(lines[0].width, 40 / 12);
    EXPECT_NEAR(lines[0].position.X, 300 - 14, 1);
    EXPECT_NEAR(lines[0].to.X, 300 + 14, 1);
    EXPECT_EQ(lines[0].position.Y, 200);
    EXPECT_EQ(canvas.color, irr::video::SColor(0xffffffff)) << "tint back to white";

    // Thresholds that coincide give no extent: no outline, no crash.
    auto point = airport({runwayBetween(Runway::SOLID, {11.0, 47.0}, {11.0, 47.0})});
    drawIcon(dark.get(), point.get());
    EXPECT_TRUE(canvas.of("line").empty());
}

TEST_F(AirportStyleTest, LabelColoursBoxesAndScalesPerStyle) {
    pass.currentDegAreaOverScreenArea = 1.0;
    auto a = airport({runway(Runway::SOLID, 70, 2000)});
    drawIcon(dark.get(), a.get(), false, true);
    ASSERT_EQ(labels.getItems().size(), 1u);
    RGDContent label = labels.getItems()[0];
    EXPECT_EQ(label.text, L"EDXY");
    EXPECT_EQ(label.textColor, irr::video::SColor(AirportDarkStyle::kLabelColor));
    EXPECT_EQ(label.boxColor, irr::video::SColor(0xffc8c8c8));
    EXPECT_TRUE(label.drawBox);
    EXPECT_FLOAT_EQ(label.textScale, 1.0f);
    EXPECT_DOUBLE_EQ(label.direction, 80.0);
    EXPECT_DOUBLE_EQ(label.symbolWidth, 40.0);

    a->towered = true;
    drawIcon(dark.get(), a.get(), false, true);
    EXPECT_EQ(labels.getItems()[0].textColor, irr::video::SColor(AirportDarkStyle::kToweredLabelColor));

    drawIcon(light.get(), a.get(), false, true);
    ASSERT_EQ(labels.getItems().size(), 1u);
    label = labels.getItems()[0];
    EXPECT_EQ(label.textColor, irr::video::SColor(AirportLightICAOStyle::kLabelColor));
    EXPECT_FALSE(label.drawBox);
    EXPECT_FLOAT_EQ(label.textScale, 0.8f);

    // Private fields are drawn but never labelled; no label without withLabel.
    a->isPrivate = true;
    for (AirportRenderer::IStyle* style : {static_cast<AirportRenderer::IStyle*>(dark.get()),
                                           static_cast<AirportRenderer::IStyle*>(light.get())}) {
        drawIcon(style, a.get(), false, true);
        EXPECT_FALSE(canvas.draws.empty());
        EXPECT_TRUE(labels.getItems().empty());
    }
    a->isPrivate = false;
    drawIcon(dark.get(), a.get(), false, false);
    EXPECT_TRUE(labels.getItems().empty());
}

TEST_F(AirportStyleTest, RunwayLabelColoursPerStyle) {
    using irr::video::SColor;
    EXPECT_EQ(dark->getRunwayLabelColor(true), SColor(0xffffffff));
    EXPECT_EQ(dark->getRunwayLabelColor(false), SColor(0xffffffff));
    EXPECT_EQ(*dark->getRunwayLabelBgColor(true), SColor(0xff404040));
    EXPECT_EQ(*dark->getRunwayLabelBgColor(false), SColor(0xffffffff));
    EXPECT_EQ(light->getRunwayLabelColor(true), SColor(0xffffffff));
    EXPECT_EQ(light->getRunwayLabelColor(false), SColor(0xff5d87ff));
    EXPECT_EQ(*light->getRunwayLabelBgColor(true), SColor(0xff404040));
    EXPECT_EQ(*light->getRunwayLabelBgColor(false), SColor(0xffc8c8c8));
    // The colours live as long as the program: the same object every call.
    EXPECT_EQ(light->getRunwayLabelBgColor(false), light->getRunwayLabelBgColor(false));
}

} // namespace
