// The weather callouts drawn by OpenGL (run under Xvfb): the pictures taken
// from the packed symbol texture, drawn in one batch, give the picture that
// each symbol and barb drawn from its own file gives, callout by callout:
// every symbol, the freezing tint, a callout cut at the clip and a small one
// whose quads keep a wider margin around the opaque texels. The packed
// texture has no mipmaps. Callouts of one size, drawn from pictures shrunk
// to it, against the mipmapped files. Texts are left out here (the canvas's
// text batch has its own test).
#include "RendererTestSupport.h"

#include "chart/render/WeatherRenderer.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextureAtlas.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using irr::video::SColor;
using namespace rendertest;

struct Layer {
    const char* file;
    SColor tint;
};

struct Callout {
    const char* metar;
    irr::core::rect<int> box;
    const char* barb; // null: calm
    float windFrom;
    std::vector<Layer> symbols;
};

const SColor kWhite(0xffffffff), kRed(0xffff0000);

class WeatherRendererPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // As the cockpit loads its textures: with mipmaps.
        driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
        fakes = std::make_unique<LookFakes>(device);
        // The symbols alone: no figures (the text test takes the font).
        font = fakes->panelFont;
        fakes->panelFont = nullptr;
        weather = std::make_unique<WeatherRenderer>(
            &fakes->look, [this](long id) -> Metar* { return reports.count(id) ? reports[id].get() : nullptr; },
            [](long, double& longitude) {
                longitude = 11.35;
                return true;
            });
    }
    void TearDown() override {
        weather.reset();
        fakes.reset();
        GLDeviceTest::TearDown();
    }
    std::vector<SColor> frame() const {
        std::vector<SColor> all;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) all.push_back(pixel(x, y));
        return all;
    }

    // Files the METAR under the next id and places its callout at box.
    void place(const char* metar, const irr::core::rect<int>& box) {
        const long id = long(placed.size());
        reports[id] = std::make_unique<Metar>(splitReportText(metar));
        RGDContent c;
        c.kind = 1;
        c.id = id;
        c.placed = true;
        c.rect = box;
        placed.push_back(c);
    }
    // The placed callouts through the renderer, as the map hands them over:
    // the frame (written as <name> under QUARVEN_TEST_FRAMES) and the engine draws it took.
    std::vector<SColor> drawCallouts(const irr::core::rect<int>& clip, const char* name, irr::u32& draws) {
        renderFrame(
            [&] {
                const irr::u32 before = fakes->drawer->engineDrawCount();
                for (const RGDContent& c : placed) weather->render(c, MapPass(), &clip);
                weather->finishCallouts();
                draws = fakes->drawer->engineDrawCount() - before;
            },
            kGround);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name);
        return frame();
    }

    // Each picture drawn by the drawer itself (drawAll), without anisotropic
    // filtering as the callouts draw: the frame, written as <name> as drawCallouts writes it.
    std::vector<SColor> drawAlone(const std::function<void(Drawer2D&)>& drawAll, const char* name) {
        Drawer2D& drawer = *fakes->drawer;
        renderFrame(
            [&] {
                const int anisotropy = drawer.getAnisotropy();
                drawer.setAnisotropy(0);
                drawAll(drawer);
                drawer.setAnisotropy(anisotropy);
            },
            kGround);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name);
        return frame();
    }

    const SColor kGround{0xff808080};
    std::unique_ptr<LookFakes> fakes;
    FlexibleFont* font = nullptr;
    std::map<long, std::unique_ptr<Metar>> reports;
    std::vector<RGDContent> placed;
    std::unique_ptr<WeatherRenderer> weather;
};

} // namespace

