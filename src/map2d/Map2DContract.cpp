#include "map2d/Map2DContract.h"

#include "chart/elements/IChartElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "chart/view/Map2DView.h"
#include "chart/view/MapPass.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
constexpr int kStaticSize = 3;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

Map2DContract::Map2DContract(IChartElementRenderer** renderers) : renderers(renderers), clock(steadySeconds) {}

Map2DContract::Pass Map2DContract::passOver(const MapPass& mapPass) {
    Pass pass;
    const MapFrame& f = mapPass.bounds;
    pass.northWest = {f.west, f.north};
    pass.southEast = {f.east, f.south};
    if (f.east - f.west >= 360.0) pass.northWest.longitude = pass.southEast.longitude - 359.999999;
    pass.intoRTT = mapPass.intoRTT;
    const MapOptions& options = mapPass.getOptions();
    const double zoom = mapPass.currentDegAreaOverScreenArea;
    pass.elements = options.chartElements && zoom <= options.maxElementDrawArea;
    pass.text = options.descriptions && zoom <= kTextZoomLimit;
    return pass;
}

IChartElementRenderer* Map2DContract::rendererOf(int type) const {
    if (!renderers || type < 0 || type >= kRendererCount) return nullptr;
    return renderers[type];
}

void Map2DContract::startRedraw() {
    for (int i = 0; i < kRendererCount; ++i)
        if (IChartElementRenderer* r = rendererOf(i)) r->OnPreRTTRender2D();
}

template <class Visit>
void Map2DContract::walkLeaf(int leafIndex, Visit visit) {
    IArea* area = source ? source->getArea(leafIndex) : nullptr;
    if (!area || !area->isLeaf()) return;
    const AreaLeaf* leaf = static_cast<const AreaLeaf*>(area);
    const std::vector<int>& ids = leaf->getElements();
    const std::vector<char>& bytes = leaf->getStaticData();
    for (size_t i = 0; i < ids.size(); ++i) {
        // The renderers take the bytes writable; they get a copy.
        char staticData[kStaticSize] = {0, 0, 0};
        for (size_t k = 0; k < kStaticSize && i * kStaticSize + k < bytes.size(); ++k)
            staticData[k] = bytes[i * kStaticSize + k];
        if (!visit(ids[i], staticData)) return;
    }
}

bool Map2DContract::preTest(int id, char* staticData, const MapPass& mapPass) {
    // Without a renderer for the static type the pre-test counts as passed.
    IChartElementRenderer* r = rendererOf(staticData[0] & 0x3F);
    return !r || r->isPotentiallyRenderable(id, mapPass, staticData);
}

bool Map2DContract::outOfTime(double start, double extra) const { return clock() - start > kSliceSeconds + extra; }

void Map2DContract::beginPass(const Pass& newPass) {
    pass = newPass;
    queue.clear();
    leaves.clear();
    nextLeaf = 0;
    drawGroup = queue.end();
    drawIndex = 0;
    for (int i = 0; i < kRendererCount; ++i)
        if (IChartElementRenderer* r = rendererOf(i)) r->OnPreRender2D();
    if (pass.elements && source) {
        leaves = source->getOverlappingLeafes(pass.northWest, pass.southEast);
        step = Step::QUEUE;
    } else {
        step = Step::TEXT; // nothing queued: straight to the end
    }
}

void Map2DContract::queueLeaf(int leaf, const MapPass& mapPass) {
    walkLeaf(leaf, [this, &mapPass](int id, char* staticData) {
        if (!preTest(id, staticData, mapPass)) return true;
        IChartElement* element = source->getChartElement(id);
        if (!element) return true;
        IChartElementRenderer* r = rendererOf(element->getType());
        if (!r) return true;
        queue[r->getPriority(element)].push_back(id);
        return true;
    });
}

bool Map2DContract::drawQueue(bool text, const MapPass& mapPass, double start, double extra) {
    while (drawGroup != queue.end()) {
        const std::vector<int>& ids = drawGroup->second;
        while (drawIndex < ids.size()) {
            int id = ids[drawIndex++];
            // The cache may have been emptied since the id was queued: fetch it again.
            IChartElement* element = source->getChartElement(id);
            IChartElementRenderer* r = element ? rendererOf(element->getType()) : nullptr;
            if (r) {
                if (text)
                    r->render2DText(element, mapPass, id, false);
                else
                    r->render2D(element, mapPass, id, false);
            }
            // After a group's last id its hook runs before the slice may end.
            if (drawIndex < ids.size() && outOfTime(start, extra)) return false;
        }
        if (!text)
            for (int i = 0; i < kRendererCount; ++i)
                if (IChartElementRenderer* r = rendererOf(i)) r->OnPostPriority2D(mapPass, drawGroup->first);
        ++drawGroup;
        drawIndex = 0;
        if (outOfTime(start, extra)) return drawGroup == queue.end();
    }
    return true;
}

