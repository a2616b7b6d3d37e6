#include "chart/render/WeatherRenderer.h"

#include "chart/render/ChartLook.h"
#include "gui/draw/FlexibleFont.h"
#include "util/UnitConverter.h"
#include "util/angles.h"
#include "weather/decoding/Metar.h"

#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const irr::video::SColor kWindColor(0xFFFFFFFF);
const irr::video::SColor kCeilingColor(0xFFFFFFFF);
const irr::video::SColor kFreezingTint(0xFFFF0000);
const irr::video::SColor kWhite(0xFFFFFFFF);
constexpr int kAnySpeedBarb = 0;

int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

const char* const WeatherRenderer::kSymbolFiles[kSymbols] = {
    "media/sun.png",        "media/moon.png",       "media/few.png",  "media/scattered.png",
    "media/broken.png",     "media/overcast.png",   "media/fog.png",  "media/light_rain.png",
    "media/heavy_rain.png", "media/snow.png",       "media/lightning.png"};
const char* const WeatherRenderer::kBarbFiles[kBarbs] = {
    "media/windAny.png", "media/wind0.png",  "media/wind5.png",  "media/wind10.png", "media/wind15.png", "media/wind20.png",
    "media/wind25.png",  "media/wind30.png", "media/wind35.png", "media/wind40.png", "media/wind50.png"};

WeatherRenderer::WeatherRenderer(const ChartLook* look, MetarLookup metar, LongitudeLookup longitude, Log log,
                                 std::unique_ptr<ChartCanvas> canvas)
    : look(look), metar(std::move(metar)), longitude(std::move(longitude)), log(std::move(log)),
      ownCanvas(canvas ? std::move(canvas) : std::make_unique<ChartCanvas>(look)), canvas(ownCanvas.get()) {
    for (const char* file : kSymbolFiles) files.push_back(look ? look->getPath(file) : file);
    for (const char* file : kBarbFiles) files.push_back(look ? look->getPath(file) : file);
    // Named by the folder the pictures come from: renderers of one home share it.
    atlasName = look ? look->getPath("media/weather symbols") : std::string("weather symbols");
    pictures = std::make_unique<TextureAtlas>(look ? look->driver : nullptr, files, atlasName.c_str());
    from = pictures.get();
    if (look && look->driver) {
        figurePictures = std::make_unique<TextPictures>(look->driver);
        composed = std::make_unique<WeatherSymbolPictures>(look->driver);
    }
    const TextureAtlas::Cell& any = pictures->cell(kSymbols + kAnySpeedBarb);
    if (any.present && any.size.Height > 0)
        barbAspect = static_cast<float>(any.size.Width) / static_cast<float>(any.size.Height);
}

WeatherRenderer::~WeatherRenderer() = default;

bool WeatherRenderer::hasRenderableWeather(long id) const { return metar && metar(id) != nullptr; }

int WeatherRenderer::barbIndex(double knots) {
    static const double kUpper[] = {2.5, 7.5, 12.5, 17.5, 22.5, 27.5, 32.5, 37.5, 45.0, 55.0};
    for (int i = 0; i < 10; ++i)
        if (knots < kUpper[i]) return i + 1;
    return kAnySpeedBarb;
}

const TextureAtlas::Cell* WeatherRenderer::cell(int picture) {
    const TextureAtlas::Cell& c = from->cell(static_cast<std::size_t>(picture));
    if (c.present) return &c;
    // A missing file is told once; the picture is drawn without it.
    if (!reported[picture] && log)
        log(std::string("Weather symbol texture missing: ") +
            (picture < kSymbols ? kSymbolFiles[picture] : kBarbFiles[picture - kSymbols]));
    reported[picture] = true;
    return nullptr;
}

std::string WeatherRenderer::pictureAt(const irr::video::ITexture* texture, const irr::core::rect<irr::f32>& uv) const {
    if (composed && texture && texture == composed->sent()) {
        const WeatherSymbolPictures::Picture* p = composed->pictureAt(uv);
        std::string names;
        if (p)
            for (const WeatherSymbolPictures::Layer& l : p->layers)
                names += (names.empty() ? "" : " + ") + std::string(kSymbolFiles[l.cell]);
        return names;
    }
    const TextureAtlas* atlas = pictures.get();
    for (const Fitted& f : fitted)
        if (f.pictures->texture() == texture) atlas = f.pictures.get();
    if (!texture || atlas->texture() != texture) return "";
    const int i = atlas->cellAt(uv);
    if (i < 0) return "";
    return i < kSymbols ? kSymbolFiles[i] : kBarbFiles[i - kSymbols];
}

