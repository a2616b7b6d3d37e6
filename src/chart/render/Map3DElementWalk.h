// How the 3D view draws the chart elements of its visible area: the area tree
// is walked from an area index, inner areas lead to their children, a leaf is
// used when it overlaps the frame's window; each element is pre-tested on its
// static bytes by the renderer of its static type (types of 10 and more have
// no renderer and pass), loaded, and drawn at once by the renderer of its own
// type with render3D. No priorities, no hooks. Obstacles raise the frame's
// reference height to their top plus 61 m. It lives beside the renderers
// because the view reaches them only through the context's table.
#pragma once

#include "util/ChartPosition.h"

class AreaLeaf;
class IChartElement;
class IChartElementRenderer;
class IChartElementSource;
class Map3DView;

class Map3DElementWalk {
public:
    static constexpr int kRendererCount = 10;
    // Clearance added on top of a drawn obstacle, metres.
    static constexpr double kObstacleMarginMetres = 61.0;

    // renderers: the context's table of ten (entries may be null); map: handed to the renderers.
    Map3DElementWalk(IChartElementRenderer** renderers, IChartElementSource* chart, Map3DView* map);

    // Draws the elements of area `index` (and below it) that lie in the window
    // between the corners (west longitude, north latitude) and (east
    // longitude, south latitude); raises *referenceHeight (metres) to the top
    // of every obstacle drawn plus the margin.
    void renderMapElements(int index, double* referenceHeight, const ChartPosition& northWest,
                           const ChartPosition& southEast);
    // One loaded element: the obstacle height rule, then its renderer's render3D.
    void renderChartElement(IChartElement* element, double* referenceHeight, int id);
    // The pre-test of the element at `index` of the leaf; true without a renderer for its static type.
    bool isPotentiallyRenderable(const AreaLeaf* leaf, int index);

    // The renderer of an element type; null for types without one (10 and above).
    IChartElementRenderer* rendererOf(int type) const;
    // Whether the leaf's rectangle overlaps the window (edges included, the window may cross longitude 0).
    static bool leafOverlaps(const AreaLeaf& leaf, const ChartPosition& northWest, const ChartPosition& southEast);

private:
    IChartElementRenderer** renderers;
    IChartElementSource* chart;
    Map3DView* map;
};
