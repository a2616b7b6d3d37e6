// The weather symbols of the 2D map over a look of fakes and a recording
// canvas, as a table over METARs: the symbols in their layers for each cover
// and weather, day and night, the barb by wind speed and its turn on north-up
// and rotated maps, the speed number, the ceiling figures high and low, a
// missing texture, the panel font left as it was, and which pictures and
// filtering callouts of one size and of mixed sizes draw with.
#include "chart/render/WeatherRenderer.h"

#include "RendererTestSupport.h"
#include "gui/draw/FlexibleFont.h"
#include "weather/decoding/Metar.h"

#include <IImage.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace rendertest;

namespace {

TokenLines linesOf(const std::string& text) {
    TokenLines lines(1);
    std::string token;
    for (const char c : text + " ") {
        if (c != ' ') {
            token += c;
        } else if (!token.empty()) {
            lines.back().push_back(token);
            token.clear();
        }
    }
    return lines;
}

class WeatherRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        make(&look());
    }
    // The renderer goes before the device, as in the program: its pictures'
    // textures leave the driver with it.
    void TearDown() override {
        weather.reset();
        RendererTest::TearDown();
    }
    void make(const ChartLook* withLook) {
        auto recording = std::make_unique<RecordingCanvas>();
        canvas = recording.get();
        weather = std::make_unique<WeatherRenderer>(
            withLook,
            [this](long id) -> Metar* {
                const auto it = reports.find(id);
                return it == reports.end() ? nullptr : it->second.get();
            },
            [this](long id, double& longitude) {
                if (!elements.count(id)) return false;
                longitude = elements[id];
                return true;
            },
            [this](const std::string& line) { logLines.push_back(line); }, std::move(recording));
    }
    // A renderer of the fixture's reports, every element at 11.35 E, drawing on the canvas.
    std::unique_ptr<WeatherRenderer> drawingOn(std::unique_ptr<ChartCanvas> on) {
        return std::make_unique<WeatherRenderer>(
            &look(), [this](long id) { return reports.count(id) ? reports[id].get() : nullptr; },
            [](long, double& longitude) {
                longitude = 11.35;
                return true;
            },
            nullptr, std::move(on));
    }
    // The report for element 1 at 11.35 E.
    void report(const std::string& text) {
        reports[1] = std::make_unique<Metar>(linesOf(text));
        elements[1] = 11.35;
    }
    // The picture a draw took from the symbol texture, by its file name.
    std::string picture(const Draw& d) const {
        const std::string file = weather->pictureAt(d.drawnFrom, d.source);
        return file.substr(file.find_last_of('/') + 1);
    }
    // The coordinates of the whole picture a draw took a part of, as the
    // renderer's packing of the same files lays them out.
    irr::core::rect<irr::f32> whole(const Draw& d) const {
        std::vector<std::string> files;
        for (const char* f : WeatherRenderer::kSymbolFiles) files.push_back(look().getPath(f));
        for (const char* f : WeatherRenderer::kBarbFiles) files.push_back(look().getPath(f));
        std::vector<TextureAtlas::Cell> cells;
        if (irr::video::IImage* packed = TextureAtlas::pack(look().driver, files, cells)) packed->drop();
        for (const TextureAtlas::Cell& c : cells)
            if (c.present && c.uv.isRectCollided(d.source)) return c.uv;
        ADD_FAILURE() << "no picture holds the draw's coordinates";
        return {};
    }
    std::vector<std::string> symbols() const {
        std::vector<std::string> names;
        for (const Draw& d : canvas->of("stretched")) names.push_back(picture(d));
        return names;
    }
    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> found;
        for (const Draw& d : canvas->of("text")) found.push_back(d.text);
        return found;
    }

    const irr::core::rect<int> box{100, 100, 160, 160};
    const irr::core::rect<int> clip{0, 0, kPanelW, kPanelH};
    std::map<long, std::unique_ptr<Metar>> reports;
    std::map<long, double> elements;
    std::vector<std::string> logLines;
    RecordingCanvas* canvas = nullptr;
    std::unique_ptr<WeatherRenderer> weather;
};

} // namespace

