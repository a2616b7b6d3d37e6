#include "chart/render/ObstructionRenderer.h"

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/render/SketchLimit.h"
#include "chart/render/SymbolRules.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "chart/view/Map3DView.h"
#include "util/DebugOutput.h"
#include "util/utf8.h"
#include "util/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

const irr::video::SColor kWhite(0xffffffff);

// A colour byte from a ramp value: 0 below 0, 255 above 1.
irr::u32 rampByte(double value) {
    if (value < 0) return 0;
    if (value > 1) return 255;
    return irr::u32(value * 255 + 0.5);
}

double topMetresFromStatic(const char* staticData) {
    auto byte = [&](int i) { return uint16_t(static_cast<unsigned char>(staticData[i])); };
    return decode16BitAltitude(uint16_t(byte(1) | (byte(2) << 8)));
}

std::string heightText(int32_t feet, const units::UnitConverter& converter) {
    return std::to_string(shownAltitude(feet, converter)) + " " + altitudeUnitLabel(converter);
}

} // namespace

ObstructionRenderer::ObstructionRenderer(const ChartLook& look)
    : look(&look),
      sketchLimit(sketchSideLimit(look)),
      drawerCanvas(&look),
      canvas(&drawerCanvas) {
    high = look.texture("media/high_obstruction_white_border.png");
    low = look.texture("media/low_obstruction_white_border.png");
    selected = look.texture("media/selected.png");
    createMastNode();
}

irr::video::SColor ObstructionRenderer::calcColor(double d) {
    irr::u32 red = rampByte(2 - (d - 46) / 91.5);
    irr::u32 green = rampByte((d - 46) / 61 - 0.5);
    return irr::video::SColor(255, red, green, 0);
}

bool ObstructionRenderer::isShownAtAll(const MapPass& pass) {
    return pass.getOptions().terrainEnable && pass.currentDegAreaOverScreenArea <= kZoomLimit;
}

double ObstructionRenderer::clearanceFeet(const MapPass& pass, double topFeet) {
    return pass.getAltitude() / kMetresPerFoot - topFeet;
}

bool ObstructionRenderer::isWithinLimit(const MapPass& pass, double clearance) {
    return pass.getOptions().lowObstacles || clearance <= kClearanceLimitFeet;
}

irr::video::ITexture* ObstructionRenderer::symbolOf(const ObstructionElement& obstacle) const {
    return obstacle.agl > kHighAGL ? high : low;
}

void ObstructionRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    irr::video::ITexture* symbol = symbolOf(*static_cast<ObstructionElement*>(element));
    if (!symbol) return;
    canvas->setColor(irr::video::SColor(kSketchTint));
    drawSquareSketch(canvas, symbol, rect, sketchLimit);
    canvas->setColor(kWhite);
}

void ObstructionRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto& obstacle = *static_cast<ObstructionElement*>(element);
    if (!isShownAtAll(pass)) return;
    const double clearance = clearanceFeet(pass, obstacle.msl);
    if (!isWithinLimit(pass, clearance) || !pass.isInside(obstacle.position, 0.0, 0.0)) return;
    if (obstacle.agl < kSmallestAGL) {
        // The data should not hold such obstacles: said once per obstacle, not on every frame.
        if (reportedSmall.insert(id).second) debugPrint("Small obstacle: %i Adapt Conversion!!!\n", id);
        return;
    }
    irr::core::vector2d<int> at = pass.calcScreenCoordinates(obstacle.position.longitude, obstacle.position.latitude);
    if (highlighted && selected) {
        int ring = int(2 * pass.getElementSize());
        canvas->draw(selected, at, {ring, ring}, 0.0f, {0.5f, 0.625f});
    }
    canvas->setColor(calcColor(kMetresPerFoot * clearance));
    const int s = int(0.6 * pass.getElementSize());
    irr::video::ITexture* symbol = symbolOf(obstacle);
    // The symbol stands on the position: pivot at the middle of its bottom edge.
    if (!obstacle.group) {
        canvas->draw(symbol, at, {s, s}, 0.0f, {0.5f, 1.0f});
    } else {
        for (int dx : {-s / 4, s / 4}) canvas->draw(symbol, {at.X + dx, at.Y}, {s / 2, s}, 0.0f, {0.5f, 1.0f});
    }
    canvas->setColor(kWhite);
}