void WeatherRenderer::drawSymbol(Symbol symbol, const irr::core::rect<int>& box, const irr::core::rect<int>* clip) {
    const TextureAtlas::Cell* c = cell(symbol);
    if (!c || box.getWidth() <= 0 || box.getHeight() <= 0) return;
    // Most of a symbol's square is transparent, and the software rasterizer
    // pays for every pixel of a quad: only the opaque part is drawn, grown by
    // what bilinear filtering of the unmipmapped pictures reads around a
    // pixel's centre (one texel) and by a pixel more, for the pixels that the
    // cut quad's edge leaves out.
    const float texelsPerPixel = std::max(float(c->size.Width) / float(box.getWidth()),
                                          float(c->size.Height) / float(box.getHeight()));
    // Drawn texel for pixel with nearest filtering, a pixel reads only the
    // texel under it: the opaque part is all there is to draw, and its edges
    // lie on whole texels and pixels.
    const bool exact = texelForPixel && int(c->size.Width) == box.getWidth() && int(c->size.Height) == box.getHeight();
    const float margin = exact ? 0.0f : std::ceil(texelsPerPixel) + 2.0f;
    const float mx = margin / float(c->size.Width), my = margin / float(c->size.Height);
    const irr::core::rect<irr::f32> shown(
        std::max(0.0f, c->opaque.UpperLeftCorner.X - mx), std::max(0.0f, c->opaque.UpperLeftCorner.Y - my),
        std::min(1.0f, c->opaque.LowerRightCorner.X + mx), std::min(1.0f, c->opaque.LowerRightCorner.Y + my));
    canvas->drawStretchedPart(from->texture(), c->uv, box, clip, shown);
}

void WeatherRenderer::drawBarb(const TextureAtlas::Cell& c, irr::core::vector2d<int> station,
                               irr::core::dimension2d<int> size, float rotation) {
    if (size.Width <= 0 || size.Height <= 0) return;
    // Only the columns that hold the barb's staff and flags, grown as a
    // symbol's opaque part is (drawSymbol), and widened to whole pixels of the
    // upright quad so that the cut quad keeps the whole one's scale: every
    // pixel it covers is shaded as the whole quad shades it.
    const float texelsPerPixel = float(c.size.Width) / float(size.Width);
    const float margin = (std::ceil(texelsPerPixel) + 2.0f) / float(c.size.Width);
    const float left = std::floor(std::max(0.0f, c.opaque.UpperLeftCorner.X - margin) * float(size.Width));
    const float right = std::ceil(std::min(1.0f, c.opaque.LowerRightCorner.X + margin) * float(size.Width));
    if (right <= left) return;
    const float u = c.uv.getWidth() / float(size.Width);
    const irr::core::rect<irr::f32> uv(c.uv.UpperLeftCorner.X + u * left, c.uv.UpperLeftCorner.Y,
                                       c.uv.UpperLeftCorner.X + u * right, c.uv.LowerRightCorner.Y);
    // The station stays at the middle of the whole quad's bottom edge.
    const float pivotX = (0.5f * float(size.Width) - left) / (right - left);
    canvas->drawPart(from->texture(), uv, station,
                     irr::core::dimension2d<int>(static_cast<int>(right - left), size.Height), rotation,
                     irr::core::vector2d<float>(pivotX, 1.0f));
}

void WeatherRenderer::render(RGDContent const& content, const MapPass&, irr::core::rect<int> const* clip) {
    if (content.kind != 1) return;
    // The placed rectangle is in panel pixels and the clip is the panel on the screen. The picture is drawn
    // on the whole screen, as the map draws its label texts, so that quads, stretched symbols and texts
    // all place by the same pixels.
    irr::core::rect<int> box = content.rect;
    if (clip) box += clip->UpperLeftCorner;
    callouts.push_back({content.id, box, clip != nullptr, clip ? *clip : irr::core::rect<int>()});
}