TEST_F(WeatherRendererTest, SymbolsInTheirLayers) {
    struct Case {
        const char* metar;
        std::vector<std::string> symbols;
        std::vector<std::wstring> ceiling;
    };
    const Case cases[] = {
        {"LOWI 120920Z 00000KT CAVOK 08/M02 Q1021", {"sun.png"}, {}},
        {"LOWI 120920Z 00000KT 9999 FEW030 08/M02 Q1021", {"sun.png", "few.png"}, {L"30", L"00"}},
        {"LOWI 120920Z 00000KT 9999 SCT045 08/M02 Q1021", {"sun.png", "scattered.png"}, {L"45", L"00"}},
        {"LOWI 120920Z 00000KT 9999 BKN120 08/M02 Q1021", {"sun.png", "broken.png"}, {L"120", L"00"}},
        {"LOWI 120920Z 00000KT 9999 OVC008 08/M02 Q1021", {"overcast.png"}, {L"8", L"00"}},
        {"LOWI 122150Z 00000KT 9999 FEW030 08/M02 Q1021", {"moon.png", "few.png"}, {L"30", L"00"}},
        {"LOWI 00000KT 9999 FEW030 08/M02 Q1021", {"sun.png", "few.png"}, {L"30", L"00"}}, // no time: day
        {"LOWI 120920Z 00000KT 6000 -RA SCT020 08/M02 Q1021", {"sun.png", "light_rain.png", "scattered.png"},
         {L"20", L"00"}},
        {"LOWI 120920Z 00000KT 6000 +RA OVC020 08/M02 Q1021", {"heavy_rain.png", "overcast.png"}, {L"20", L"00"}},
        // Below 5000 m the view counts as obscured.
        {"LOWI 120920Z 00000KT 4000 +RA OVC020 08/M02 Q1021", {"fog.png", "heavy_rain.png", "overcast.png"},
         {L"20", L"00"}},
        {"LOWI 120920Z 00000KT 9999 SHRA BKN020 08/M02 Q1021", {"sun.png", "heavy_rain.png", "broken.png"},
         {L"20", L"00"}},
        {"LOWI 120920Z 00000KT 2000 -SN OVC010 M02/M03 Q1021", {"fog.png", "snow.png", "overcast.png"},
         {L"10", L"00"}},
        {"LOWI 120920Z 00000KT 0300 FZFG VV001 M02/M03 Q1021", {"sun.png", "fog.png"}, {}},
        {"LOWI 120920Z 00000KT 9999 TSRA FEW040CB 18/12 Q1011",
         {"sun.png", "light_rain.png", "lightning.png", "few.png"}, {L"40", L"00"}},
    };
    for (const Case& c : cases) {
        canvas->clear();
        report(c.metar);
        ASSERT_TRUE(weather->hasRenderableWeather(1));
        weather->renderCurrentWeather(1, box, &clip, 0.0f);
        EXPECT_EQ(symbols(), c.symbols) << c.metar;
        EXPECT_EQ(texts(), c.ceiling) << c.metar;
        for (const Draw& d : canvas->of("stretched")) {
            EXPECT_EQ(d.position, box.UpperLeftCorner) << c.metar;
            EXPECT_EQ(d.to, box.LowerRightCorner) << c.metar;
            EXPECT_TRUE(d.clipped) << c.metar;
        }
    }
}

TEST_F(WeatherRendererTest, FreezingRainAloneIsTintedRed) {
    report("LOWI 120920Z 00000KT 3000 FZRA OVC010 M01/M02 Q1010");
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    const std::vector<Draw> drawn = canvas->of("stretched");
    ASSERT_EQ(symbols(), (std::vector<std::string>{"fog.png", "light_rain.png", "overcast.png"}));
    EXPECT_EQ(drawn[0].color, irr::video::SColor(0xFFFFFFFF));
    EXPECT_EQ(drawn[1].color, irr::video::SColor(0xFFFF0000));
    EXPECT_EQ(drawn[2].color, irr::video::SColor(0xFFFFFFFF));
}

