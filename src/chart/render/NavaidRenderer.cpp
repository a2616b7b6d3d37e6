#include "chart/render/NavaidRenderer.h"

#include "chart/elements/NavaidElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/SketchLimit.h"
#include "chart/render/SymbolRules.h"
#include "core/Context.h"
#include "map2d/Map2D.h"
#include "map3d/Map3D.h"
#include "navigation/ProcedureManager.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <algorithm>

NavaidRenderer::NavaidRenderer(Context* context)
    : context(context), canvas(&drawerCanvas), drawerCanvas(context) {
    selected = loadChartTexture(context, "media/selected.png");
    sketchSide = sketchSideLimit(context);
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

bool NavaidRenderer::onShownAirway(const Flags& flags, const Map2D* map) {
    const Map2D::Options& options = map->getOptions();
    return flags.usedByAirways && ((flags.lowAltUsage && options.lowIFR) || (flags.highAltUsage && options.highIFR));
}

bool NavaidRenderer::onShownAirway(const Flags& flags, const Map3D* map) {
    const Map3DCategories& shown = map->shownCategories;
    return flags.usedByAirways && ((flags.lowAltUsage && shown.lowIFR) || (flags.highAltUsage && shown.highIFR));
}

std::wstring NavaidRenderer::stationTitle(const std::string& ident, const std::string& name) {
    std::string title = ident.empty() ? name : ident + " " + name;
    return convertUtf8ToWString(title);
}

bool NavaidRenderer::passes3D(int id, const Map3D* map, const Flags& flags) const {
    return isTarget(id) || map->shownCategories.standAlone || onShownAirway(flags, map);
}

void NavaidRenderer::render3D(IChartElement* element, Map3D* map, int id) {
    const auto& navaid = static_cast<const NavaidElement&>(*element);
    if (!passes3D(id, map, flagsOf(navaid))) return;
    const double distance = calcDistance2(map->getPosition(), navaid.position);
    if (!(distance < Map3D::labelRange)) return;
    std::string text = navaid.getIndicatedLabel(false, context ? context->unitConverter() : nullptr);
    // An empty text would still take the queue place of a label at the same distance.
    if (text.empty()) return;
    irr::video::SColor textColor(0xff000000), boxColor = labelBox3D();
    const double altitude = map->getAltitude();
    map->renderLabel(std::move(text), navaid.position, altitude, altitude + 1.0, 0, false, &textColor, true, &boxColor,
                     distance);
}

bool NavaidRenderer::isPotentiallyRenderable3D(int id, Map3D* map, char* staticData) {
    return passes3D(id, map, flagsFromStatic(staticData));
}

bool NavaidRenderer::isPotentiallyRenderable(int id, Map2D* map, char* staticData) {
    return passes2D(id, map, flagsFromStatic(staticData));
}

bool NavaidRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int id, irr::core::vector2d<int> const& point) {
    const auto& navaid = static_cast<const NavaidElement&>(*element);
    return passes2D(id, map, flagsOf(navaid)) && isOverSquareSymbol(map, navaid.position, point);
}

IChartElementRenderer::Style2D NavaidRenderer::currentStyle() const {
    return context ? context->getStyle2D() : STYLE_DARK;
}

bool NavaidRenderer::isTarget(int id) const {
    return context && context->procedureManager() && context->procedureManager()->isProcedureTarget(id);
}

bool NavaidRenderer::passesStationRule(int id, const Map2D* map, const Flags& flags, double allShownUpTo) const {
    if (isTarget(id)) return true;
    double zoom = map->currentDegAreaOverScreenArea;
    if (zoom > kStationZoomLimit) return false;
    return zoom <= allShownUpTo || onShownAirway(flags, map);
}

int NavaidRenderer::sketchLimit() const { return sketchSide; }

bool NavaidRenderer::beginDraw(Map2D* map, int id, const NavaidElement& element, bool intoRTT, bool highlighted) {
    if (!passes2D(id, map, flagsOf(element))) return false;
    const ChartPosition& position = element.position;
    if (!map->isInside(position, 0.0, 0.0, intoRTT)) return false;
    if (highlighted) {
        int side = int(2 * map->getElementSize());
        canvas->draw(selected, map->calcScreenCoordinates(position.longitude, position.latitude, intoRTT),
                     {side, side}, 0.0f, {0.5f, 0.5f});
    }
    return true;
}

void NavaidRenderer::drawSymbol(Map2D* map, int id, irr::video::ITexture* texture, const ChartPosition& position,
                                bool intoRTT, irr::core::dimension2d<int>* size, float scale) {
    // Without its file the symbol would be a plain square: better none.
    if (texture) map->drawSingleMapElement(id, texture, position, intoRTT, size, scale, false);
}

void NavaidRenderer::queueLabel(Map2D* map, const std::string& ident, const ChartPosition& position,
                                const LabelStyle& style, double symbolScale) {
    double symbol = symbolScale * map->getElementSize();
    irr::video::SColor box = style.boxColor;
    map->addRGDText(convertUtf8ToWString(ident), position, 0.0, style.color, symbol, symbol,
                    style.box ? &box : nullptr, false, style.textScale, style.box, false, 1.0f);
}
