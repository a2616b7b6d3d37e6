// The chart renderers on the null driver, without the application: a chart
// look made from fakes (the null device's driver, scene and GUI, a Drawer2D,
// the repository's media, the panel font as the cockpit loads it, the
// pilot's units, a flight plan whose target the test sets by a direct-to, a
// theme, a blacklist and weather symbols the test sets) and a map pass over a
// 640 x 360 panel of the 1280 x 720 screen on a set view, whose labels go
// into a queue, whose labelled ids are a set of the fixture's, and whose
// symbols and texts (what the map draws for a renderer) a painter records;
// and a canvas that records every draw a renderer makes itself (texture
// file, place, size, turn, tint), since the null driver draws no pixel.
#pragma once

#include "chart/render/ChartCanvas.h"
#include "chart/render/ChartLook.h"
#include "chart/render/PlanTarget.h"
#include "chart/render/IChartElementRenderer.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FontTestSupport.h"
#include "chart/view/MapPass.h"
#include "chart/view/SharedViewState.h"
#include "navigation/PlanTestSupport.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

#include <IAnimatedMesh.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <ISceneManager.h>
#include <ITexture.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

// A texture's file name without its folder; empty for none.
inline std::string textureName(irr::video::ITexture* texture) {
    if (!texture) return "";
    std::string path = texture->getName().getPath().c_str();
    return path.substr(path.find_last_of('/') + 1);
}

struct Draw {
    std::string kind;     // "quad", "stretched", "text", "line" or "polygon"
    std::string texture;  // file name without folder; empty for none
    const irr::video::ITexture* drawnFrom = nullptr; // the texture itself
    irr::core::vector2d<int> position, to;
    irr::core::dimension2d<int> size;
    float rotation = 0.0f;
    irr::core::vector2d<float> pivot;
    irr::video::SColor color;  // quads and lines: the tint in force
    float width = 0.0f;
    std::vector<irr::core::vector2d<float>> points;
    // Stretched textures and texts: the rectangle (position to `to`), the clip; texts: the text and its scale.
    std::wstring text;
    bool clipped = false;
    irr::core::vector2d<float> textScale;
    // Parts of a texture: the texture coordinates drawn, and (stretched) the part of the rectangle shown.
    irr::core::rect<float> source{0, 0, 1, 1};
    irr::core::rect<float> shown{0, 0, 1, 1};
};

class RecordingCanvas : public ChartCanvas {
public:
    RecordingCanvas() : ChartCanvas(nullptr) {}

    void setColor(irr::video::SColor c) override { color = c; }
    void setTextureWrap(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v) override {
        wraps.push_back({u, v});
    }
    void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position, irr::core::dimension2d<int> size,
              float rotation, irr::core::vector2d<float> pivot) override {
        Draw d = make("quad", texture);
        d.position = position;
        d.size = size;
        d.rotation = rotation;
        d.pivot = pivot;
        draws.push_back(d);
    }
    void drawStretched(irr::video::ITexture* texture, const irr::core::rect<int>& dest,
                       const irr::core::rect<int>* clip) override {
        Draw d = make("stretched", texture);
        d.position = dest.UpperLeftCorner;
        d.to = dest.LowerRightCorner;
        d.clipped = clip != nullptr;
        draws.push_back(d);
    }
    void drawPart(irr::video::ITexture* texture, const irr::core::rect<float>& uv, irr::core::vector2d<int> position,
                  irr::core::dimension2d<int> size, float rotation, irr::core::vector2d<float> pivot) override {
        draw(texture, position, size, rotation, pivot);
        draws.back().source = uv;
    }
    void drawStretchedPart(irr::video::ITexture* texture, const irr::core::rect<float>& uv,
                           const irr::core::rect<int>& dest, const irr::core::rect<int>* clip,
                           const irr::core::rect<float>& shownPart) override {
        drawStretched(texture, dest, clip);
        draws.back().source = uv;
        draws.back().shown = shownPart;
    }
    void drawText(FlexibleFont* font, const std::wstring& text, const irr::core::rect<int>& rect,
                  irr::video::SColor c, bool, bool, const irr::core::rect<int>* clip) override {
        Draw d = make("text", nullptr);
        d.text = text;
        d.color = c;
        d.position = rect.UpperLeftCorner;
        d.to = rect.LowerRightCorner;
        d.clipped = clip != nullptr;
        if (font) d.textScale = font->getDefaultScale();
        draws.push_back(d);
    }
    void drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                  int width, float) override {
        Draw d = make("line", texture);
        d.position = from;
        d.to = to;
        d.width = float(width);
        draws.push_back(d);
    }
    void drawPolygon(const Drawer2D::PointList& list, irr::video::SColor c, float width, float, irr::video::ITexture* texture,
                     bool, float, bool) override {
        Draw d = make("polygon", texture);
        d.color = c;
        d.width = width;
        for (irr::u32 i = 0; i < list.size(); ++i) d.points.push_back(list[i]);
        draws.push_back(d);
    }

    // The textures of the quads in drawing order.
    std::vector<std::string> quadTextures() const {
        std::vector<std::string> names;
        for (const Draw& d : draws)
            if (d.kind == "quad") names.push_back(d.texture);
        return names;
    }
    std::vector<Draw> of(const std::string& kind) const {
        std::vector<Draw> found;
        for (const Draw& d : draws)
            if (d.kind == kind) found.push_back(d);
        return found;
    }
    void clear() { draws.clear(), wraps.clear(); }

    std::vector<Draw> draws;
    std::vector<std::pair<irr::video::E_TEXTURE_CLAMP, irr::video::E_TEXTURE_CLAMP>> wraps;
    irr::video::SColor color{0xffffffff};