TEST_F(WeatherRendererTest, TheBarbByWindSpeed) {
    const std::pair<double, int> classes[] = {{1, 1},  {2.4, 1},  {2.5, 2}, {3, 2},   {7.5, 3}, {44, 9},
                                              {44.9, 9}, {45, 10}, {54, 10}, {55, 0}, {120, 0}};
    for (const auto& c : classes) EXPECT_EQ(WeatherRenderer::barbIndex(c.first), c.second) << c.first;

    struct Case {
        const char* wind;
        const char* barb; // empty: none
        std::wstring number;
    };
    const Case cases[] = {
        {"00000KT", "", L""},         {"09001KT", "wind0.png", L""},   {"09003KT", "wind5.png", L""},
        {"09010KT", "wind10.png", L""}, {"09044KT", "wind40.png", L""}, {"09045KT", "wind50.png", L""},
        {"09055KT", "windAny.png", L"55"},
    };
    for (const Case& c : cases) {
        canvas->clear();
        report(std::string("LOWI 120920Z ") + c.wind + " CAVOK 08/M02 Q1021");
        weather->renderCurrentWeather(1, box, &clip, 0.0f);
        const std::vector<Draw> quads = canvas->of("quad");
        if (!*c.barb) {
            EXPECT_TRUE(quads.empty()) << c.wind;
            continue;
        }
        ASSERT_EQ(quads.size(), 1u) << c.wind;
        EXPECT_EQ(picture(quads[0]), c.barb) << c.wind;
        EXPECT_EQ(quads[0].position, irr::core::vector2d<int>(130, 130)) << c.wind;
        EXPECT_EQ(quads[0].size.Height, 60) << c.wind;
        // The quad is cut to the barb's columns; the whole one it stands for
        // keeps the images' 1:4 with the station at its bottom middle.
        const irr::core::rect<irr::f32> cell = whole(quads[0]);
        const float pixelsPerU = float(quads[0].size.Width) / quads[0].source.getWidth();
        EXPECT_LT(quads[0].size.Width, 15) << c.wind << ": the transparent columns drawn";
        EXPECT_NEAR(cell.getWidth() * pixelsPerU, 15.0f, 1e-3f) << c.wind;
        EXPECT_NEAR(quads[0].pivot.X * float(quads[0].size.Width) +
                        (quads[0].source.UpperLeftCorner.X - cell.UpperLeftCorner.X) * pixelsPerU,
                    7.5f, 1e-3f)
            << c.wind;
        EXPECT_EQ(quads[0].pivot.Y, 1.0f) << c.wind;
        EXPECT_EQ(quads[0].source.UpperLeftCorner.Y, cell.UpperLeftCorner.Y) << c.wind;
        EXPECT_EQ(quads[0].source.LowerRightCorner.Y, cell.LowerRightCorner.Y) << c.wind;
        EXPECT_EQ(texts(), c.number.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.number})
            << c.wind;
        // The barb and its number lie under every symbol.
        EXPECT_EQ(canvas->draws.front().kind, "quad") << c.wind;
    }
    setUnit(units::SPEED, units::KILOMETRES_PER_HOUR);
    canvas->clear();
    report("LOWI 120920Z 09055KT CAVOK 08/M02 Q1021");
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"102"});
}

TEST_F(WeatherRendererTest, TheBarbPointsIntoTheWind) {
    struct Case {
        const char* wind;
        float rotation; // the negative top track
        float turn;     // counter-clockwise degrees on the screen
        int dx, dy;     // where the speed number lies from the centre: beyond the tip
    };
    const Case cases[] = {
        {"09060KT", 0.0f, -90.0f, 1, 0},   // north up: a wind from the east points right
        {"09060KT", -90.0f, 0.0f, 0, -1},  // track 090 up: it points up
        {"27060KT", 0.0f, -270.0f, -1, 0}, // from the west: left
        {"36060KT", 0.0f, -360.0f, 0, -1},
    };
    for (const Case& c : cases) {
        canvas->clear();
        report(std::string("LOWI 120920Z ") + c.wind + " CAVOK 08/M02 Q1021");
        weather->renderCurrentWeather(1, box, &clip, c.rotation);
        const std::vector<Draw> quads = canvas->of("quad");
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].rotation, c.turn) << c.wind << " " << c.rotation;
        const std::vector<Draw> number = canvas->of("text");
        ASSERT_EQ(number.size(), 1u);
        const irr::core::vector2d<int> centre((number[0].position.X + number[0].to.X) / 2,
                                              (number[0].position.Y + number[0].to.Y) / 2);
        const int dx = centre.X - 130, dy = centre.Y - 130;
        // At least one box height from the centre along the barb, nothing across it.
        if (c.dx) EXPECT_TRUE(dx * c.dx >= 60 && std::abs(dy) <= 1) << c.wind << " " << c.rotation;
        if (c.dy) EXPECT_TRUE(dy * c.dy >= 60 && std::abs(dx) <= 1) << c.wind << " " << c.rotation;
    }
}