TEST_F(WeatherRendererPixelTest, PackedSymbolsInOneDrawLookLikeEachFromItsOwnFile) {
    const irr::core::rect<int> clip(0, 0, 300, 200);
    const std::vector<Callout> callouts = {
        {"LOWI 120920Z 27012KT 6000 -RA SCT020 08/M02 Q1021",
         {20, 40, 80, 100},
         "media/wind10.png",
         270,
         {{"media/sun.png", kWhite}, {"media/light_rain.png", kWhite}, {"media/scattered.png", kWhite}}},
        {"LOWI 122150Z 09025KT 0800 FG OVC002 08/M02 Q1021",
         {120, 40, 180, 100},
         "media/wind25.png",
         90,
         {{"media/fog.png", kWhite}, {"media/overcast.png", kWhite}}},
        {"LOWI 120920Z 00000KT 9999 TSRA FEW040CB 18/12 Q1011",
         {220, 40, 280, 100},
         nullptr,
         0,
         {{"media/sun.png", kWhite},
          {"media/light_rain.png", kWhite},
          {"media/lightning.png", kWhite},
          {"media/few.png", kWhite}}},
        {"LOWI 120920Z 00000KT 3000 FZRA OVC010 M01/M02 Q1010",
         {20, 140, 80, 200},
         nullptr,
         0,
         {{"media/fog.png", kWhite}, {"media/light_rain.png", kRed}, {"media/overcast.png", kWhite}}},
        // Small: nearly four texels a pixel.
        {"LOWI 120920Z 18005KT 9999 FEW030 08/M02 Q1021",
         {120, 160, 146, 186},
         "media/wind5.png",
         180,
         {{"media/sun.png", kWhite}, {"media/few.png", kWhite}}},
        // Cut by the clip at its right and bottom edges.
        {"LOWI 120920Z 36050KT 2000 -SN BKN015 M02/M03 Q1021",
         {260, 160, 320, 220},
         "media/wind50.png",
         360,
         {{"media/sun.png", kWhite},
          {"media/fog.png", kWhite},
          {"media/snow.png", kWhite},
          {"media/broken.png", kWhite}}},
    };
    for (const Callout& c : callouts) place(c.metar, c.box);
    // The packed symbols have no mipmaps, though the cockpit makes them for
    // other textures (SetUp), and the driver's flag is left as it was.
    ASSERT_NE(driver->findTexture(fakes->look.getPath("media/weather symbols").c_str()), nullptr);
    EXPECT_FALSE(driver->findTexture(fakes->look.getPath("media/weather symbols").c_str())->hasMipMaps());
    EXPECT_TRUE(driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS));
    // The files alone as the packed texture holds them: the comparison is of
    // the packing and the trimmed quads, not of the filtering.
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);

    // Each picture from its own file, a draw each, as the symbols were drawn before they were packed.
    const std::vector<SColor> alone = drawAlone(
        [&](Drawer2D& drawer) {
            for (const Callout& c : callouts) {
                const int h = c.box.getHeight();
                if (c.barb)
                    drawer.draw(fakes->look.texture(c.barb), c.box.getCenter(), irr::core::dimension2d<int>(h / 4, h),
                                -c.windFrom, irr::core::vector2d<float>(0.5f, 1.0f));
                for (const Layer& l : c.symbols) {
                    drawer.setColor(l.tint);
                    drawer.draw(fakes->look.texture(l.file), c.box, &clip);
                }
                drawer.setColor(kWhite);
            }
        },
        "weather-alone.png");

    irr::u32 draws = 0;
    const std::vector<SColor> packed = drawCallouts(clip, "weather-packed.png", draws);

    EXPECT_EQ(draws, 1u) << "every callout's barb and symbols in one draw";
    // The same picture; filtering at a picture's very edge may differ by a
    // little where a lone texture repeated its opposite edge.
    int shown = 0, differing = 0, worst = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (alone[i] != kGround) ++shown;
        const int d = std::max({std::abs(int(alone[i].getRed()) - int(packed[i].getRed())),
                                std::abs(int(alone[i].getGreen()) - int(packed[i].getGreen())),
                                std::abs(int(alone[i].getBlue()) - int(packed[i].getBlue()))});
        worst = std::max(worst, d);
        if (d > 8) ++differing;
    }
    EXPECT_GT(shown, 6000) << "the callouts drew too little to compare";
    EXPECT_LE(differing, shown / 200) << "of " << shown << " pixels shown; worst difference " << worst;
    EXPECT_LE(worst, 64);
    // Nothing beyond the clip.
    for (int y = 200; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x)
            if (packed[std::size_t(y) * kWidth + std::size_t(x)] != kGround) {
                ADD_FAILURE() << "drawn beyond the clip at " << x << ", " << y;
                return;
            }
}

