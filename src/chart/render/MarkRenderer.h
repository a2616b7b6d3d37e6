// The pilot's own marks: on the 2D map a flag with the mark's name above it
// (and the selection ring under the flag of the highlighted mark), in
// sketches the flag alone. Marks show only while the map's "marks" option is
// on, and never in the 3D view.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/IChartElementRenderer.h"

#include <SColor.h>

struct ChartLook;
namespace irr { namespace video { class ITexture; } }

class MarkRenderer : public IChartElementRenderer {
public:
    static constexpr int kDrawPriority = 600;
    static constexpr int kSelectPriority = 102010;
    static constexpr irr::u32 kLabelColor = 0xffc900d0;
    static constexpr irr::u32 kLabelBoxColor = 0xffc8c8c8;
    // Zoom measures: below the first the whole name, below the second the cut name.
    static constexpr double kWholeNameZoom = 0.21;
    static constexpr double kLabelZoom = 0.3;

    explicit MarkRenderer(const ChartLook& look);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;

    // The label text at a zoom measure: empty from kLabelZoom up.
    static std::string labelText(const std::string& name, double zoomMeasure);
    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(ChartCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

private:
    int sketchLimit = 0;  // read once, at construction
    TextureOnDemand flag;
    TextureOnDemand selected;
    ChartCanvas drawerCanvas;
    ChartCanvas* canvas;
};