TEST_F(WeatherRendererTest, CeilingFiguresSitLowerWithWeather) {
    const int K = 36; // 0.6 of the box height
    const std::pair<const char*, int> cases[] = {
        {"LOWI 120920Z 00000KT 9999 BKN025 08/M02 Q1021", 160 - (4 * K) / 6},
        {"LOWI 120920Z 00000KT 6000 -RA BKN025 08/M02 Q1021", 160 - K / 3},
        {"LOWI 120920Z 00000KT 1500 BR BKN025 08/M02 Q1021", 160 - K / 3},
    };
    for (const auto& c : cases) {
        canvas->clear();
        report(c.first);
        weather->renderCurrentWeather(1, box, &clip, 0.0f);
        const std::vector<Draw> figures = canvas->of("text");
        ASSERT_EQ(figures.size(), 2u) << c.first;
        EXPECT_EQ(figures[0].text, L"25");
        EXPECT_EQ(figures[1].text, L"00");
        EXPECT_EQ(figures[0].position.Y, c.second) << c.first;
        EXPECT_EQ(figures[0].to.Y, c.second + K) << c.first;
        // The hundreds end where the tens begin, 7/10 of the box in.
        EXPECT_EQ(figures[0].to.X, 100 + 42);
        EXPECT_EQ(figures[1].position.X, 100 + 42);
        EXPECT_EQ(figures[1].to.X, 160);
        EXPECT_EQ(figures[0].color, irr::video::SColor(0xFFFFFFFF));
        // The figures are drawn last, over the symbols.
        EXPECT_EQ(canvas->draws.back().kind, "text");
    }
}

TEST_F(WeatherRendererTest, ThePanelFontIsLeftAsItWas) {
    FlexibleFont* font = look().getPanelFont();
    ASSERT_NE(font, nullptr) << "the panel font ships with the program and must load";
    const irr::core::vector2d<irr::f32> scale = font->getDefaultScale();
    const irr::f32 fatness = font->getDefaultFatness();
    report("LOWI 120920Z 09060KT 3000 -RA BKN025 08/M02 Q1021");
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    EXPECT_EQ(texts().size(), 3u);
    EXPECT_EQ(font->getDefaultScale(), scale);
    EXPECT_EQ(font->getDefaultFatness(), fatness);
}

TEST_F(WeatherRendererTest, NothingWithoutAMetarOrAnElement) {
    EXPECT_FALSE(weather->hasRenderableWeather(1));
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    EXPECT_TRUE(canvas->draws.empty());
    report("LOWI 120920Z 09010KT CAVOK 08/M02 Q1021");
    elements.clear();
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    EXPECT_TRUE(canvas->draws.empty());

    // Only callouts are drawn, into their placed rectangle moved onto the screen, clipped to the panel.
    elements[1] = 11.35;
    RGDContent content;
    content.kind = 0;
    content.id = 1;
    content.rect = box;
    const irr::core::rect<int> panelOnScreen(200, 100, 200 + kPanelW, 100 + kPanelH);
    look().driver->setViewPort(panelOnScreen);
    const irr::core::rect<irr::s32> viewportBefore = look().driver->getViewPort();
    weather->render(content, pass, &panelOnScreen);
    weather->finishCallouts();
    EXPECT_TRUE(canvas->draws.empty());
    content.kind = 1;
    weather->render(content, pass, &panelOnScreen);
    // Taken, and drawn when the map has handed over all its callouts.
    EXPECT_TRUE(canvas->draws.empty());
    weather->finishCallouts();
    ASSERT_EQ(symbols(), std::vector<std::string>{"sun.png"});
    EXPECT_EQ(canvas->of("stretched")[0].position, box.UpperLeftCorner + panelOnScreen.UpperLeftCorner);
    EXPECT_TRUE(canvas->of("stretched")[0].clipped);
    // The map's viewport is as it was.
    EXPECT_EQ(look().driver->getViewPort(), viewportBefore);
}