// The canvas's batch: texts gathered per look and drawn after the quads land
// where, and look as, the font's own draw of each puts them, cut at the clip.
TEST_F(WeatherRendererPixelTest, BatchedTextsLookAsDrawnOneByOne) {
    ASSERT_NE(font, nullptr) << "the panel font ships with the program and must load";
    ChartCanvas canvas(&fakes->look);
    const irr::core::rect<int> clip(0, 0, 300, 200);
    const irr::core::vector2d<irr::f32> scale = font->getDefaultScale();
    struct Text {
        const wchar_t* text;
        irr::core::rect<int> rect;
        float fill; // of the rectangle
        bool hcenter, vcenter;
        SColor color;
    };
    const Text texts[] = {
        {L"25", {20, 20, 62, 56}, 1.0f, false, true, kWhite},
        {L"00", {62, 20, 80, 56}, 1.0f, false, true, kWhite},
        {L"120", {120, 20, 162, 56}, 1.0f, false, true, SColor(0xffffff00)},
        {L"00", {162, 20, 180, 56}, 1.0f, false, true, kWhite},
        {L"55", {200, 100, 260, 160}, 0.6f, true, true, kWhite},
        {L"8", {270, 170, 330, 230}, 1.0f, true, false, kRed}, // cut by the clip
    };
    auto drawAll = [&] {
        for (const Text& t : texts) {
            const irr::core::dimension2d<irr::u32> room(irr::u32(t.rect.getWidth()), irr::u32(t.rect.getHeight()));
            const irr::f32 fit = font->calculateOptimalScale(t.text, room, -1) * t.fill;
            font->setDefaultScale(irr::core::vector2d<irr::f32>(fit, fit));
            canvas.drawText(font, t.text, t.rect, t.color, t.hcenter, t.vcenter, &clip);
        }
        font->setDefaultScale(scale);
    };
    renderFrame(drawAll, kGround);
    const std::vector<SColor> alone = frame();
    // A pixel at a glyph's soft edge: ground within three pixels (the
    // strokes of these figures are up to seven pixels wide).
    auto atAnEdge = [&](int x, int y) {
        bool ground = false, text = false;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int nx = std::clamp(x + dx, 0, int(kWidth) - 1), ny = std::clamp(y + dy, 0, int(kHeight) - 1);
                (alone[std::size_t(ny) * kWidth + std::size_t(nx)] == kGround ? ground : text) = true;
            }
        return ground && text;
    };
    // With the glyphs' own filtering, and without anisotropic filtering as the
    // weather callouts draw them: that moves the soft edges by a few levels.
    for (const int anisotropy : {-1, 0}) {
        renderFrame(
            [&] {
                const bool was = canvas.beginBatch(anisotropy);
                drawAll();
                canvas.endBatch(was);
            },
            kGround);
        const std::vector<SColor> batched = frame();
        int shown = 0, differing = 0, inside = 0, worst = 0;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
                if (alone[i] != kGround) ++shown;
                worst = std::max({worst, std::abs(int(alone[i].getRed()) - int(batched[i].getRed())),
                                  std::abs(int(alone[i].getGreen()) - int(batched[i].getGreen())),
                                  std::abs(int(alone[i].getBlue()) - int(batched[i].getBlue()))});
                if (colorNear(alone[i], batched[i], 8)) continue;
                ++differing;
                if (!atAnEdge(x, y)) ++inside;
            }
        EXPECT_GT(shown, 1000) << "the texts drew too little to compare";
        EXPECT_EQ(inside, 0) << "of " << differing << " differing pixels off the glyphs' edges; anisotropy "
                             << anisotropy;
        if (anisotropy < 0) EXPECT_LE(differing, shown / 1000) << "of " << shown << " pixels shown";
        EXPECT_LE(worst, 40) << "anisotropy " << anisotropy;
    }
    EXPECT_EQ(font->getDefaultScale(), scale);
}

