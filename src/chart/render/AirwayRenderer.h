// Airway segments on the 2D map: a textured line per segment, coloured by the
// airway family (the first letter of its name), with the map's direction
// arrow on one-way legs and a wide glow under the current selection. Only the
// networks the pilot chose (low, high) show. The sketch shows the segment's
// direction, north up. Airways are not drawn in the 3D view.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/ShapeCanvas.h"

#include <SColor.h>

#include <string>
#include <unordered_set>

class AirwayElement;
struct ChartLook;
namespace irr {
namespace video {
class ITexture;
}
} // namespace irr

class AirwayRenderer : public IChartElementRenderer {
public:
    static constexpr int kDrawPriority = 400;
    static constexpr int kSelectPriority = 102110;
    static constexpr double kZoomLimit = 30.0;
    // Line width as a share of the screen width.
    static constexpr double kLineWidthShare = 0.00442715;

    explicit AirwayRenderer(const ChartLook& look);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    void OnPreRender2D() override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;

    // Shown at the map's zoom and options for a segment of these networks.
    static bool hlp_isRenderable(const MapPass& pass, bool low, bool high);
    // The family colour by the name's first character (case-sensitive).
    static irr::video::SColor colorOf(const std::string& name);
    // round(kLineWidthShare x screen width).
    int lineWidth() const;

    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(ShapeCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

private:
    int screenWidth = 0, screenHeight = 0; // read once at construction
    TextureOnDemand glow;
    TextureOnDemand airway;
    TextureOnDemand oneDirection;
    // Ids drawn in this pass (a segment sits in every leaf of the area tree it crosses).
    std::unordered_set<int> drawnIds;
    ShapeCanvas drawerCanvas;
    ShapeCanvas* canvas;
};