TEST_F(WeatherRendererTest, AMissingTextureIsToldOnceAndSkipped) {
    TempDir empty;
    ChartLook bare = look();
    bare.path = [&empty](const std::string& relative) { return empty.path(relative); };
    make(&bare);
    report("LOWI 120920Z 09010KT 6000 -RA BKN025 08/M02 Q1021");
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    canvas->clear();
    weather->renderCurrentWeather(1, box, &clip, 0.0f);
    EXPECT_TRUE(canvas->of("stretched").empty());
    EXPECT_TRUE(canvas->of("quad").empty());
    EXPECT_EQ(logLines, (std::vector<std::string>{"Weather symbol texture missing: media/wind10.png",
                                                  "Weather symbol texture missing: media/sun.png",
                                                  "Weather symbol texture missing: media/light_rain.png",
                                                  "Weather symbol texture missing: media/broken.png"}));
    // The ceiling is text and still shows.
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"25", L"00"}));
}

// The symbols are drawn without anisotropic filtering (it costs the software
// rasterizer most of the callout and does nothing for screen-aligned symbols),
// and the map's drawer keeps its own filtering for what it draws next.
TEST_F(WeatherRendererTest, SymbolsDrawWithoutAnisotropyAndTheDrawerKeepsItsOwn) {
    ASSERT_NE(look().drawer, nullptr);
    class NotingCanvas : public ChartCanvas {
    public:
        using ChartCanvas::ChartCanvas;
        void drawStretchedPart(irr::video::ITexture*, const irr::core::rect<irr::f32>&, const irr::core::rect<int>&,
                               const irr::core::rect<int>*, const irr::core::rect<irr::f32>&) override {
            seen.push_back(anisotropy());
        }
        std::vector<int> seen;
    };
    auto noting = std::make_unique<NotingCanvas>(&look());
    NotingCanvas* seen = noting.get();
    const std::unique_ptr<WeatherRenderer> renderer = drawingOn(std::move(noting));
    WeatherRenderer& drawn = *renderer;
    report("LOWI 120920Z 09010KT 3000 -RA BKN025 08/M02 Q1021");
    look().drawer->setAnisotropy(16);
    RGDContent content;
    content.kind = 1;
    content.id = 1;
    content.rect = box;
    drawn.render(content, pass, &clip);
    drawn.finishCallouts();
    // Every symbol of the report, in layers or composed into one picture.
    ASSERT_FALSE(seen->seen.empty());
    EXPECT_EQ(seen->seen, std::vector<int>(seen->seen.size(), 0));
    EXPECT_EQ(look().drawer->getAnisotropy(), 16);
}

