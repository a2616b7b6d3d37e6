#include "chart/render/MarkRenderer.h"

#include "chart/elements/MarkElement.h"
#include "chart/render/SketchLimit.h"
#include "chart/render/SymbolRules.h"
#include "core/Context.h"
#include "map2d/Map2D.h"
#include "util/utf8.h"

#include <algorithm>

MarkRenderer::MarkRenderer(Context* context) : drawerCanvas(context), canvas(&drawerCanvas) {
    sketchLimit = sketchSideLimit(context);
    flag = loadChartTexture(context, "media/flag.png");
    selected = loadChartTexture(context, "media/selected.png");
}

std::string MarkRenderer::labelText(const std::string& name, double zoomMeasure) {
    if (zoomMeasure < kWholeNameZoom) return name;
    if (zoomMeasure < kLabelZoom) return cutLabelName(name);
    return {};
}

void MarkRenderer::renderSketch(IChartElement*, irr::core::rect<int> rect) {
    drawSquareSketch(canvas, flag, rect, sketchLimit);
}

void MarkRenderer::render3D(IChartElement*, Map3D*, int) {}

void MarkRenderer::render2D(IChartElement* element, Map2D* map, int id, bool intoRTT, bool highlighted) {
    if (!map->getOptions().marks) return;
    ChartPosition position = element->getPosition();
    // No margin: a flag just outside a tile is left to the neighbouring tile.
    if (!map->isInside(position, 0.0, 0.0, intoRTT)) return;
    if (highlighted) {
        int side = int(map->getElementSize() * 1.5);
        canvas->draw(selected, map->calcScreenCoordinates(position.longitude, position.latitude, intoRTT),
                     {side, side}, 0.0f, {0.5f, 0.5f});
    }
    irr::core::dimension2d<int> nominal(71, 64);
    map->drawSingleMapElement(id, flag, position, intoRTT, &nominal, 0.75f, false);
    if (map->handleOneTimeRenderLock(id, highlighted)) return;
    const auto* mark = static_cast<MarkElement*>(element);
    std::wstring text = convertUtf8ToWString(labelText(mark->name, map->currentDegAreaOverScreenArea));
    double symbol = 0.75 * map->getElementSize();
    irr::video::SColor box(kLabelBoxColor);
    map->addRGDText(text, position, 0.0, irr::video::SColor(kLabelColor), symbol, symbol, &box, false, 1.0f, true,
                    false, 1.0f);
}

bool MarkRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int, irr::core::vector2d<int> const& point) {
    return map->getOptions().marks && isOverSquareSymbol(map, element->getPosition(), point);
}

int MarkRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int MarkRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }
bool MarkRenderer::isPotentiallyRenderable(int, Map2D* map, char*) { return map->getOptions().marks; }
bool MarkRenderer::isPotentiallyRenderable3D(int, Map3D*, char*) { return false; }