bool Map2DContract::continuePass(const MapPass& mapPass, double extra) {
    if (step == Step::IDLE) return true;
    double start = clock();
    if (step == Step::QUEUE) {
        while (nextLeaf < leaves.size()) {
            queueLeaf(leaves[nextLeaf++], mapPass);
            if (outOfTime(start, extra)) return false;
        }
        step = Step::DRAW;
        drawGroup = queue.begin();
        drawIndex = 0;
    }
    if (step == Step::DRAW) {
        if (!drawQueue(false, mapPass, start, extra)) return false;
        step = Step::TEXT;
        drawGroup = queue.begin();
        drawIndex = 0;
        if (!pass.text || queue.empty()) drawGroup = queue.end();
    }
    if (step == Step::TEXT) {
        if (pass.text && !drawQueue(true, mapPass, start, extra)) return false;
        finishPass();
    }
    return true;
}

void Map2DContract::finishPass() {
    step = Step::IDLE;
    for (int i = 0; i < kRendererCount; ++i)
        if (IChartElementRenderer* r = rendererOf(i)) r->OnPostRender2D();
}

bool Map2DContract::drawHighlighted(int id, const MapPass& mapPass) {
    IChartElement* element = source ? source->getChartElement(id) : nullptr;
    IChartElementRenderer* r = element ? rendererOf(element->getType()) : nullptr;
    if (!r) return false;
    r->render2D(element, mapPass, id, true);
    return true;
}

std::vector<int> Map2DContract::select(const ChartPosition& position, irr::core::vector2d<int> point,
                                       const MapPass& mapPass) {
    std::vector<std::pair<int, int>> hits; // (select priority, id)
    if (!source) return {};
    ChartPosition nw{position.longitude - kSelectionRadiusDegrees, position.latitude + kSelectionRadiusDegrees};
    ChartPosition se{position.longitude + kSelectionRadiusDegrees, position.latitude - kSelectionRadiusDegrees};
    for (int leaf : source->getOverlappingLeafes(nw, se)) {
        walkLeaf(leaf, [&](int id, char* staticData) {
            if (!preTest(id, staticData, mapPass)) return true;
            IChartElement* element = source->getChartElement(id);
            IChartElementRenderer* r = element ? rendererOf(element->getType()) : nullptr;
            if (!r || !r->isMouseOver2D(mapPass, element, id, point)) return true;
            bool known = std::any_of(hits.begin(), hits.end(), [id](const auto& h) { return h.second == id; });
            if (!known) hits.emplace_back(r->getSelectPriority(element), id);
            return true;
        });
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> ids;
    for (const auto& h : hits) ids.push_back(h.second);
    return ids;
}

bool Map2DContract::altitudeChanges(const ChartPosition& northWest, const ChartPosition& southEast,
                                    double zoomMeasure, double renderedAltitude, double currentAltitude,
                                    const MapPass& mapPass) {
    if (!source || zoomMeasure > kAltitudeZoomLimit) return false;
    if (std::fabs(currentAltitude - renderedAltitude) <= kAltitudeStepMetres) return false;
    MapFrame bounds;
    bounds.west = northWest.longitude;
    bounds.east = southEast.longitude;
    if (bounds.east < bounds.west) bounds.east += 360.0;
    bounds.north = northWest.latitude;
    bounds.south = southEast.latitude;
    bool changes = false;
    for (int leaf : source->getOverlappingLeafes(northWest, southEast)) {
        walkLeaf(leaf, [&](int id, char* staticData) {
            IChartElementRenderer* r = rendererOf(staticData[0] & 0x3F);
            if (r && !r->may2DMapPotentiallyChange(mapPass, staticData, renderedAltitude, currentAltitude)) return true;
            IChartElement* element = source->getChartElement(id);
            if (!element || !Map2DView::isInside(bounds, element->getPosition(), 1e-8, 1e-8)) return true;
            IChartElementRenderer* own = rendererOf(element->getType());
            changes = own && own->will2DMapChange(mapPass, element, renderedAltitude, currentAltitude);
            return !changes;
        });
        if (changes) break;
    }
    return changes;
}
