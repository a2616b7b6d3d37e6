// Renderer of one chart element kind: draws the kind on the 2D map (symbols,
// lines, areas, labels, the highlighted selection), in the 3D view, as a
// sketch inside a rectangle, and gives its texts for selection lists and the
// long-tap menu. Renderers hold no chart data: callers hand over the element
// with its id, or for the cheap pre-tests only the element's three bytes of
// static data. The 2D map drives them in passes (Map2DContract in the map
// folder); each 2D call gets the pass (MapPass): the frame it draws into with
// its projection, the map's options, where labels go and the own ship.
#pragma once

#include <rect.h>
#include <vector2d.h>

#include <string>
#include <vector>

class IChartElement;
class Map3DView;
struct MapPass;
namespace units { class UnitConverter; }

class IChartElementRenderer {
public:
    // The 2D chart theme: 0 dark, 1 and 2 the two light themes.
    enum Style2D { STYLE_DARK = 0, STYLE_LIGHT = 1, STYLE_LIGHT_2 = 2 };

    // The ints beside an element are its id in the chart store; the pass
    // tells whether the map draws into its render texture tiles
    // (MapPass::intoRTT) or onto the screen; highlighted: the element is
    // drawn once more on top as the selection.

    // Draws a sketch of the element fitted into the screen rectangle. Default: nothing.
    virtual void renderSketch(IChartElement* element, irr::core::rect<int> rect);
    virtual void render3D(IChartElement* element, Map3DView* map, int id) = 0;
    // Symbol, lines or area on the 2D map; labels go through MapPass::addRGDText.
    virtual void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) = 0;
    // The text-only second pass. Default: nothing.
    virtual void render2DText(IChartElement* element, const MapPass& pass, int id, bool highlighted);
    // True when the panel pixel hits the element as drawn in the current view
    // (the pass is the panel's).
    virtual bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id,
                               irr::core::vector2d<int> const& point) = 0;
    // Draw priority: lower is drawn first. Default 0.
    virtual int getPriority(IChartElement* element);
    // Select priority: higher is listed first. Default 0.
    virtual int getSelectPriority(IChartElement* element);
    // Start of one pass (a screen frame or one render texture tile): clear per-pass collections.
    virtual void OnPreRender2D();
    // Start of a complete redraw of the map.
    virtual void OnPreRTTRender2D();
    // End of one pass.
    virtual void OnPostRender2D();
    // Every element of the priority has been drawn in this pass; flush what was collected for it.
    virtual void OnPostPriority2D(const MapPass& pass, int priority);
    // True when the element looks different at the two altitudes (metres). Default false.
    virtual bool will2DMapChange(const MapPass& pass, IChartElement* element, double renderedAltitude,
                                 double currentAltitude);
    // The same question from the static data alone; true: load the element and
    // ask will2DMapChange. Default false (never asked).
    virtual bool may2DMapPotentiallyChange(const MapPass& pass, char* staticData, double renderedAltitude,
                                           double currentAltitude);
    // Frees what the renderer loaded or created.
    virtual ~IChartElementRenderer();
    // Pre-test from the static data and the map's options, without loading the
    // element; false keeps it out of the draw queue and the tap selection.
    virtual bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) = 0;
    virtual bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) = 0;
    // The selection list row, UTF-8. Default: the element's short indicated label.
    virtual std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter);
    // Rows under the label; isCurrent for the current selection's row. Default: none.
    virtual std::vector<std::string> getSelectionListDetails(IChartElement* element, units::UnitConverter* converter,
                                                             bool isCurrent);
    // Title and subtitle of the long-tap menu entry. Default: the short
    // indicated label and an empty subtitle.
    virtual void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                           units::UnitConverter* converter);
};