// Callouts of one size, as the map's are: their symbols from pictures shrunk
// to the callout, drawn texel for pixel, and their barbs, in two draws. The
// picture is the one each symbol and barb drawn from its own mipmapped file
// gave, up to filtering: no symbol moves, grows, shrinks or goes missing.
TEST_F(WeatherRendererPixelTest, CalloutsOfOneSizeLookAsTheirMipmappedFilesInTwoDraws) {
    const irr::core::rect<int> clip(0, 0, int(kWidth), int(kHeight));
    struct OneSize {
        const char* metar;
        irr::core::vector2d<int> at;
        const char* barb;
        float windFrom;
        std::vector<const char*> symbols;
    };
    const int side = 40;
    const std::vector<OneSize> callouts = {
        {"LOWI 120920Z 27012KT 6000 -RA SCT020 08/M02 Q1021", {30, 50}, "media/wind10.png", 270,
         {"media/sun.png", "media/light_rain.png", "media/scattered.png"}},
        {"LOWI 122150Z 09025KT 0800 FG OVC002 08/M02 Q1021", {140, 50}, "media/wind25.png", 90,
         {"media/fog.png", "media/overcast.png"}},
        {"LOWI 120920Z 36050KT 2000 -SN BKN015 M02/M03 Q1021", {250, 50}, "media/wind50.png", 360,
         {"media/sun.png", "media/fog.png", "media/snow.png", "media/broken.png"}},
        {"LOWI 122150Z 18005KT 9999 TS FEW040CB 18/12 Q1011", {30, 170}, "media/wind5.png", 180,
         {"media/moon.png", "media/lightning.png", "media/few.png"}},
        {"LOWI 120920Z 00000KT 9999 BKN070 08/M02 Q1021", {140, 170}, nullptr, 0,
         {"media/sun.png", "media/broken.png"}},
    };
    for (const OneSize& c : callouts) place(c.metar, irr::core::rect<int>(c.at, irr::core::dimension2d<int>(side, side)));
    const std::vector<SColor> mipmapped = drawAlone(
        [&](Drawer2D& drawer) {
            for (std::size_t i = 0; i < callouts.size(); ++i) {
                const OneSize& c = callouts[i];
                const irr::core::rect<int>& box = placed[i].rect;
                if (c.barb)
                    drawer.draw(fakes->look.texture(c.barb), box.getCenter(), irr::core::dimension2d<int>(side / 4, side),
                                -c.windFrom, irr::core::vector2d<float>(0.5f, 1.0f));
                for (const char* file : c.symbols) drawer.draw(fakes->look.texture(file), box, &clip);
            }
        },
        "weather-mipmapped.png");

    irr::u32 draws = 0;
    const std::vector<SColor> shrunk = drawCallouts(clip, "weather-shrunk.png", draws);

    EXPECT_EQ(draws, 2u) << "the barbs in one draw, the symbols in another";
    // Callout by callout: the pixels it covers, the mean difference, and how
    // many differ by more than a filter's softening of an outline.
    for (std::size_t i = 0; i < callouts.size(); ++i) {
        const irr::core::rect<int> area(placed[i].rect.UpperLeftCorner - irr::core::vector2d<int>(side / 2, side / 2),
                                        placed[i].rect.LowerRightCorner + irr::core::vector2d<int>(side / 2, side / 2));
        int shownBefore = 0, shownNow = 0, far = 0;
        double sum = 0.0;
        for (int y = std::max(0, area.UpperLeftCorner.Y); y < std::min(int(kHeight), area.LowerRightCorner.Y); ++y)
            for (int x = std::max(0, area.UpperLeftCorner.X); x < std::min(int(kWidth), area.LowerRightCorner.X); ++x) {
                const std::size_t p = std::size_t(y) * kWidth + std::size_t(x);
                const SColor a = mipmapped[p], b = shrunk[p];
                // Clearly drawn: past a faint fringe, which filters spread differently.
                shownBefore += !colorNear(a, kGround, 32);
                shownNow += !colorNear(b, kGround, 32);
                const int d = std::max({std::abs(int(a.getRed()) - int(b.getRed())),
                                        std::abs(int(a.getGreen()) - int(b.getGreen())),
                                        std::abs(int(a.getBlue()) - int(b.getBlue()))});
                sum += d;
                far += d > 64;
            }
        ASSERT_GT(shownBefore, 250) << callouts[i].metar << ": too little drawn to compare";
        const double mean = sum / double(area.getArea());
        // Filtering alone: a mean of 1 to 2 levels, a few far pixels (a
        // symbol moved by one pixel gives 3 to 6 and a hundred or more).
        EXPECT_NEAR(shownNow, shownBefore, shownBefore / 7) << callouts[i].metar;
        EXPECT_LE(mean, 3.0) << callouts[i].metar;
        EXPECT_LE(far, shownBefore / 25) << callouts[i].metar << " (of " << shownBefore << " shown)";
    }
}