const TextureAtlas* WeatherRenderer::fittedPictures(irr::core::dimension2d<int> box) {
    // Symbols shrunk to the box, barbs to the box's height; a picture smaller
    // than that keeps its size and is then drawn scaled.
    const irr::core::dimension2d<irr::u32> symbolSize(irr::u32(box.Width), irr::u32(box.Height));
    const irr::core::dimension2d<irr::u32> barbSize(irr::u32(static_cast<int>(box.Height * barbAspect)),
                                                    irr::u32(box.Height));
    for (const Fitted& f : fitted)
        if (f.box == box) return f.pictures.get();
    // Each size's texture stays in the driver's cache: only a few sizes are made.
    if (!look || !look->driver || box.Width <= 0 || box.Height <= 0 || barbSize.Width == 0 ||
        fitted.size() >= kFittedSizes)
        return nullptr;
    std::vector<irr::core::dimension2d<irr::u32>> sizes(kSymbols, symbolSize);
    sizes.resize(kSymbols + kBarbs, barbSize);
    const std::string name = atlasName + " " + std::to_string(box.Width) + "x" + std::to_string(box.Height);
    fitted.push_back({box, std::make_unique<TextureAtlas>(look->driver, files, name.c_str(), sizes, true)});
    return fitted.back().pictures.get();
}

bool WeatherRenderer::drawnTexelForPixel(const TextureAtlas& atlas, irr::core::dimension2d<int> box) const {
    for (int i = 0; i < kSymbols; ++i) {
        const TextureAtlas::Cell& c = atlas.cell(std::size_t(i));
        if (c.present && (int(c.size.Width) != box.Width || int(c.size.Height) != box.Height)) return false;
    }
    return true;
}

bool WeatherRenderer::barbsReachOtherCallouts() const {
    // A barb turns about its callout's centre and is as long as the box is
    // high: it stays within the centre's square of that half-width.
    for (const Callout& a : callouts) {
        const int h = a.box.getHeight();
        const irr::core::vector2d<int> centre = a.box.getCenter();
        const irr::core::rect<int> reach(centre.X - h, centre.Y - h, centre.X + h, centre.Y + h);
        for (const Callout& b : callouts)
            if (&a != &b && reach.isRectCollided(b.box)) return true;
    }
    return false;
}

void WeatherRenderer::finishCallouts() {
    if (callouts.empty()) return;
    irr::video::IVideoDriver* driver = look ? look->driver : nullptr;
    const irr::core::rect<irr::s32> viewport = driver ? driver->getViewPort() : irr::core::rect<irr::s32>();
    if (driver) driver->setViewPort(irr::core::rect<irr::s32>(irr::core::position2d<irr::s32>(0, 0), driver->getScreenSize()));
    // The symbols and figures are screen-aligned and evenly scaled:
    // anisotropic filtering would give them the same look (the figures' soft
    // edges move by a few levels) at a third of the software rasterizer's
    // cost of the callouts.
    const ChartCanvas::Filtering filtering = canvas->filtering();
    canvas->setFiltering({true, false, 0});
    const bool batching = canvas->beginBatch(0);
    keepFigures = figurePictures != nullptr;
    // The map's callouts share one size (the airports' icon). Their pictures
    // then come from a texture shrunk to it: the symbols texel for pixel with
    // nearest filtering, a quarter of bilinear filtering's reads, and the
    // barbs, which turn, bilinear at their own scale. That is two materials:
    // all barbs go first, then all symbols, which is the picture of drawing
    // callout by callout unless a barb reaches into another callout. Then
    // they go callout by callout, all bilinear, which at a texel a pixel
    // shows the symbols as nearest filtering does.
    const irr::core::dimension2d<int> size = callouts.front().box.getSize();
    bool oneSize = true;
    for (const Callout& c : callouts) oneSize = oneSize && c.box.getSize() == size;
    const TextureAtlas* shrunk = oneSize ? fittedPictures(size) : nullptr;
    if (shrunk && !drawnTexelForPixel(*shrunk, size)) shrunk = nullptr;
    // The map has no rotated mode: north is up, the top track is 0.
    if (shrunk && !barbsReachOtherCallouts()) {
        from = shrunk;
        for (const Callout& c : callouts) drawWeather(c.id, c.box, c.clipped ? &c.clip : nullptr, 0.0f, kBarbPart);
        canvas->setFiltering({false, false, 0});
        texelForPixel = true;
        // Each callout's symbols as one picture, shaded once a pixel, where
        // they can be composed: those first, then the others in layers, each
        // texture's quads together (the callouts' boxes never overlap).
        const bool composing = composeCallouts(*shrunk, size);
        for (const bool composedOnes : {true, false})
            for (std::size_t i = 0; i < callouts.size(); ++i) {
                const Callout& c = callouts[i];
                composite = composing ? composites[i] : nullptr;
                if ((composite != nullptr) == composedOnes)
                    drawWeather(c.id, c.box, c.clipped ? &c.clip : nullptr, 0.0f, kSymbolPart);
            }
        composite = nullptr;
        texelForPixel = false;
    } else {
        if (shrunk) from = shrunk;
        for (const Callout& c : callouts) renderCurrentWeather(c.id, c.box, c.clipped ? &c.clip : nullptr, 0.0f);
    }
    from = pictures.get();
    // The figures over all pictures, as the batch draws its texts: texel for pixel.
    keepFigures = false;
    if (!figures.empty()) {
        irr::video::ITexture* texture = figurePictures->texture();
        canvas->setFiltering({false, false, 0});
        for (const Figure& f : figures)
            if (texture && f.picture.dest.getWidth() > 0)
                canvas->drawStretchedPart(texture, f.picture.uv, f.picture.dest, f.clipped ? &f.clip : nullptr);
        figures.clear();
    }
    canvas->endBatch(batching);
    canvas->setFiltering(filtering);
    if (driver) driver->setViewPort(viewport);
    callouts.clear();
}

