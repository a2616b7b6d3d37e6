#include "chart/render/MarkRenderer.h"

#include "chart/elements/MarkElement.h"
#include "chart/render/SketchLimit.h"
#include "chart/render/SymbolRules.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/utf8.h"

#include <algorithm>

MarkRenderer::MarkRenderer(const ChartLook& look) : drawerCanvas(&look), canvas(&drawerCanvas) {
    sketchLimit = sketchSideLimit(look);
    flag = look.texture("media/flag.png");
    selected = look.texture("media/selected.png");
}

std::string MarkRenderer::labelText(const std::string& name, double zoomMeasure) {
    if (zoomMeasure < kWholeNameZoom) return name;
    if (zoomMeasure < kLabelZoom) return cutLabelName(name);
    return {};
}

void MarkRenderer::renderSketch(IChartElement*, irr::core::rect<int> rect) {
    drawSquareSketch(canvas, flag, rect, sketchLimit);
}

void MarkRenderer::render3D(IChartElement*, Map3DView*, int) {}

void MarkRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    if (!pass.getOptions().marks) return;
    ChartPosition position = element->getPosition();
    // No margin: a flag just outside a tile is left to the neighbouring tile.
    if (!pass.isInside(position, 0.0, 0.0)) return;
    if (highlighted) {
        int side = int(pass.getElementSize() * 1.5);
        canvas->draw(selected, pass.calcScreenCoordinates(position.longitude, position.latitude),
                     {side, side}, 0.0f, {0.5f, 0.5f});
    }
    irr::core::dimension2d<int> nominal(71, 64);
    pass.drawSingleMapElement(flag, position, &nominal, 0.75f);
    if (pass.handleOneTimeRenderLock(id, highlighted)) return;
    const auto* mark = static_cast<MarkElement*>(element);
    std::wstring text = convertUtf8ToWString(labelText(mark->name, pass.currentDegAreaOverScreenArea));
    double symbol = 0.75 * pass.getElementSize();
    irr::video::SColor box(kLabelBoxColor);
    pass.addRGDText(text, position, 0.0, irr::video::SColor(kLabelColor), symbol, symbol, &box, false, 1.0f, true,
                    false, 1.0f);
}

bool MarkRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int, irr::core::vector2d<int> const& point) {
    return pass.getOptions().marks && isOverSquareSymbol(pass, element->getPosition(), point);
}

int MarkRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int MarkRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }
bool MarkRenderer::isPotentiallyRenderable(int, const MapPass& pass, char*) { return pass.getOptions().marks; }
bool MarkRenderer::isPotentiallyRenderable3D(int, Map3DView*, char*) { return false; }