// The ceiling figures and a strong wind's speed, which the callouts draw as
// pictures made once from the font's distance field, look as the font's own
// shader draws them in the same places (the renderer falls back to the
// font's draw for a slanted font: a slant far below a pixel keeps its look),
// over the same symbols and barbs, in one draw more.
TEST_F(WeatherRendererPixelTest, FiguresAsPicturesLookAsTheFontDrawsThem) {
    ASSERT_NE(font, nullptr) << "the panel font ships with the program and must load";
    fakes->panelFont = font;
    const irr::core::rect<int> clip(0, 0, int(kWidth), int(kHeight));
    const char* const metars[] = {
        "LOWI 120920Z 27012KT 6000 -RA SCT020 08/M02 Q1021",  "LOWI 122150Z 09025KT 0800 FG OVC002 08/M02 Q1021",
        "LOWI 120920Z 36065KT 9999 BKN250 08/M02 Q1021",      "LOWI 120920Z 18005KT 9999 TS FEW040CB 18/12 Q1011",
        "LOWI 122150Z 00000KT 9999 SCT120 08/M02 Q1021",      "LOWI 120920Z 24008KT 3000 -SN OVC009 M02/M03 Q1021",
    };
    for (std::size_t i = 0; i < std::size(metars); ++i)
        place(metars[i], irr::core::rect<int>(irr::core::vector2d<int>(30 + int(i % 3) * 100, 40 + int(i / 3) * 110),
                                              irr::core::dimension2d<int>(44, 44)));
    irr::u32 pictureDraws = 0, textDraws = 0, symbolDraws = 0;
    const std::vector<SColor> pictures = drawCallouts(clip, "weather-figures-pictures.png", pictureDraws);
    font->setDefaultItalicGradient(1e-6f);
    const std::vector<SColor> texts = drawCallouts(clip, "weather-figures-texts.png", textDraws);
    font->setDefaultItalicGradient(0.0f);
    fakes->panelFont = nullptr;
    const std::vector<SColor> symbols = drawCallouts(clip, "weather-figures-none.png", symbolDraws);

    EXPECT_EQ(pictureDraws, symbolDraws + 1) << "the figures as one draw of plain quads";
    int figures = 0, worst = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        figures += !colorNear(texts[i], symbols[i], 16);
        worst = std::max({worst, std::abs(int(texts[i].getRed()) - int(pictures[i].getRed())),
                          std::abs(int(texts[i].getGreen()) - int(pictures[i].getGreen())),
                          std::abs(int(texts[i].getBlue()) - int(pictures[i].getBlue()))});
    }
    EXPECT_GT(figures, 600) << "the figures drew too little to compare";
    // The font's mipmap levels, blended as the rasterizer blends them, within a few levels.
    EXPECT_LE(worst, 6);
}