bool ObstructionRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int,
                                        irr::core::vector2d<int> const& point) {
    const auto& obstacle = *static_cast<ObstructionElement*>(element);
    // What is not drawn is not hit either.
    if (obstacle.agl < kSmallestAGL || !isShownAtAll(pass) || !isWithinLimit(pass, clearanceFeet(pass, obstacle.msl)))
        return false;
    if (point.X <= 0 || point.Y <= 0 || point.X >= pass.getPanelWidth() || point.Y >= pass.getPanelHeight())
        return false;
    irr::core::vector2d<int> at = pass.calcScreenCoordinates(obstacle.position.longitude, obstacle.position.latitude);
    const double s = 0.6 * pass.getElementSize();
    return at.X - s / 2 <= point.X && point.X <= at.X + s / 2 && at.Y - s <= point.Y && point.Y <= at.Y;
}

int ObstructionRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int ObstructionRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }

bool ObstructionRenderer::altitudeChanges(const MapPass& pass, double top, double rendered, double current) {
    if (!isShownAtAll(pass)) return false;
    const bool colourStep = std::fabs(current - rendered) > kColourStepMetres;
    if (pass.getOptions().lowObstacles) return colourStep;
    const double before = (rendered - top) / kMetresPerFoot, now = (current - top) / kMetresPerFoot;
    if (now > kClearanceLimitFeet) return before <= kClearanceLimitFeet; // it disappears
    if (before > kClearanceLimitFeet) return true;                       // it comes into view
    return colourStep;
}

bool ObstructionRenderer::will2DMapChange(const MapPass& pass, IChartElement* element, double renderedAltitude,
                                          double currentAltitude) {
    const auto& obstacle = *static_cast<ObstructionElement*>(element);
    if (obstacle.agl < kSmallestAGL) return false;
    return altitudeChanges(pass, obstacle.msl * kMetresPerFoot, renderedAltitude, currentAltitude);
}

bool ObstructionRenderer::may2DMapPotentiallyChange(const MapPass& pass, char* staticData, double renderedAltitude,
                                                    double currentAltitude) {
    return altitudeChanges(pass, topMetresFromStatic(staticData), renderedAltitude, currentAltitude);
}

bool ObstructionRenderer::isPotentiallyRenderable(int, const MapPass& pass, char* staticData) {
    if (!isShownAtAll(pass)) return false;
    const double topFeet = double(std::llround(topMetresFromStatic(staticData) / kMetresPerFoot));
    return isWithinLimit(pass, clearanceFeet(pass, topFeet));
}

bool ObstructionRenderer::isPotentiallyRenderable3D(int, Map3DView* map, char* staticData) {
    const Map3DCategories& shown = map->shownCategories;
    if (!shown.terrain) return false;
    if (shown.lowObstacles) return true;
    return (map->getAltitude() - topMetresFromStatic(staticData)) / kMetresPerFoot <= kClearanceLimitFeet;
}

std::string ObstructionRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) {
    const auto& obstacle = *static_cast<ObstructionElement*>(element);
    return heightText(obstacle.msl, *converter) + " MSL";
}

void ObstructionRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                                    units::UnitConverter* converter) {
    const auto& obstacle = *static_cast<ObstructionElement*>(element);
    title = convertUtf8ToWString("Altitude MSL: " + heightText(obstacle.msl, *converter) +
                                 " AGL: " + heightText(obstacle.agl, *converter));
    subtitle = L"Obstacle";
}