// Callouts of one size take their pictures from a texture shrunk to it: the
// symbols texel for pixel with nearest filtering, after every barb (bilinear,
// as they turn), each callout's symbols composed into one picture; where a
// barb may reach another callout, callout by callout, all bilinear. Callouts of mixed sizes, or larger than the pictures, take
// the pictures at their own size, callout by callout, bilinear. The drawer's
// filtering is put back either way.
TEST_F(WeatherRendererTest, CalloutsOfOneSizeDrawSymbolsTexelForPixelAfterAllBarbs) {
    ASSERT_NE(look().drawer, nullptr);
    struct Noted {
        char kind; // 'b' barb, 's' symbol
        ChartCanvas::Filtering filtering;
        std::string picture;
        std::string texture; // the name of the texture drawn from
        irr::core::dimension2d<int> box;
    };
    class NotingCanvas : public ChartCanvas {
    public:
        NotingCanvas(const ChartLook* look, const WeatherRenderer* const* weather)
            : ChartCanvas(look), weather(weather) {}
        void drawPart(irr::video::ITexture* t, const irr::core::rect<irr::f32>& uv, irr::core::vector2d<int>,
                      irr::core::dimension2d<int> size, float, irr::core::vector2d<float>) override {
            note('b', t, uv, size);
        }
        void drawStretchedPart(irr::video::ITexture* t, const irr::core::rect<irr::f32>& uv,
                               const irr::core::rect<int>& dest, const irr::core::rect<int>*,
                               const irr::core::rect<irr::f32>&) override {
            note('s', t, uv, dest.getSize());
        }
        void note(char kind, irr::video::ITexture* t, const irr::core::rect<irr::f32>& uv,
                  irr::core::dimension2d<int> size) {
            seen.push_back({kind, filtering(), (*weather)->pictureAt(t, uv), t ? t->getName().getPath().c_str() : "",
                            size});
        }
        const WeatherRenderer* const* weather;
        std::vector<Noted> seen;
    };
    const WeatherRenderer* self = nullptr;
    auto noting = std::make_unique<NotingCanvas>(&look(), &self);
    NotingCanvas* canvas = noting.get();
    const std::unique_ptr<WeatherRenderer> renderer = drawingOn(std::move(noting));
    WeatherRenderer& drawn = *renderer;
    self = &drawn;
    for (long id : {1, 2, 3})
        reports[id] = std::make_unique<Metar>(linesOf("LOWI 120920Z 09010KT 3000 -RA BKN025 08/M02 Q1021"));
    using Boxes = std::vector<irr::core::rect<int>>;
    struct Case {
        const char* what;
        Boxes boxes;
        bool fitted;  // from the shrunk pictures
        bool grouped; // all barbs, then all symbols with nearest filtering
    };
    const Case cases[] = {
        {"one size, apart", Boxes{{20, 20, 68, 68}, {200, 20, 248, 68}, {20, 200, 68, 248}}, true, true},
        {"mixed sizes", Boxes{{20, 20, 68, 68}, {200, 20, 260, 80}, {20, 200, 68, 248}}, false, false},
        {"a barb may reach a neighbour", Boxes{{20, 20, 68, 68}, {90, 20, 138, 68}, {20, 200, 68, 248}}, true, false},
        {"larger than the pictures", Boxes{{20, 20, 120, 120}, {200, 20, 300, 120}}, false, false},
    };
    look().drawer->setFiltering(true, true, 16);
    for (const Case& c : cases) {
        canvas->seen.clear();
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            RGDContent content;
            content.kind = 1;
            content.id = long(i + 1);
            content.rect = c.boxes[i];
            drawn.render(content, pass, nullptr);
        }
        drawn.finishCallouts();
        // Each callout: its barb and four symbols (sun, fog below 5 km, rain,
        // broken), grouped as one picture of the four.
        std::string order;
        for (const Noted& n : canvas->seen) order += n.kind;
        if (c.grouped) {
            EXPECT_EQ(order, std::string(c.boxes.size(), 'b') + std::string(c.boxes.size(), 's')) << c.what;
        } else {
            ASSERT_EQ(canvas->seen.size(), 5 * c.boxes.size()) << c.what;
            for (std::size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(order.substr(5 * i, 5), "bssss") << c.what;
        }
        for (const Noted& n : canvas->seen) {
            EXPECT_FALSE(n.picture.empty()) << c.what << ": a draw from no weather picture";
            EXPECT_EQ(n.filtering.anisotropic, 0) << c.what;
            EXPECT_FALSE(n.filtering.trilinear) << c.what;
            const bool nearest = c.grouped && n.kind == 's';
            EXPECT_EQ(n.filtering.bilinear, !nearest) << c.what << " " << n.kind;
            // The texture of the pictures shrunk to the callouts' size, or the one at their own size.
            const std::string shrunk = " " + std::to_string(n.box.Width) + "x" + std::to_string(n.box.Height);
            const bool fittedTexture = n.texture.size() > shrunk.size() &&
                                       n.texture.compare(n.texture.size() - shrunk.size(), shrunk.size(), shrunk) == 0;
            if (c.grouped && n.kind == 's') {  // made of the shrunk pictures
                EXPECT_EQ(n.picture, "media/sun.png + media/fog.png + media/light_rain.png + media/broken.png")
                    << c.what;
            } else if (n.kind == 's') {
                EXPECT_EQ(fittedTexture, c.fitted) << c.what << " " << n.texture;
            }
        }
        const irr::video::SMaterialLayer& kept = look().drawer->getQuadMaterial().TextureLayer[0];
        EXPECT_TRUE(kept.BilinearFilter && kept.TrilinearFilter) << c.what;
        EXPECT_EQ(kept.AnisotropicFilter, 16) << c.what;
    }
}

