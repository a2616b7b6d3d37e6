#include "chart/render/WaypointRenderer.h"

#include "chart/elements/WaypointElement.h"
#include "chart/render/SymbolRules.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "chart/view/Map3DView.h"
#include "util/utf8.h"

WaypointRenderer::WaypointRenderer(const ChartLook& look) : NavaidRenderer(look) {
    const TextureOnDemand waypoint = look.texture("media/waypoint.png");
    styles[STYLE_DARK] = {waypoint, look.texture("media/reppoint.png"), 1.0f, 0xffffffff, 0xff33f8ff,
                          1.0f, 0xffc8c8c8, true};
    styles[STYLE_LIGHT] = {waypoint, look.texture("media/icaoRP.png"), 0.85f, 0xff000102, 0xff0012b4,
                           0.8f, 0xffc8c8c8, false};
    styles[STYLE_LIGHT_2] = styles[STYLE_LIGHT];
}

bool WaypointRenderer::shallDrawWaypoint(int elementId, const MapPass& pass, int targetId, bool rp, bool usedByAirways,
                                         bool lowAltUsage, bool highAltUsage, bool pub) const {
    if (elementId < 0) return true;
    double zoom = pass.currentDegAreaOverScreenArea;
    if (zoom > kZoomLimit) return false;
    bool target = look->isProcedureTarget(targetId);
    if (zoom <= kAllPublicZoom || (rp && zoom < kReportingPointZoom)) return pub || usedByAirways || target;
    Flags flags{highAltUsage, lowAltUsage, usedByAirways, pub, rp};
    return target || onShownAirway(flags, pass);
}

bool WaypointRenderer::passes2D(int id, const MapPass& pass, const Flags& f) const {
    return shallDrawWaypoint(id, pass, id, f.rp, f.usedByAirways, f.lowAltUsage, f.highAltUsage, f.pub);
}

bool WaypointRenderer::hlp_isRenderable3D(const Map3DView* map, bool target, bool pub, bool usedByAirways,
                                          bool lowAltUsage, bool highAltUsage, bool rp) {
    if (!pub && !target) return false;
    Flags flags{highAltUsage, lowAltUsage, usedByAirways, pub, rp};
    return target || map->shownCategories.standAlone || onShownAirway(flags, map);
}

bool WaypointRenderer::passes3D(int id, const Map3DView* map, const Flags& f) const {
    return hlp_isRenderable3D(map, isTarget(id), f.pub, f.usedByAirways, f.lowAltUsage, f.highAltUsage, f.rp);
}

void WaypointRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    const Style& s = style(currentStyle());
    bool rp = static_cast<WaypointElement*>(element)->rp;
    drawSquareSketch(canvas, rp ? s.reportingPointTexture : s.waypointTexture, rect, sketchLimit());
}

void WaypointRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto* waypoint = static_cast<WaypointElement*>(element);
    if (!beginDraw(pass, id, *waypoint, highlighted)) return;
    const ChartPosition& position = waypoint->position;
    const Style& s = style(currentStyle());
    // Airway fixes and unpublished targets are hit and ringed but not drawn.
    if (waypoint->pub)
        drawSymbol(pass, waypoint->rp ? s.reportingPointTexture : s.waypointTexture, position, nullptr,
                   0.75f * s.iconScale);
    bool locked = pass.handleOneTimeRenderLock(id, highlighted);
    if (highlighted || locked || !waypoint->pub) return;
    if (!(waypoint->rp || isTarget(id) || waypoint->usedByAirways || pass.currentDegAreaOverScreenArea <= kAllLabelsZoom))
        return;
    LabelStyle label{waypoint->rp ? s.reportingPointLabelColor : s.waypointLabelColor, s.labelTextScale,
                     s.labelBoxColor, s.labelBox};
    queueLabel(pass, waypoint->ident, position, label, 0.75 * s.iconScale);
}

int WaypointRenderer::getPriority(IChartElement*) { return kDrawPriority; }

int WaypointRenderer::getSelectPriority(IChartElement* element) {
    return static_cast<WaypointElement*>(element)->pub ? kPublicSelectPriority : kSelectPriority;
}

std::string WaypointRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter*) {
    return "WPT: " + static_cast<WaypointElement*>(element)->ident;
}

void WaypointRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                                 units::UnitConverter*) {
    title = convertUtf8ToWString(static_cast<WaypointElement*>(element)->ident);
    subtitle = L"Waypoint";
}
