// Named places of the chart data (countries, settlements, islands, seas,
// lakes, peaks, volcanoes) on the 2D map: per place type a tinted symbol (or
// none) and a forced name label under it, wrapped onto two lines when long,
// peaks and volcanoes with their elevation in the pilot's altitude unit. Each
// type has its own zoom limits for symbol and name. Places show only on the
// 2D map: nothing in the 3D view, and the lowest select priority.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/IChartElementRenderer.h"

#include <SColor.h>

#include <string>
#include <vector>

struct ChartLook;
class POIElement;
namespace irr {
namespace video {
class ITexture;
}
} // namespace irr

class POIRenderer : public IChartElementRenderer {
public:
    static constexpr int kTypeCount = 25;
    static constexpr int kDrawPriority = 250;
    static constexpr int kSelectPriority = 0;
    // Symbol and label of one place type in one theme; a null icon draws no symbol.
    struct POIStyle {
        TextureOnDemand icon;
        irr::video::SColor iconColor;
        float labelBorder = 0.0f; // border factor of a label that carries an elevation
        irr::video::SColor labelColor;
    };

    // Per type: symbol scale (and label size factor), the largest zoom measure
    // at which the type is drawn and at which its name is shown, and the word
    // of the selection list.
    static const float poiScale[kTypeCount];
    static const double poiDAOSA[kTypeCount];
    static const double poiTextDAOSA[kTypeCount];
    static const char* const type2label[kTypeCount];

    explicit POIRenderer(const ChartLook& look);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;

    // The place rule: a known type whose map options are on, up to its zoom limit.
    static bool isShown(int type, const MapPass& pass);
    // The name as the label shows it: up to 13 characters whole, else cut to
    // 30 and broken at the break character nearest to position 13 (left
    // before right), or cut to 20 when there is none.
    static std::wstring wrapName(std::wstring name);
    // The 25 entries of a theme, indexed by type.
    const std::vector<POIStyle>& styleOf(Style2D style) const { return styles[style]; }
    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(ChartCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

private:
    // The theme in force, read at every draw so that a change shows at the next redraw.
    const std::vector<POIStyle>& currentStyles() const;
    void queueLabel(const MapPass& pass, const POIElement& poi, const POIStyle& style);

    const ChartLook* look;
    int sketchLimit; // read once, with the screen size at construction
    TextureOnDemand poiTexture;
    std::vector<POIStyle> styles[3];
    ChartCanvas drawerCanvas;
    ChartCanvas* canvas;
};