private:
    Draw make(const char* kind, irr::video::ITexture* texture) const {
        Draw d;
        d.kind = kind;
        d.texture = textureName(texture);
        d.drawnFrom = texture;
        d.color = color;
        return d;
    }
};

// What a renderer has the map draw for it: symbols, lines and boxed texts,
// each with the pass's frame it was asked for.
struct PainterCall {
    std::string kind;     // "symbol", "line" or "text"
    std::string texture;  // symbols and lines
    ChartPosition position;
    bool sized = false;   // a symbol in the given proportions, not the texture's
    irr::core::dimension2d<int> size;
    float scale = 0.0f;
    std::string text;
    irr::core::vector2d<int> at;
    irr::video::SColor color;
    bool boxed = false;
    bool intoRTT = false;
};

class RecordingPainter : public IMapPainter {
public:
    void drawSymbol(const MapPass& pass, irr::video::ITexture* texture, const ChartPosition& position,
                    const irr::core::dimension2d<int>* size, float scale) override {
        PainterCall& c = add("symbol", pass);
        c.texture = textureName(texture);
        c.position = position;
        c.sized = size != nullptr;
        if (size) c.size = *size;
        c.scale = scale;
    }
    void drawLine(const MapPass& pass, irr::core::line2d<float>, irr::video::ITexture* texture,
                  irr::video::SColor color, float, int, bool) override {
        PainterCall& c = add("line", pass);
        c.texture = textureName(texture);
        c.color = color;
    }
    void drawText(const MapPass& pass, const std::string& text, int x, int y, irr::video::SColor color,
                  irr::core::vector2d<float>, irr::video::SColor* background) override {
        PainterCall& c = add("text", pass);
        c.text = text;
        c.at = irr::core::vector2d<int>(x, y);
        c.color = color;
        c.boxed = background != nullptr;
    }
    std::vector<PainterCall> of(const std::string& kind) const {
        std::vector<PainterCall> found;
        for (const PainterCall& c : calls)
            if (c.kind == kind) found.push_back(c);
        return found;
    }

    std::vector<PainterCall> calls;

private:
    PainterCall& add(const char* kind, const MapPass& pass) {
        calls.emplace_back();
        calls.back().kind = kind;
        calls.back().intoRTT = pass.intoRTT;
        return calls.back();
    }
};

// The look's parts as the cockpit has them, made from fakes.
class LookFakes {
public:
    explicit LookFakes(irr::IrrlichtDevice* device) : plan(&planHost) {
        Drawer2D::initStaticVars();
        drawer = std::make_unique<Drawer2D>(device);
        fonts = std::make_unique<FontManagerHolder>(device);
        // The panel font of the standard settings, sized as the cockpit sizes
        // it ("O_O_O_O_" fills a button of the screen); the skin draws with it too.
        const char* name = "Ubuntu (Regular)";
        IniFile catalogue(std::string(QUARVEN_SOURCE_DIR) + "/media/sdff/fonts.ini");
        panelFont = fonts->manager->getFont(productFontPath(catalogue.get(name, "File")).c_str());
        if (panelFont) {
            panelFont->setDefaultMaterialType(fonts->manager->getSDFFMaterialType());
            panelFont->setDefaultFatness(float(std::strtod(catalogue.get(name, "Regular").c_str(), nullptr)));
            const irr::core::dimension2d<irr::u32> screen = device->getVideoDriver()->getScreenSize();
            const double side = std::sqrt(double(screen.Width) * double(screen.Height));
            const irr::core::dimension2d<irr::u32> button(irr::u32(std::lround(0.12649 * side)),
                                                          irr::u32(std::lround(0.049410625 * side)));
            const float scale = panelFont->calculateOptimalScale(L"O_O_O_O_", button, -1);
            panelFont->setDefaultScale({scale, scale});
            if (irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin()) skin->setFont(panelFont);
        }
        look.driver = device->getVideoDriver();
        look.scene = device->getSceneManager();
        look.gui = device->getGUIEnvironment();
        look.drawer = drawer.get();
        look.units = &units;
        look.style = &style;
        look.blacklist = &blacklist;
        look.flightPlan = &plan;
        look.path = [](const std::string& relativePath) { return std::string(QUARVEN_SOURCE_DIR) + "/" + relativePath; };
        look.weather = [this] { return weather; };
        look.panelFont = [this] { return panelFont; };
        irr::scene::ISceneManager* scene = device->getSceneManager();
        look.mesh = [scene](const std::string& path) -> irr::scene::IMesh* {
            irr::scene::IAnimatedMesh* mesh = scene->getMesh(path.c_str());
            return mesh ? mesh->getMesh(0) : nullptr;
        };
    }
    LookFakes(const LookFakes&) = delete;
    LookFakes& operator=(const LookFakes&) = delete;

