#include "chart/render/AirwayRenderer.h"

#include "chart/elements/AirwayElement.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <algorithm>
#include <cmath>

AirwayRenderer::AirwayRenderer(const ChartLook& look) : drawerCanvas(&look), canvas(&drawerCanvas) {
    if (look.driver) {
        irr::core::dimension2d<irr::u32> screen = look.screenSize();
        screenWidth = int(screen.Width), screenHeight = int(screen.Height);
    }
    glow = look.texture("media/glow.png");
    airway = look.texture("media/airway.png");
    oneDirection = look.texture("media/onedir.png");
}

bool AirwayRenderer::hlp_isRenderable(const MapPass& pass, bool low, bool high) {
    if (pass.currentDegAreaOverScreenArea > kZoomLimit) return false;
    const MapOptions& o = pass.getOptions();
    return o.airways && ((low && o.lowIFR) || (high && o.highIFR));
}

irr::video::SColor AirwayRenderer::colorOf(const std::string& name) {
    const char first = name.empty() ? '\0' : name[0];
    if (first == 'Q' || first == 'T') return irr::video::SColor(0xff3c96e1);
    if (first == 'I') return irr::video::SColor(0xffcdaa78);
    return irr::video::SColor(0xff606060);
}

int AirwayRenderer::lineWidth() const { return int(std::lround(kLineWidthShare * screenWidth)); }

bool AirwayRenderer::isPotentiallyRenderable(int, const MapPass& pass, char* staticData) {
    const auto usage = static_cast<unsigned char>(staticData[1]);
    return hlp_isRenderable(pass, (usage & 2) != 0, (usage & 1) != 0);
}

bool AirwayRenderer::isPotentiallyRenderable3D(int, Map3DView*, char*) { return false; }

void AirwayRenderer::render3D(IChartElement*, Map3DView*, int) {}

void AirwayRenderer::OnPreRender2D() { drawnIds.clear(); }

void AirwayRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto& segment = *static_cast<AirwayElement*>(element);
    if (!hlp_isRenderable(pass, segment.lowAltUsage, segment.highAltUsage)) return;
    if (!highlighted && !drawnIds.insert(id).second) return;
    const int w = lineWidth();
    const irr::core::line2d<float> line(
        pass.calcScreenCoordinatesf32(segment.start.longitude, segment.start.latitude),
        pass.calcScreenCoordinatesf32(segment.end.longitude, segment.end.latitude));
    if (highlighted) canvas->drawMapLine(pass, line, glow, irr::video::SColor(0xffffffff), 0.5f, 4 * w, false);
    canvas->drawMapLine(pass, line, airway, colorOf(segment.name), 0.5f, w, segment.singleDirection);
}

bool AirwayRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int, irr::core::vector2d<int> const& point) {
    const auto& segment = *static_cast<AirwayElement*>(element);
    if (!hlp_isRenderable(pass, segment.lowAltUsage, segment.highAltUsage)) return false;
    const irr::core::vector2d<int> a = pass.calcScreenCoordinates(segment.start.longitude, segment.start.latitude);
    const irr::core::vector2d<int> b = pass.calcScreenCoordinates(segment.end.longitude, segment.end.latitude);
    return pass.isMouseOverLine(irr::core::line2d<float>(float(a.X), float(a.Y), float(b.X), float(b.Y)), point);
}

void AirwayRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    const auto& segment = *static_cast<AirwayElement*>(element);
    const double bearing = calcBearing2(segment.start, segment.end);
    const int cx = (rect.UpperLeftCorner.X + rect.LowerRightCorner.X) / 2;
    const int cy = (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) / 2;
    const int limit = int(std::min(0.2 * screenHeight, 0.2 * screenWidth));
    const int L = std::min({rect.getWidth() / 2, rect.getHeight() / 2, limit});
    const double radians = bearing * kRadiansPerDegree;
    const int dx = int(L * std::sin(radians)), dy = int(L * std::cos(radians));
    canvas->setColor(colorOf(segment.name));
    canvas->drawLine(airway, {cx + dx, cy - dy}, {cx - dx, cy + dy}, L / 10, 0.5f);
    if (segment.singleDirection && oneDirection)
        canvas->draw(oneDirection, {cx, cy}, {L, L}, float(90.0 - bearing), {0.5f, 0.5f});
    canvas->setColor(irr::video::SColor(0xffffffff));
}

int AirwayRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int AirwayRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }

void AirwayRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                               units::UnitConverter*) {
    title = convertUtf8ToWString(static_cast<AirwayElement*>(element)->name);
    subtitle = L"Airway";
}
