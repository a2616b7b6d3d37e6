// The weather picture beside an airport of the 2D map that has a cached
// METAR: sun or moon, fog, rain, snow and thunderstorm symbols, the cloud
// cover, a wind barb turned into the wind direction and the ceiling in
// hundreds of feet. A callout of the map's label placement: the airport
// renderer asks hasRenderableWeather and queues it, the map calls render
// where the placement put it. It reads the weather cache through the lookup
// it is handed (the cached METAR of an element), so it needs nothing of the
// weather manager; it lives beside the renderers because the weather folder
// lies above the map's label placement. The 22 pictures are packed into one
// texture when the renderer is made, so a callout's pictures reach the engine
// as one batch of quads; callouts of one size draw their symbols composed into
// one picture each (WeatherSymbolPictures). Main thread only.
#pragma once

#include "chart/render/ChartCanvas.h"
#include "chart/render/WeatherSymbolPictures.h"
#include "chart/view/MapLabel.h"
#include "gui/draw/TextPictures.h"
#include "gui/draw/TextureAtlas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FlexibleFont;
class Metar;
struct SkyCondition;
struct ChartLook;
namespace irr { namespace video { class ITexture; } }

class WeatherRenderer : public IRGDCallback {
public:
    enum Symbol { SUN, MOON, FEW, SCATTERED, BROKEN, OVERCAST, FOG, LIGHT_RAIN, HEAVY_RAIN, SNOW, LIGHTNING, kSymbols };
    // The barbs: any speed, then 0, 5, ..., 40 and 50 knots.
    static constexpr int kBarbs = 11;
    static const char* const kSymbolFiles[kSymbols];
    static const char* const kBarbFiles[kBarbs];

    // The cached METAR of a chart element, null when there is none; a use of its cache entry.
    using MetarLookup = std::function<Metar*(long id)>;
    // The element's longitude (degrees east); false when the store has no element of the id.
    using LongitudeLookup = std::function<bool(long id, double& longitude)>;
    using Log = std::function<void(const std::string& line)>;

    // Loads the 22 textures through the look; canvas null: the look's Drawer2D.
    WeatherRenderer(const ChartLook* look, MetarLookup metar, LongitudeLookup longitude, Log log = nullptr,
                    std::unique_ptr<ChartCanvas> canvas = nullptr);
    ~WeatherRenderer() override;

    // True when the element's cache entry holds a METAR (a TAF alone does not count).
    virtual bool hasRenderableWeather(long id) const;
    // Takes a placed callout (kind 1), drawn into its rectangle, north up, by
    // finishCallouts: all callouts' pictures in one batch of quads, then
    // their figures in a few text draws. Placed callouts never overlap.
    void render(RGDContent const& content, const MapPass& pass, irr::core::rect<int> const* clip) override;
    void finishCallouts() override;
    // The element's weather picture in the box; rotation (degrees) is added to
    // the wind direction: the negative top track of a rotated map.
    void renderCurrentWeather(long id, irr::core::rect<int> box, irr::core::rect<int> const* clip, float rotation);

    // The barb for a wind speed: its index into kBarbFiles.
    static int barbIndex(double knots);
    // The picture (its file, as kSymbolFiles or kBarbFiles name it) drawn from
    // these coordinates of a symbol texture (at the pictures' own sizes or
    // shrunk for the callouts); for a callout's symbols composed into one
    // picture, their files bottom first, joined by " + "; empty for none.
    std::string pictureAt(const irr::video::ITexture* texture, const irr::core::rect<irr::f32>& uv) const;

private:
    // What drawWeather draws of a callout: the barb with its speed number, the symbols with the ceiling.
    enum Parts { kBarbPart = 1, kSymbolPart = 2 };
    // At most this many callout sizes get pictures shrunk to them.
    static constexpr std::size_t kFittedSizes = 4;

