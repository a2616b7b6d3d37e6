#include "chart/render/NavaidRenderer.h"

#include "chart/elements/NavaidElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/SketchLimit.h"
#include "chart/render/SymbolRules.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "chart/view/Map3DView.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <algorithm>

NavaidRenderer::NavaidRenderer(const ChartLook& look)
    : look(&look), canvas(&drawerCanvas), drawerCanvas(&look) {
    selected = look.texture("media/selected.png");
    sketchSide = sketchSideLimit(look);
}

NavaidRenderer::Flags NavaidRenderer::flagsFromStatic(const char* staticData) {
    auto bits = static_cast<unsigned char>(staticData[1]);
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

NavaidRenderer::Flags NavaidRenderer::flagsOf(const NavaidElement& element) {
    Flags flags{element.highAltUsage, element.lowAltUsage, element.usedByAirways, false, false};
    if (element.getType() == IChartElement::WAYPOINT) {
        const auto& waypoint = static_cast<const WaypointElement&>(element);
        flags.pub = waypoint.pub;
        flags.rp = waypoint.rp;
    }
    return flags;
}

bool NavaidRenderer::onShownAirway(const Flags& flags, const MapPass& pass) {
    const MapOptions& options = pass.getOptions();
    return flags.usedByAirways && ((flags.lowAltUsage && options.lowIFR) || (flags.highAltUsage && options.highIFR));
}

bool NavaidRenderer::onShownAirway(const Flags& flags, const Map3DView* map) {
    const Map3DCategories& shown = map->shownCategories;
    return flags.usedByAirways && ((flags.lowAltUsage && shown.lowIFR) || (flags.highAltUsage && shown.highIFR));
}

std::wstring NavaidRenderer::stationTitle(const std::string& ident, const std::string& name) {
    std::string title = ident.empty() ? name : ident + " " + name;
    return convertUtf8ToWString(title);
}

bool NavaidRenderer::passes3D(int id, const Map3DView* map, const Flags& flags) const {
    return isTarget(id) || map->shownCategories.standAlone || onShownAirway(flags, map);
}

void NavaidRenderer::render3D(IChartElement* element, Map3DView* map, int id) {
    const auto& navaid = static_cast<const NavaidElement&>(*element);
    if (!passes3D(id, map, flagsOf(navaid))) return;
    const double distance = calcDistance2(map->getPosition(), navaid.position);
    if (!(distance < Map3DView::labelRange)) return;
    std::string text = navaid.getIndicatedLabel(false, look->units);
    // An empty text would still take the queue place of a label at the same distance.
    if (text.empty()) return;
    irr::video::SColor textColor(0xff000000), boxColor = labelBox3D();
    const double altitude = map->getAltitude();
    map->renderLabel(std::move(text), navaid.position, altitude, altitude + 1.0, 0, false, &textColor, true, &boxColor,
                     distance);
}

bool NavaidRenderer::isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) {
    return passes3D(id, map, flagsFromStatic(staticData));
}

bool NavaidRenderer::isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) {
    return passes2D(id, pass, flagsFromStatic(staticData));
}

bool NavaidRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) {
    const auto& navaid = static_cast<const NavaidElement&>(*element);
    return passes2D(id, pass, flagsOf(navaid)) && isOverSquareSymbol(pass, navaid.position, point);
}

IChartElementRenderer::Style2D NavaidRenderer::currentStyle() const {
    return look->currentStyle();
}

bool NavaidRenderer::isTarget(int id) const {
    return look->isProcedureTarget(id);
}

bool NavaidRenderer::passesStationRule(int id, const MapPass& pass, const Flags& flags, double allShownUpTo) const {
    if (isTarget(id)) return true;
    double zoom = pass.currentDegAreaOverScreenArea;
    if (zoom > kStationZoomLimit) return false;
    return zoom <= allShownUpTo || onShownAirway(flags, pass);
}

int NavaidRenderer::sketchLimit() const { return sketchSide; }

bool NavaidRenderer::beginDraw(const MapPass& pass, int id, const NavaidElement& element, bool highlighted) {
    if (!passes2D(id, pass, flagsOf(element))) return false;
    const ChartPosition& position = element.position;
    if (!pass.isInside(position, 0.0, 0.0)) return false;
    if (highlighted) {
        int side = int(2 * pass.getElementSize());
        canvas->draw(selected, pass.calcScreenCoordinates(position.longitude, position.latitude),
                     {side, side}, 0.0f, {0.5f, 0.5f});
    }
    return true;
}

void NavaidRenderer::drawSymbol(const MapPass& pass, irr::video::ITexture* texture, const ChartPosition& position, irr::core::dimension2d<int>* size, float scale) {
    // Without its file the symbol would be a plain square: better none.
    if (texture) pass.drawSingleMapElement(texture, position, size, scale);
}

void NavaidRenderer::queueLabel(const MapPass& pass, const std::string& ident, const ChartPosition& position,
                                const LabelStyle& style, double symbolScale) {
    double symbol = symbolScale * pass.getElementSize();
    irr::video::SColor box = style.boxColor;
    pass.addRGDText(convertUtf8ToWString(ident), position, 0.0, style.color, symbol, symbol,
                    style.box ? &box : nullptr, false, style.textScale, style.box, false, 1.0f);
}