void WeatherRenderer::renderCurrentWeather(long id, irr::core::rect<int> box, irr::core::rect<int> const* clip,
                                           float rotation) {
    drawWeather(id, box, clip, rotation, kBarbPart | kSymbolPart);
}

void WeatherRenderer::drawWeather(long id, irr::core::rect<int> box, irr::core::rect<int> const* clip,
                                  float rotation, int parts) {
    Metar* report = metar ? metar(id) : nullptr;
    double elementLongitude = 0.0;
    if (!report || !longitude || !longitude(id, elementLongitude)) return;
    FlexibleFont* font = look ? look->getPanelFont() : nullptr;
    const irr::core::vector2d<irr::f32> scale = font ? font->getDefaultScale() : irr::core::vector2d<irr::f32>(1, 1);
    const irr::f32 fatness = font ? font->getDefaultFatness() : 0.0f;
    if (font) font->setDefaultFatness(0.855f * fatness);
    const SkyCondition& sky = report->getSkyCondition(elementLongitude);

    if ((parts & kBarbPart) && sky.windSpeed > 0.1f) {
        const int h = box.getHeight();
        const irr::core::vector2d<int> centre((box.UpperLeftCorner.X + box.LowerRightCorner.X) / 2,
                                              (box.UpperLeftCorner.Y + box.LowerRightCorner.Y) / 2);
        const int barb = barbIndex(sky.windSpeed);
        if (const TextureAtlas::Cell* c = cell(kSymbols + barb))
            drawBarb(*c, centre, irr::core::dimension2d<int>(static_cast<int>(h * barbAspect), h),
                     -(rotation + sky.windDirection));
        if (barb == kAnySpeedBarb && font) {
            const double factor = look->units ? units::UnitConverter::speedFactors[look->units->defaultUnits[units::SPEED] * 5 +
                                                                                    units::KNOTS]
                                              : 1.0;
            const std::wstring number = std::to_wstring(roundHalfAway(sky.windSpeed * factor));
            font->setDefaultScale(scale * 0.8f);
            const int w = static_cast<int>(font->getDimension(number.c_str()).Width);
            const int along = w / 2 + h;
            const double a = (sky.windDirection + rotation) * kRadiansPerDegree;
            const irr::core::vector2d<int> at(centre.X + roundHalfAway(along * std::sin(a)),
                                              centre.Y + roundHalfAway(-along * std::cos(a)));
            drawFigure(font, number, irr::core::rect<int>(at.X - w, at.Y - w, at.X + w, at.Y + w), kWindColor, true,
                       true, clip);
        }
    }
    if (parts & kSymbolPart) drawSymbols(sky, font != nullptr, box, clip);
    if (font) {
        font->setDefaultScale(scale);
        font->setDefaultFatness(fatness);
    }
}

WeatherSymbolPictures::Layers WeatherRenderer::layersOf(const SkyCondition& sky) {
    WeatherSymbolPictures::Layers layers;
    // Only rain and snow take the freezing tint.
    auto add = [&](Symbol symbol, bool tinted) {
        if (cell(symbol)) layers.push_back({symbol, tinted});
    };
    if (sky.cover != Ceiling::OVERCAST) add(sky.night ? MOON : SUN, false);
    if (sky.obscured) add(FOG, false);
    if (sky.rain) add(sky.heavy ? HEAVY_RAIN : LIGHT_RAIN, sky.freezing);
    if (sky.snow) add(SNOW, sky.freezing);
    if (sky.thunderstorm) add(LIGHTNING, false);
    switch (sky.cover) {
    case Ceiling::FEW: add(FEW, false); break;
    case Ceiling::SCATTERED: add(SCATTERED, false); break;
    case Ceiling::BROKEN: add(BROKEN, false); break;
    case Ceiling::OVERCAST: add(OVERCAST, false); break;
    default: break;
    }
    return layers;
}