    std::unique_ptr<Drawer2D> drawer;
    std::unique_ptr<FontManagerHolder> fonts;
    FlexibleFont* panelFont = nullptr;
    units::UnitConverter units{true};
    IChartElementRenderer::Style2D style = IChartElementRenderer::STYLE_DARK;
    AirspaceBlacklist blacklist;
    plantest::RecordingPlanHost planHost;
    ProcedureManager plan;
    WeatherRenderer* weather = nullptr;
    ChartLook look;
};

// The look's fakes over a null device, and the pass over a view of one degree
// of latitude around 11 E, 47 N with the given extra settings; tests set the
// zoom measure (pass.currentDegAreaOverScreenArea) by hand where a rule reads it.
class RendererTest : public NullDeviceTest {
protected:
    static constexpr int kPanelW = 640, kPanelH = 360;

    void SetUp() override {
        NullDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fakes = std::make_unique<LookFakes>(device);
        useMap({});
    }
    void TearDown() override {
        fakes.reset();
        NullDeviceTest::TearDown();
    }

    const ChartLook& look() const { return fakes->look; }
    // Options from the extra settings over the standard ones, the view as
    // given; the labels, labelled ids and painted calls start empty.
    void useMap(const IniFile::Section& extra, double latitudeSpan = 1.0) {
        options = MapOptions();
        options.read(extra);
        view.setScreenSize(int(kWidth), int(kHeight));
        view.setPanelSize(kPanelW, kPanelH);
        view.setCentre({11.0, 47.0});
        view.setLatitudeSpan(latitudeSpan);
        labels.clear();
        labelled.clear();
        painter.calls.clear();
        updatePass();
    }
    // As the map takes a changed view or options: the zoom measure and
    // element size follow.
    void setLatitudeSpan(double span) {
        view.setLatitudeSpan(span);
        updatePass();
    }
    void setCentre(const ChartPosition& centre) {
        view.setCentre(centre);
        updatePass();
    }
    void setPanelSize(int width, int height) {
        view.setPanelSize(width, height);
        updatePass();
    }
    void setOptions(const MapOptions& changed) {
        options = changed;
        updatePass();
    }
    // Metres, as the default altitude sensor would give them.
    void setAltitude(double metres) { pass.altitude = altitude = metres; }
    void setStyle(IChartElementRenderer::Style2D style) { fakes->style = style; }
    // A plan of one direct-to to the element, or an empty one.
    void setTarget(int id, bool target) { setPlanTarget(&fakes->plan, id, target); }
    void setUnit(units::Quantity quantity, uint32_t unit) { fakes->units.defaultUnits[quantity] = unit; }
    // The texts of the labels queued so far.
    std::vector<std::wstring> labelTexts() {
        std::vector<std::wstring> texts;
        for (const auto& item : labels.getItems()) texts.push_back(item.text);
        return texts;
    }
    irr::core::vector2d<int> screen(const ChartPosition& p) { return pass.calcScreenCoordinates(p.longitude, p.latitude); }

    // For the chart stores of the pilot's own elements that tests save.
    TempDir home;
    std::unique_ptr<LookFakes> fakes;
    Map2DView view;
    MapOptions options;
    LabelPlacement<RGDContent> labels;
    IdSet labelled;
    RecordingPainter painter;
    MapPass pass;
    // The label sink reads the pass's zoom measure, as the map's reads the map's.
    MapLabelSink sink{labels, options, pass.currentDegAreaOverScreenArea, [this](const std::wstring& text) {
                          irr::gui::IGUIFont* font = fakes ? fakes->look.skinFont() : nullptr;
                          return font ? font->getDimension(text.c_str())
                                      : irr::core::dimension2d<irr::u32>(irr::u32(text.size() * 8), 14);
                      }};
    RecordingCanvas canvas;

private:
    void updatePass() {
        pass = MapPass::overPanel(view, options);
        pass.labels = &sink;
        pass.painter = &painter;
        pass.oneTimeRendered = &labelled;
        pass.altitude = altitude;
    }

    double altitude = 0.0;
};

} // namespace rendertest
