// The map's base features: airport surfaces (taxiways, aprons, terminals,
// hangars, helipads, runways) and the land around them (highways, railways,
// rivers, coastlines, lakes, country borders), drawn only on the 2D map.
// Areas are filled polygons with a thin outline; lines are bands as wide as
// the feature really is, never thinner than a few pixels. Each type has its
// map option and zoom limit, small water is cut by its size against the view,
// and the taxiways of an airport carry one label per designator, at the piece
// that shows largest on the screen.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/ShapeCanvas.h"
#include "util/ChartPosition.h"

#include <SColor.h>
#include <irrArray.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

struct ChartLook;
class GroundGeometryElement;
namespace irr {
namespace video {
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace irr

class GroundGeometryRenderer : public IChartElementRenderer {
public:
    static constexpr int kLastType = 20;
    // Feature priority per type; the draw priority is 300 minus it.
    static const int featurePriority[kLastType + 1];
    // Largest zoom measure of the airport surfaces (and type 20).
    static constexpr double kSurfaceZoom = 0.085;
    // Taxiway labels show below this zoom measure; taps hit up to the next.
    static constexpr double kLabelZoom = 0.005;
    static constexpr double kHitZoom = 0.0085;
    // Features of more points are never hit.
    static constexpr int kMaxHitPoints = 2000;

    // Per theme: the colour of water and of highways.
    struct Style {
        irr::video::SColor waterColor;
        irr::video::SColor highwayColor;
    };
    static const Style ggeStyle[3];

    struct TaxiwayLabelParams {
        ChartPosition position; // the label anchor
        double size;            // screen box (square pixels) of the piece that gave it
    };

    // What the visibility rules read of a feature: from its static bytes or from the loaded feature.
    struct Shape {
        int type = kLastType;
        bool line = false;
        bool noSize = true;    // no size value (for a line: no width)
        bool smallBox = false; // bounding box below 200000 square metres
        double sizeArea = 0.0; // square metres; 0: no size value
    };

    explicit GroundGeometryRenderer(const ChartLook& look);

    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    void OnPreRender2D() override;
    void OnPostPriority2D(const MapPass& pass, int priority) override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;

    // The visibility rules; screenArea is the feature's box on the screen in square pixels.
    bool isVisible2D(const GroundGeometryElement& feature, const MapPass& pass, double screenArea) const;
    static Shape shapeOf(const char* staticData);
    static Shape shapeOf(const GroundGeometryElement& feature);
    // The rules that both the static and the loaded form pass.
    static bool isShown(const Shape& shape, const MapPass& pass);

    static int drawPriorityOf(int type);
    static int selectPriorityOf(int type);
    irr::video::SColor calcColor(bool terrainEnable, const GroundGeometryElement& feature, bool highlighted) const;
    // The white texture when a or b, else the type's own texture.
    irr::video::ITexture* calcTex(const GroundGeometryElement& feature, bool a, bool b) const;
    // Metres of a line that gives no width.
    static int getFallbackWidth(const GroundGeometryElement& feature);
    // Band width in pixels of a line (or a band-drawn area) at the map's view.
    static int lineWidthPixels(const GroundGeometryElement& feature, const MapPass& pass);
    // One letter, two letters, or one letter and digits.
    static bool isTaxiwayDesignator(const std::string& name);

    const std::unordered_map<std::wstring, TaxiwayLabelParams>& pendingTaxiwayLabels() const { return taxiwayLabels; }
    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(ShapeCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

private:
    void project(const GroundGeometryElement& feature, const MapPass& pass);
    void collectTaxiwayLabel(const GroundGeometryElement& feature, double size);
    Style2D theme() const;

    const ChartLook* look;
    irr::video::IVideoDriver* driver = nullptr;
    TextureOnDemand white;
    TextureOnDemand helipad;
    TextureOnDemand rail;
    irr::core::array<irr::core::vector2d<float>> screenPoints;
    // Ids drawn in this pass: a set, since a pass may hold tens of thousands of features.
    std::unordered_set<int> drawnFeatureIds;
    std::unordered_map<std::wstring, TaxiwayLabelParams> taxiwayLabels;
    ShapeCanvas drawerCanvas;
    ShapeCanvas* canvas;
};