// More callouts of one size, each of its own look, than the composed
// pictures' texture holds: the texture starts afresh, those that fit are
// composed, the rest drawn in layers, and every callout, in this frame and
// the next, shows the symbols it shows when drawn alone.
TEST_F(WeatherRendererTest, CalloutsBeyondTheComposedPicturesRoomKeepTheirSymbols) {
    const char* const covers[] = {"FEW030", "SCT030", "BKN030", "OVC030"};
    const char* const weathers[] = {"", "-RA ", "+RA ", "-SN ", "FZRA ", "TS ", "TSRA ", "-RASN "};
    std::vector<std::string> metars;
    for (const char* cover : covers)
        for (const char* time : {"120920Z", "122150Z"})
            for (const char* w : weathers)
                for (const char* view : {"9999", "3000"})
                    metars.push_back(std::string("LOWI ") + time + " 00000KT " + view + " " + w + cover + " 08/M02 Q1021");
    ASSERT_GT(metars.size(), std::size_t(70));
    metars.resize(70);
    const int side = 60;
    auto boxOf = [&](std::size_t i) {
        return irr::core::rect<int>(irr::core::vector2d<int>(int(i % 10) * 130, int(i / 10) * 130),
                                    irr::core::dimension2d<int>(side, side));
    };
    // The symbol files of the draws inside a box, bottom first.
    auto drawnIn = [&](const irr::core::rect<int>& b) {
        std::vector<std::string> names;
        for (const Draw& d : canvas->of("stretched")) {
            if (!b.isPointInside(d.position)) continue;
            std::string all = weather->pictureAt(d.drawnFrom, d.source);
            for (std::size_t at = 0; at != std::string::npos;) {
                const std::size_t next = all.find(" + ", at);
                const std::string one = all.substr(at, next == std::string::npos ? next : next - at);
                names.push_back(one.substr(one.find_last_of('/') + 1));
                at = next == std::string::npos ? next : next + 3;
            }
        }
        return names;
    };
    auto frame = [&](std::size_t from, std::size_t to) {
        canvas->draws.clear();
        for (std::size_t i = from; i < to; ++i) {
            RGDContent content;
            content.kind = 1;
            content.id = long(i + 1);
            content.rect = boxOf(i);
            weather->render(content, pass, nullptr);
        }
        weather->finishCallouts();
    };
    std::vector<std::vector<std::string>> alone;
    for (std::size_t i = 0; i < metars.size(); ++i) {
        reports[long(i + 1)] = std::make_unique<Metar>(linesOf(metars[i]));
        elements[long(i + 1)] = 11.35;
        frame(i, i + 1);
        alone.push_back(drawnIn(boxOf(i)));
        ASSERT_GE(alone.back().size(), 2u) << metars[i];
    }
    for (int round = 0; round < 2; ++round) {
        frame(0, metars.size());
        std::size_t composedOnes = 0;
        for (std::size_t i = 0; i < metars.size(); ++i) {
            EXPECT_EQ(drawnIn(boxOf(i)), alone[i]) << metars[i] << ", frame " << round;
            std::size_t quads = 0;
            for (const Draw& d : canvas->of("stretched")) quads += boxOf(i).isPointInside(d.position);
            composedOnes += quads == 1;
        }
        EXPECT_GT(composedOnes, 0u) << "frame " << round;
        EXPECT_LT(composedOnes, metars.size()) << "frame " << round << ": all fit; the test needs more callouts";
    }
}
