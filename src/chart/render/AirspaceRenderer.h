// Airspaces on the 2D map: each outline a textured band whose texture, colour,
// width and dashes tell the class in the chart theme in force, surface
// airspaces of the filled classes with a translucent fill, the selection with
// a white glow, and a short label with the code or the radio to call. The
// map's airspace options (layer, floor limit, irrelevant list) decide what
// shows; small, low airspaces of the classes near "A" come first when a tap
// lists them. Beside the map: the band an airspace takes in the vertical side
// view, its sketch and its texts. Airspaces are not shown in the 3D view.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/elements/RemarksExtension.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/ShapeCanvas.h"
#include "util/ChartPosition.h"
#include "util/IdSet.h"

#include <SColor.h>
#include <irrArray.h>
#include <vector2d.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class AirspaceElement;
struct ChartLook;
namespace irr {
namespace gui { class IGUIFont; }
namespace video { class ITexture; class IVideoDriver; }
}
namespace units { class UnitConverter; }

// The canvas of the airspace renderer: a shape canvas that also sets the
// Drawer2D's material type around the fill (tests record it).
class AirspaceCanvas : public ShapeCanvas {
public:
    explicit AirspaceCanvas(const ChartLook* look) : ShapeCanvas(look) {}
    // EMT_SOLID without a Drawer2D.
    virtual irr::video::E_MATERIAL_TYPE getMaterialType() const;
    virtual void setMaterialType(irr::video::E_MATERIAL_TYPE type);
    // The video driver's 2D rectangle, cut at clip.
    virtual void fillRectangle(irr::video::SColor color, const irr::core::rect<irr::s32>& r,
                               const irr::core::rect<irr::s32>* clip);
    using ShapeCanvas::drawText;
    // The text centred in both directions in r, cut at clip; nothing without a font.
    virtual void drawText(irr::gui::IGUIFont* font, const std::wstring& text, const irr::core::rect<irr::s32>& r,
                          irr::video::SColor color, const irr::core::rect<irr::s32>* clip);
};

class AirspaceRenderer : public IChartElementRenderer {
public:
    struct Style {
        struct ClassStyle {
            TextureOnDemand texture;
            irr::video::SColor color{0};
            float textureScale = 0.0f;  // texture repetitions along the band, see bandAdvance
            float width = 0.0f;         // pixels
            bool continuousBand = false;
            bool fillAtGround = false;  // filled, and the band centred, when starting at the surface
            irr::video::SColor fillColor{0};
            bool sideFill = false;  // the band is filled in the side view
        };
        std::unordered_map<std::string, ClassStyle> classStyles;
    };

    // The class words in draw order, from the top ("A") to the bottom ("OTHER").
    static const char* const classPriorities[33];
    // Class word -> 32 - its index in classPriorities; filled by the first renderer.
    static std::map<std::string, unsigned> classPriorityMap;
    static const irr::video::SColor labelColor[3];

    // Zoom measures: above kHalfWidthZoom bands are half as wide; fills need
    // more than kFillMinZoom; labels less than kLabelMaxZoom; traffic patterns
    // show up to kTrafficPatternZoom.
    static constexpr double kHalfWidthZoom = 30.0;
    static constexpr double kFillMinZoom = 0.02;
    static constexpr double kLabelMaxZoom = 2.0;
    static constexpr double kTrafficPatternZoom = 0.3;
    // Boxes from this area on (square metres) are never filled.
    static constexpr double kMaxFillArea = 5e9;
    static constexpr irr::u32 kReservedPoints = 32768;
    // Labels kept between frames; a full cache starts over.
    static constexpr size_t kLabelCacheSize = 16384;
    // Metres between two codes of the static data's 12-bit bottom.
    static constexpr double kBottomCodeStep = 9500.0 / 4095.0;

    explicit AirspaceRenderer(const ChartLook& look);
    ~AirspaceRenderer() override;

    // The class style of the airspace in the theme in force.
    Style::ClassStyle& getStyle(AirspaceElement* airspace);
    // The style table of a theme (0 dark, 1 and 2 light).
    const Style& getStyleTable(Style2D style) const { return styles[style]; }
    // Whether the map's options show the airspace.
    bool isEnabled2D(AirspaceElement* airspace, const MapPass& pass) const;
    // The same decision from the static bytes alone.
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;

    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;

    void OnPreRender2D() override;
    void OnPreRTTRender2D() override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    void render3D(IChartElement* element, Map3DView* map, int id) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;

    // The band the airspace takes in the vertical side view: x0 and x1 its
    // pixel extent along the profile, tops and bottoms the screen y of its
    // limits sampled evenly from x0 to x1 (at least two each).
    void renderSide(IChartElement* element, int x0, int x1, const irr::core::array<int>& tops,
                    const irr::core::array<int>& bottoms);
    // The class text in the class colour on a black box, centred in rect.
    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;
    std::vector<std::string> getSelectionListDetails(IChartElement* element, units::UnitConverter* converter,
                                                     bool isCurrent) override;
    // The vertical limits as the selection list shows them, e.g. "SFC - 2500 MSL" or "FL65 - FL95".
    static std::string limitsText(const AirspaceElement& airspace, const units::UnitConverter* converter);
    // The text of the sketch.
    static std::wstring sketchText(const AirspaceElement& airspace);

    // The label text of the airspace on the map, UTF-8; empty for none.
    static std::string labelText(const AirspaceElement& airspace);
    // The advance of the band texture per pixel of outline for a texture scale.
    float bandAdvance(float textureScale) const;
    double getScreenScale() const { return screenScale; }
    float getWidthUnit() const { return widthUnit; }

    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(AirspaceCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

private:
    void buildStyles();
    // The filter of isEnabled2D and the tap, without the RAS local type rule.
    bool passesOptions(const std::string& airspaceClass, double bottomFeet, const MapPass& pass) const;
    bool isIrrelevant(const std::string& word) const;
    // The value of a key of the remarks' extension; empty when missing.
    static std::string extensionValue(const RemarksExtensionMap& extension, const char* key);
    // Projects every vertex into screenPoints.
    void projectVertices(const AirspaceElement& airspace, const MapPass& pass);
    // A label as last worked out for an airspace id, with what it came from:
    // the same labels are queued every frame, and the text (parsed from the
    // remarks) and the anchor (on the sphere) cost more than queueing them.
    struct CachedLabel {
        std::string airspaceClass, name, remarks;
        ChartPosition northWest, southEast, first;
        std::wstring text;  // empty: no label
        ChartPosition anchor;
    };
    const CachedLabel& labelOf(const AirspaceElement& airspace, int id);
    void queueLabel(const AirspaceElement& airspace, int id, const MapPass& pass);

    irr::video::IVideoDriver* driver() const;

    const ChartLook* look;
    int screenWidth = 0, screenHeight = 0;
    double screenScale = 0.0;
    float widthUnit = 0.0f;
    TextureOnDemand dashed;
    TextureOnDemand dashedStrong;
    TextureOnDemand white;
    TextureOnDemand airspaceLine;
    TextureOnDemand icaoCD;
    TextureOnDemand airspaceLineDashed;
    TextureOnDemand noShadeDashed;
    TextureOnDemand icaoRA;
    TextureOnDemand icaoTMZ;
    TextureOnDemand glow;
    IdSet drawnIds;
    std::unordered_map<int, CachedLabel> labels;
    irr::core::array<irr::core::vector2d<float>> screenPoints;
    irr::core::array<irr::core::vector2d<float>> sidePoints;
    Style styles[3];
    AirspaceCanvas drawerCanvas;
    AirspaceCanvas* canvas;
};