// Callouts of one size draw each callout's symbols composed into one
// picture, texel for pixel: the frame is the one their layers give, each
// symbol's whole square from the same shrunk pictures in the same order and
// tints, within the rounding of blending them once instead of one by one; a
// lone symbol is drawn as it is, exactly. A table of covers and weather.
TEST_F(WeatherRendererPixelTest, ComposedSymbolsLookAsTheirLayers) {
    const irr::core::rect<int> clip(0, 0, int(kWidth), int(kHeight));
    const int side = 44;
    struct Calm {
        const char* metar;
        irr::core::vector2d<int> at;
        std::vector<Layer> symbols;
    };
    const std::vector<Calm> callouts = {
        {"LOWI 120920Z 00000KT 6000 -RA SCT020 08/M02 Q1021", {30, 20},
         {{"media/sun.png", kWhite}, {"media/light_rain.png", kWhite}, {"media/scattered.png", kWhite}}},
        {"LOWI 122150Z 00000KT 0800 FG OVC002 08/M02 Q1021", {131, 20},
         {{"media/fog.png", kWhite}, {"media/overcast.png", kWhite}}},
        {"LOWI 120920Z 00000KT 3000 FZRA BKN010 M01/M02 Q1010", {233, 21},
         {{"media/sun.png", kWhite}, {"media/fog.png", kWhite}, {"media/light_rain.png", kRed}, {"media/broken.png", kWhite}}},
        {"LOWI 122150Z 00000KT 9999 TS FEW040CB 18/12 Q1011", {30, 100},
         {{"media/moon.png", kWhite}, {"media/lightning.png", kWhite}, {"media/few.png", kWhite}}},
        {"LOWI 120920Z 00000KT 2000 +SN OVC015 M02/M03 Q1021", {143, 97},
         {{"media/fog.png", kWhite}, {"media/snow.png", kWhite}, {"media/overcast.png", kWhite}}},
        {"LOWI 120920Z 00000KT 9999 +TSRA BKN030CB 18/12 Q1011", {250, 100},
         {{"media/sun.png", kWhite}, {"media/heavy_rain.png", kWhite}, {"media/lightning.png", kWhite},
          {"media/broken.png", kWhite}}},
        {"LOWI 122150Z 00000KT 1500 FZRASN OVC004 M01/M02 Q1010", {30, 180},
         {{"media/fog.png", kWhite}, {"media/light_rain.png", kRed}, {"media/snow.png", kRed},
          {"media/overcast.png", kWhite}}},
        {"LOWI 120920Z 00000KT CAVOK 08/M02 Q1021", {140, 181}, {{"media/sun.png", kWhite}}},
        {"LOWI 122150Z 00000KT 9999 FEW250 08/M02 Q1021", {250, 180},
         {{"media/moon.png", kWhite}, {"media/few.png", kWhite}}},
    };
    for (const Calm& c : callouts) place(c.metar, irr::core::rect<int>(c.at, irr::core::dimension2d<int>(side, side)));
    irr::u32 draws = 0;
    const std::vector<SColor> composed = drawCallouts(clip, "weather-composed.png", draws);

    // The renderer's shrunk pictures: an atlas of the same name and files shares their texture.
    std::vector<std::string> files;
    for (const char* f : WeatherRenderer::kSymbolFiles) files.push_back(fakes->look.getPath(f));
    for (const char* f : WeatherRenderer::kBarbFiles) files.push_back(fakes->look.getPath(f));
    const std::string name = fakes->look.getPath("media/weather symbols");
    const TextureAtlas own(driver, files, name.c_str());
    const TextureAtlas::Cell& anyBarb = own.cell(WeatherRenderer::kSymbols);
    const float aspect = float(anyBarb.size.Width) / float(anyBarb.size.Height);
    std::vector<irr::core::dimension2d<irr::u32>> sizes(WeatherRenderer::kSymbols,
                                                        irr::core::dimension2d<irr::u32>(side, side));
    sizes.resize(files.size(), irr::core::dimension2d<irr::u32>(irr::u32(int(side * aspect)), side));
    const TextureAtlas shrunk(driver, files, (name + " " + std::to_string(side) + "x" + std::to_string(side)).c_str(),
                              sizes);
    ASSERT_NE(shrunk.texture(), nullptr);
    auto cellOf = [&](const char* file) -> const TextureAtlas::Cell& {
        for (int i = 0; i < WeatherRenderer::kSymbols; ++i)
            if (std::string(WeatherRenderer::kSymbolFiles[i]) == file) return shrunk.cell(std::size_t(i));
        ADD_FAILURE() << "no symbol " << file;
        return shrunk.cell(0);
    };
    const std::vector<SColor> layered = drawAlone(
        [&](Drawer2D& drawer) {
            const irr::video::SMaterialLayer was = drawer.getQuadMaterial().TextureLayer[0];
            drawer.setFiltering(false, false, 0);
            for (std::size_t i = 0; i < callouts.size(); ++i)
                for (const Layer& l : callouts[i].symbols) {
                    const TextureAtlas::Cell& c = cellOf(l.file);
                    ASSERT_EQ(c.size, irr::core::dimension2d<irr::u32>(side, side));
                    drawer.setColor(l.tint);
                    const irr::core::rect<int>& box = placed[i].rect;
                    drawer.drawPart(shrunk.texture(), c.uv,
                                    irr::core::rect<irr::f32>(float(box.UpperLeftCorner.X), float(box.UpperLeftCorner.Y),
                                                              float(box.LowerRightCorner.X),
                                                              float(box.LowerRightCorner.Y)));
                }
            drawer.setColor(kWhite);
            drawer.setFiltering(was.BilinearFilter, was.TrilinearFilter, was.AnisotropicFilter);
        },
        "weather-layered.png");

    EXPECT_EQ(draws, 2u) << "the composed pictures in one draw, the lone symbol from the shrunk pictures in another";
    for (std::size_t i = 0; i < callouts.size(); ++i) {
        const irr::core::rect<int>& box = placed[i].rect;
        int shown = 0, differing = 0, worst = 0;
        for (int y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
            for (int x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x) {
                const std::size_t p = std::size_t(y) * kWidth + std::size_t(x);
                shown += layered[p] != kGround;
                differing += layered[p] != composed[p];
                worst = std::max({worst, std::abs(int(layered[p].getRed()) - int(composed[p].getRed())),
                                  std::abs(int(layered[p].getGreen()) - int(composed[p].getGreen())),
                                  std::abs(int(layered[p].getBlue()) - int(composed[p].getBlue()))});
            }
        EXPECT_GT(shown, 300) << callouts[i].metar << ": the symbols drew too little to compare";
        if (callouts[i].symbols.size() == 1)
            EXPECT_EQ(differing, 0) << callouts[i].metar;
        else
            EXPECT_LE(worst, 2) << callouts[i].metar << " (" << differing << " of " << shown << " pixels differ)";
    }
    // Nothing drawn outside the callouts.
    int outside = 0;
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x) {
            bool inside = false;
            for (const RGDContent& c : placed) inside = inside || c.rect.isPointInside({x, y});
            outside += !inside && composed[std::size_t(y) * kWidth + std::size_t(x)] != kGround;
        }
    EXPECT_EQ(outside, 0);
}
