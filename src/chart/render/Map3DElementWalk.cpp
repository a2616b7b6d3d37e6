#include "chart/render/Map3DElementWalk.h"

#include "chart/elements/IChartElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "util/mathUtils.h"
#include "util/units.h"

Map3DElementWalk::Map3DElementWalk(IChartElementRenderer** renderers, IChartElementSource* chart, Map3DView* map)
    : renderers(renderers), chart(chart), map(map) {}

IChartElementRenderer* Map3DElementWalk::rendererOf(int type) const {
    return renderers && type >= 0 && type < kRendererCount ? renderers[type] : nullptr;
}

bool Map3DElementWalk::leafOverlaps(const AreaLeaf& leaf, const ChartPosition& northWest,
                                    const ChartPosition& southEast) {
    const double W = leaf.west, N = leaf.north, E = leaf.east, S = leaf.south;
    const double w = Angle0to360(northWest.longitude), n = Latitudinize(northWest.latitude);
    const double e = Angle0to360(southEast.longitude), s = Latitudinize(southEast.latitude);
    auto within = [](double lo, double v, double hi) { return lo <= v && v <= hi; };
    bool lon;
    if (w <= e) {
        lon = within(W, w, E) || within(W, e, E) || (w <= W && E <= e);
    } else {
        // The window crosses longitude 0: its two parts are [w, 360] and [0, e].
        lon = within(W, w, E) || within(W, 360.0, E) || (w <= W && E <= 360.0) || within(W, 0.0, E) ||
              within(W, e, E) || (0.0 <= W && E <= e);
    }
    const bool lat = within(S, s, N) || within(S, n, N) || (s <= S && N <= n);
    return lon && lat;
}

void Map3DElementWalk::renderMapElements(int index, double* referenceHeight, const ChartPosition& northWest,
                                         const ChartPosition& southEast) {
    IArea* area = chart ? chart->getArea(index) : nullptr;
    if (!area) return;
    if (!area->isLeaf()) {
        // Copied: a child's walk may not touch the node, but the source owns it.
        const std::vector<int> children = static_cast<AreaNode*>(area)->getChildren();
        for (int child : children) renderMapElements(child, referenceHeight, northWest, southEast);
        return;
    }
    const auto* leaf = static_cast<const AreaLeaf*>(area);
    if (!leafOverlaps(*leaf, northWest, southEast)) return;
    const std::vector<int>& ids = leaf->getElements();
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        if (!isPotentiallyRenderable(leaf, i)) continue;
        const int id = ids[i];
        IChartElement* element = chart->getChartElement(id);
        if (element) renderChartElement(element, referenceHeight, id);
    }
}

void Map3DElementWalk::renderChartElement(IChartElement* element, double* referenceHeight, int id) {
    const int type = element->getType();
    if (type == IChartElement::OBSTRUCTION && referenceHeight) {
        const double top = static_cast<ObstructionElement*>(element)->msl * kMetresPerFoot + kObstacleMarginMetres;
        if (top > *referenceHeight) *referenceHeight = top;
    }
    if (IChartElementRenderer* renderer = rendererOf(type)) renderer->render3D(element, map, id);
}

bool Map3DElementWalk::isPotentiallyRenderable(const AreaLeaf* leaf, int index) {
    const std::vector<char>& bytes = leaf->getStaticData();
    if (index < 0 || static_cast<size_t>(index) * 3 + 3 > bytes.size()) return true;
    char* staticData = const_cast<char*>(bytes.data()) + index * 3;
    IChartElementRenderer* renderer = rendererOf(staticData[0] & 0x3f);
    return !renderer || renderer->isPotentiallyRenderable3D(leaf->getElements()[index], map, staticData);
}