    void drawWeather(long id, irr::core::rect<int> box, irr::core::rect<int> const* clip, float rotation, int parts);
    // The symbols of a sky condition, bottom layer first, as cells of the atlas drawn from (missing ones left out).
    WeatherSymbolPictures::Layers layersOf(const SkyCondition& sky);
    // The callouts' symbols composed, one picture each (null where none could
    // be made), the texture brought up to date; false when none is composed.
    bool composeCallouts(const TextureAtlas& atlas, irr::core::dimension2d<int> size);
    // The symbols in their layers, or the callout's composed picture, and the ceiling figures (figures: a panel font is there).
    void drawSymbols(const SkyCondition& sky, bool figures, const irr::core::rect<int>& box,
                     const irr::core::rect<int>* clip);
    // The pictures shrunk for callouts of this box; null past kFittedSizes sizes or without a driver.
    const TextureAtlas* fittedPictures(irr::core::dimension2d<int> box);
    // Whether every present symbol of the atlas is as large as the box.
    bool drawnTexelForPixel(const TextureAtlas& atlas, irr::core::dimension2d<int> box) const;
    // Whether a barb may cover a part of another callout's box.
    bool barbsReachOtherCallouts() const;
    void drawSymbol(Symbol symbol, const irr::core::rect<int>& box, const irr::core::rect<int>* clip);
    // The barb upright at size, turned by rotation (degrees, counter-clockwise) about its station.
    void drawBarb(const TextureAtlas::Cell& c, irr::core::vector2d<int> station, irr::core::dimension2d<int> size,
                  float rotation);
    void drawCeiling(int feet, bool low, const irr::core::rect<int>& box, const irr::core::rect<int>* clip);
    // A figure in the font's current defaults: while finishCallouts draws, kept as a picture for its
    // end where the font allows it, else drawn as text.
    void drawFigure(FlexibleFont* font, const std::wstring& text, const irr::core::rect<int>& rect,
                    irr::video::SColor color, bool hcenter, bool vcenter, const irr::core::rect<int>* clip);
    // The picture's cell in the atlas drawn from, null (told once) when its file did not load.
    const TextureAtlas::Cell* cell(int picture);

    const ChartLook* look;
    MetarLookup metar;
    LongitudeLookup longitude;
    Log log;
    std::unique_ptr<ChartCanvas> ownCanvas;
    ChartCanvas* canvas;
    // The symbols, then the barbs: their files and the texture's name.
    std::vector<std::string> files;
    std::string atlasName;
    // The pictures at their own sizes.
    std::unique_ptr<TextureAtlas> pictures;
    // The pictures shrunk for callouts of one box size.
    struct Fitted {
        irr::core::dimension2d<int> box;
        std::unique_ptr<TextureAtlas> pictures;
    };
    std::vector<Fitted> fitted;
    // The atlas the quads are drawn from: pictures, or fitted ones while finishCallouts draws.
    const TextureAtlas* from = nullptr;
    // While the symbols are drawn texel for pixel from fitted pictures with nearest filtering.
    bool texelForPixel = false;
    bool reported[kSymbols + kBarbs] = {};
    float barbAspect = 0.25f;
    // The callouts render took since the last finishCallouts: screen boxes and clips.
    struct Callout {
        long id;
        irr::core::rect<int> box;
        bool clipped;
        irr::core::rect<int> clip;
    };
    std::vector<Callout> callouts;
    // The callouts' symbols composed into one picture each; while finishCallouts draws the symbols, each
    // callout's (in the callouts' order), and the one of the callout being drawn (null: in layers).
    std::unique_ptr<WeatherSymbolPictures> composed;
    std::vector<const WeatherSymbolPictures::Picture*> composites;
    const WeatherSymbolPictures::Picture* composite = nullptr;
    // The figures as pictures (null without a driver), and those of the callouts being finished.
    std::unique_ptr<TextPictures> figurePictures;
    struct Figure {
        TextPictures::Picture picture;
        bool clipped;
        irr::core::rect<int> clip;
    };
    bool keepFigures = false;
    std::vector<Figure> figures;
};
