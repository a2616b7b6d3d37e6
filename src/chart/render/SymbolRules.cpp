#include "chart/render/SymbolRules.h"

#include "chart/render/ChartCanvas.h"
#include "chart/view/MapPass.h"

#include <algorithm>
#include <cstdlib>

irr::core::rect<int> squareSketchRect(const irr::core::rect<int>& rect, int limit) {
    int side = std::min({rect.getWidth(), rect.getHeight(), limit});
    int left = (rect.UpperLeftCorner.X + rect.LowerRightCorner.X) / 2 - side / 2;
    int top = (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) / 2 - side / 2;
    return {left, top, left + side, top + side};
}

void drawSquareSketch(ChartCanvas* canvas, irr::video::ITexture* texture, const irr::core::rect<int>& rect, int limit) {
    irr::core::rect<int> square = squareSketchRect(rect, limit);
    if (square.getWidth() <= 0) return;
    canvas->draw(texture, square.UpperLeftCorner, {square.getWidth(), square.getHeight()}, 0.0f, {0.0f, 0.0f});
}

bool isOverSquareSymbol(const MapPass& pass, const ChartPosition& position, irr::core::vector2d<int> const& point) {
    if (point.X <= 0 || point.Y <= 0 || point.X >= pass.getPanelWidth() || point.Y >= pass.getPanelHeight())
        return false;
    irr::core::vector2d<int> at = pass.calcScreenCoordinates(position.longitude, position.latitude);
    int half = pass.getElementSize() / 2;
    return std::abs(point.X - at.X) <= half && std::abs(point.Y - at.Y) <= half;
}

std::string cutLabelName(const std::string& name) {
    if (name.size() < 16) return name;
    size_t cut = 5;
    for (size_t i = 15; i >= 4; --i)
        if (name[i] == ' ') {
            cut = i;
            break;
        }
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}