bool WeatherRenderer::composeCallouts(const TextureAtlas& atlas, irr::core::dimension2d<int> size) {
    composites.assign(callouts.size(), nullptr);
    if (!composed || !atlas.image()) return false;
    // Every picture of the frame is made before any is drawn, so the texture is sent once. When they do
    // not all fit beside the kept ones, the texture starts afresh; those that fit in none stay in layers.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Those of a first attempt are gone with the pictures kept before.
        composites.assign(callouts.size(), nullptr);
        bool all = true;
        for (std::size_t i = 0; i < callouts.size(); ++i) {
            Metar* report = metar ? metar(callouts[i].id) : nullptr;
            double elementLongitude = 0.0;
            if (!report || !longitude || !longitude(callouts[i].id, elementLongitude)) continue;
            const WeatherSymbolPictures::Layers layers = layersOf(report->getSkyCondition(elementLongitude));
            // A lone symbol is its own picture already.
            if (layers.size() < 2) continue;
            composites[i] = composed->picture(atlas, layers, size);
            all = all && composites[i];
        }
        if (all || attempt > 0) break;
        composed->clear();
    }
    return composed->texture() != nullptr;
}

void WeatherRenderer::drawSymbols(const SkyCondition& sky, bool figures, const irr::core::rect<int>& box,
                                  const irr::core::rect<int>* clip) {
    if (composite) {
        irr::video::ITexture* texture = composed->sent();
        for (const WeatherSymbolPictures::Piece& p : composite->pieces)
            canvas->drawStretchedPart(texture, p.uv, p.dest + box.UpperLeftCorner, clip);
    } else {
        bool tinted = false;
        for (const WeatherSymbolPictures::Layer& l : layersOf(sky)) {
            if (l.tinted != tinted) canvas->setColor(l.tinted ? kFreezingTint : kWhite);
            tinted = l.tinted;
            drawSymbol(Symbol(l.cell), box, clip);
        }
        if (tinted) canvas->setColor(kWhite);
    }
    if (figures && sky.cover != Ceiling::CLEAR && sky.cover != Ceiling::NONE &&
        sky.ceilingFeet != SkyCondition::NO_LAYER_FEET)
        drawCeiling(sky.ceilingFeet, sky.obscured || sky.rain || sky.snow || sky.thunderstorm, box, clip);
}

void WeatherRenderer::drawCeiling(int feet, bool low, const irr::core::rect<int>& box, const irr::core::rect<int>* clip) {
    FlexibleFont* font = look->getPanelFont();
    const int K = static_cast<int>(box.getHeight() * 0.6);
    const int top = low ? box.LowerRightCorner.Y - K / 3 : box.LowerRightCorner.Y - (4 * K) / 6;
    const int W = box.getWidth();
    const int A = (7 * W) / 10;
    const int left = box.UpperLeftCorner.X;

    const std::wstring hundreds = std::to_wstring(feet / 100);
    const irr::f32 s1 = font->calculateOptimalScale(hundreds.c_str(), irr::core::dimension2d<irr::u32>(A, K), -1);
    font->setDefaultScale(irr::core::vector2d<irr::f32>(s1, s1));
    const int w1 = static_cast<int>(font->getDimension(hundreds.c_str()).Width);
    drawFigure(font, hundreds, irr::core::rect<int>(left + A - w1, top, left + A, top + K), kCeilingColor, false, true,
               clip);

    std::wstring rest = std::to_wstring(feet % 100);
    if (rest.size() < 2) rest.insert(0, 2 - rest.size(), L'0');
    const irr::f32 s2 = font->calculateOptimalScale(rest.c_str(), irr::core::dimension2d<irr::u32>(W - A, K), -1);
    font->setDefaultScale(irr::core::vector2d<irr::f32>(s2, s2));
    drawFigure(font, rest, irr::core::rect<int>(left + A, top, box.LowerRightCorner.X, top + K), kCeilingColor, false,
               true, clip);
}

void WeatherRenderer::drawFigure(FlexibleFont* font, const std::wstring& text, const irr::core::rect<int>& rect,
                                 irr::video::SColor color, bool hcenter, bool vcenter, const irr::core::rect<int>* clip) {
    Figure f{};
    if (keepFigures && font && figurePictures->picture(*font, text.c_str(), rect, color, hcenter, vcenter, f.picture)) {
        f.clipped = clip != nullptr;
        if (clip) f.clip = *clip;
        figures.push_back(f);
        return;
    }
    canvas->drawText(font, text, rect, color, hcenter, vcenter, clip);
}
