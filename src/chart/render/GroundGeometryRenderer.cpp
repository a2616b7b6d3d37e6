#include "chart/render/GroundGeometryRenderer.h"

#include "chart/elements/GroundGeometryElement.h"
#include "util/InsidePolygon.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

namespace {

enum Types {
    APRON_LIGHTED = 3,
    APRON_CLOSED = 5,
    HELIPAD = 7,
    HANGAR = 8,
    HIGHWAY = 9,
    RAILWAY = 10,
    RIVER = 11,
    COASTLINE = 12,
    LAKE = 13,
    BORDER = 14,
    BORDER_COASTLINE = 18,
    RUNWAY = 19,
    NO_TYPE = 20
};

constexpr double kSmallBoxZoom = 0.0875;
constexpr double kWaterZoom = 27.0;
constexpr double kLandscapeZoom = 11.0;
constexpr double kEarthRadius = 6371000.785;
constexpr irr::u32 kHighlight = 0xa0ff8000, kHighlightWater = 0xd2ff8000, kHighlightOutline = 0x60ff8000;

bool isWater(int type) { return type >= RIVER && type <= LAKE; }
bool isBorder(int type) { return type >= BORDER && type <= BORDER_COASTLINE; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool optionOn(int type, const MapOptions& o) {
    switch (type) {
    case HIGHWAY: return o.highways;
    case RAILWAY: return o.railways;
    case RIVER:
    case LAKE: return o.water;
    case COASTLINE: return o.coastlines;
    case BORDER: return o.countryborders;
    case 15: return o.highways || o.countryborders;
    case 16: return o.railways || o.countryborders;
    case 17: return o.water || o.countryborders;
    case BORDER_COASTLINE: return o.coastlines || o.countryborders;
    case NO_TYPE: return true;
    default: return type >= 0 && type < NO_TYPE && o.taxiways; // airport surfaces and runways
    }
}

} // namespace

const int GroundGeometryRenderer::featurePriority[kLastType + 1] = {9,  9,  11, 10, 10, 11, 8,  6,  8, 17, 18,
                                                                    20, 19, 20, 12, 13, 14, 16, 15, 7, 30};

const GroundGeometryRenderer::Style GroundGeometryRenderer::ggeStyle[3] = {
    {irr::video::SColor(0xff00326c), irr::video::SColor(0xff593721)},
    {irr::video::SColor(0xffa1cfe6), irr::video::SColor(0xffff0000)},
    {irr::video::SColor(0x40a1cfe6), irr::video::SColor(0xffff0000)},
};

GroundGeometryRenderer::GroundGeometryRenderer(const ChartLook& look)
    : look(&look),
      drawerCanvas(&look),
      canvas(&drawerCanvas) {
    driver = look.driver;
    // Desktop OpenGL draws these surfaces untextured, in their colours alone.
    if (driver && driver->getDriverType() != irr::video::EDT_OPENGL)
        white = look.texture("media/white.png");
    helipad = look.texture("media/helipad.png");
    rail = look.texture("media/rail.png");
    screenPoints.reallocate(32768);
}

IChartElementRenderer::Style2D GroundGeometryRenderer::theme() const {
    return look->currentStyle();
}

// --- Visibility --------------------------------------------------------------------

GroundGeometryRenderer::Shape GroundGeometryRenderer::shapeOf(const char* staticData) {
    const auto flags = static_cast<unsigned char>(staticData[2]);
    const auto areaByte = static_cast<unsigned char>(staticData[1]);
    Shape s;
    s.type = flags & 0x1f;
    s.noSize = (flags & 0x20) != 0;
    s.line = (flags & 0x40) != 0;
    s.smallBox = (flags & 0x80) != 0;
    s.sizeArea = areaByte ? ggeByteToArea(areaByte) : 0.0;
    return s;
}

GroundGeometryRenderer::Shape GroundGeometryRenderer::shapeOf(const GroundGeometryElement& feature) {
    Shape s;
    s.type = feature.featureType;
    s.noSize = feature.sizeValue() == 0;
    s.line = feature.geotype != GroundGeometryElement::SURFACE;
    s.smallBox = feature.bbArea < GroundGeometryElement::kSmallBoxArea;
    // Whatever the geometry: a line's width counts as a size here too.
    s.sizeArea = feature.sizeValue() * GroundGeometryElement::kSizeUnit;
    return s;
}

bool GroundGeometryRenderer::isShown(const Shape& s, const MapPass& pass) {
    const double z = pass.currentDegAreaOverScreenArea;
    if (s.type < 0 || s.type > kLastType || !optionOn(s.type, pass.getOptions())) return false;
    if (!isWater(s.type) && z > kLandscapeZoom) return false;
    switch (s.type) {
    case HIGHWAY: return z <= 4.21;
    case RAILWAY: return z <= 0.44;
    case COASTLINE:
        if (z > 12) return false;
        break;
    case RIVER:
        if (s.line && s.noSize && z > kSurfaceZoom) return false;
        break;
    case LAKE: break;
    default:
        if (isBorder(s.type)) return true;
        return z <= kSurfaceZoom;
    }
    // Rivers, coastlines and lakes: cut by their size against the view.
    if (z > kWaterZoom) return false;
    if (s.smallBox && z > kSmallBoxZoom) return false;
    return s.sizeArea == 0.0 || s.sizeArea >= 1e-4 * pass.getVisibleAreaSqm();
}

bool GroundGeometryRenderer::isVisible2D(const GroundGeometryElement& feature, const MapPass& pass,
                                         double screenArea) const {
    if (!isShown(shapeOf(feature), pass)) return false;
    const double screen = double(pass.getScreenWidth()) * double(pass.getScreenHeight());
    if (isWater(feature.featureType) && screenArea < 1e-4 * screen) return false;
    return feature.geotype != GroundGeometryElement::SURFACE || screenArea >= 4e-6 * screen;
}

bool GroundGeometryRenderer::isPotentiallyRenderable(int, const MapPass& pass, char* staticData) {
    return isShown(shapeOf(staticData), pass);
}

bool GroundGeometryRenderer::isPotentiallyRenderable3D(int, Map3DView*, char*) { return false; }

// --- Priorities, colours, textures, widths -------------------------------------------

int GroundGeometryRenderer::drawPriorityOf(int type) {
    return type >= 0 && type <= kLastType ? 300 - featurePriority[type] : 300 - type;
}

int GroundGeometryRenderer::selectPriorityOf(int type) {
    if (type < 0 || type > kLastType) return 398 - type;
    // Airport surfaces and borders are picked before landscape features.
    const bool first = type <= HANGAR || (isBorder(type) || type == RUNWAY);
    return (first ? 102060 : 398) - featurePriority[type];
}

int GroundGeometryRenderer::getPriority(IChartElement* element) {
    return drawPriorityOf(static_cast<GroundGeometryElement*>(element)->featureType);
}

int GroundGeometryRenderer::getSelectPriority(IChartElement* element) {
    return selectPriorityOf(static_cast<GroundGeometryElement*>(element)->featureType);
}

irr::video::SColor GroundGeometryRenderer::calcColor(bool terrainEnable, const GroundGeometryElement& feature,
                                                     bool highlighted) const {
    const int type = feature.featureType;
    if (highlighted) return irr::video::SColor(isWater(type) ? kHighlightWater : kHighlight);
    switch (type) {
    case 0:
    case 1: return irr::video::SColor(0xff323232);
    case 2:
    case APRON_CLOSED: return irr::video::SColor(0xff9b4b4b);
    case APRON_LIGHTED:
    case 4: return irr::video::SColor(0xff191919);
    case 6:
    case HANGAR: return irr::video::SColor(0xffc8c8c8);
    case HELIPAD:
    case RAILWAY: return irr::video::SColor(0xffffffff);
    case HIGHWAY:
        // A highway area always takes the dark theme's colour.
        return ggeStyle[feature.geotype == GroundGeometryElement::SURFACE ? STYLE_DARK : theme()].highwayColor;
    case RIVER:
    case LAKE: return ggeStyle[theme()].waterColor;
    case COASTLINE: return irr::video::SColor(terrainEnable ? 0xdc000000 : 0xdc808080);
    default: return irr::video::SColor(isBorder(type) ? 0xffff00ff : 0xff000000);
    }
}

irr::video::ITexture* GroundGeometryRenderer::calcTex(const GroundGeometryElement& feature, bool a, bool b) const {
    if (a || b) return white;
    const int type = feature.featureType;
    if (type == HELIPAD) return helipad;
    if (type == RAILWAY || isBorder(type)) return rail;
    return white;
}

int GroundGeometryRenderer::getFallbackWidth(const GroundGeometryElement& feature) {
    if (feature.featureType == RAILWAY) return 1;
    return feature.featureType == HIGHWAY ? 12 : 20;
}

int GroundGeometryRenderer::lineWidthPixels(const GroundGeometryElement& feature, const MapPass& pass) {
    const double panelHeight = pass.getPanelHeight();
    const double pixelsPerMetre = panelHeight /
                                  ((pass.getNorthLatitude() - pass.getSouthLatitude()) * kRadiansPerDegree * kEarthRadius);
    const int metres = feature.sizeValue() != 0 ? feature.sizeValue() / 10 : getFallbackWidth(feature);
    const double w = pixelsPerMetre * metres;
    const double minimum = panelHeight * (isBorder(feature.featureType) ? 0.006 : 0.003);
    if (minimum > 2) return int(std::lround(std::max(w, minimum)));
    return w > 2 ? int(std::lround(w)) : 2;
}

bool GroundGeometryRenderer::isTaxiwayDesignator(const std::string& name) {
    if (name.empty() || !isLetter(name[0])) return false;
    if (name.size() == 1) return true;
    if (name.size() == 2 && isLetter(name[1])) return true;
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// --- Drawing ---------------------------------------------------------------------------

void GroundGeometryRenderer::render3D(IChartElement*, Map3DView*, int) {}

void GroundGeometryRenderer::OnPreRender2D() { drawnFeatureIds.clear(); }

void GroundGeometryRenderer::project(const GroundGeometryElement& feature, const MapPass& pass) {
    screenPoints.set_used(0);
    for (const ChartPosition& p : feature.vertices)
        screenPoints.push_back(pass.calcScreenCoordinatesf32(p.longitude, p.latitude));
}

void GroundGeometryRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto& feature = *static_cast<GroundGeometryElement*>(element);
    const int type = feature.featureType;
    const irr::core::vector2d<float> a = pass.calcScreenCoordinatesf32(feature.bbNorthWest.longitude,
                                                                       feature.bbNorthWest.latitude);
    const irr::core::vector2d<float> b = pass.calcScreenCoordinatesf32(feature.bbSouthEast.longitude,
                                                                       feature.bbSouthEast.latitude);
    const double screenArea = double(b.X - a.X) * double(b.Y - a.Y);
    if (!isVisible2D(feature, pass, screenArea)) return;
    // On the screen (or tile) at least in part, or spanning it.
    const float W = float(pass.getFrameWidth());
    const float H = float(pass.getFrameHeight());
    auto overlaps = [](float lo, float hi, float size) {
        return (lo >= 0 && lo <= size) || (hi >= 0 && hi <= size) || (lo <= 0 && hi >= size);
    };
    if (!overlaps(a.X, b.X, W) || !overlaps(a.Y, b.Y, H)) return;
    if (!highlighted && !drawnFeatureIds.insert(id).second) return;

    project(feature, pass);
    const float savedAA = canvas->getDefaultPolygonAAValue();
    canvas->setDefaultPolygonAAValue(type <= APRON_CLOSED || type == RUNWAY ? 0.25f : 0.33f);
    const irr::video::SColor color = calcColor(pass.getOptions().terrainEnable, feature, highlighted);
    const bool area = feature.geotype == GroundGeometryElement::SURFACE;
    if (area && type != COASTLINE && !isBorder(type)) {
        canvas->drawFilledPolygon(screenPoints, color, a, b, calcTex(feature, highlighted, false), 1.0f);
        if ((type >= APRON_LIGHTED && type <= RAILWAY) || type == RUNWAY || type == NO_TYPE)
            canvas->drawPolygon(screenPoints, irr::video::SColor(highlighted ? kHighlightOutline : 0xff000000), 3.0f,
                                0.01f, white, true, 0.5f, true);
    } else {
        canvas->drawPolygon(screenPoints, color, float(lineWidthPixels(feature, pass)), 0.05f,
                            calcTex(feature, highlighted, false), area, 0.5f, true);
    }
    canvas->setDefaultPolygonAAValue(savedAA);

    if (!highlighted && pass.currentDegAreaOverScreenArea < kLabelZoom && (type == 0 || type == 1) &&
        isTaxiwayDesignator(feature.name))
        collectTaxiwayLabel(feature, std::fabs(double(b.Y - a.Y)) * std::fabs(double(b.X - a.X)));
}

void GroundGeometryRenderer::collectTaxiwayLabel(const GroundGeometryElement& feature, double size) {
    const auto& points = feature.vertices;
    if (points.size() < 2) return;
    // The point of the taxiway nearest to the centre of its box, in metres around that centre.
    const ChartPosition centre = calcChartPositionCenter(feature.bbNorthWest, feature.bbSouthEast);
    using V = irr::core::vector3d<double>;
    auto local = [&](const ChartPosition& p) { return ChartPosition2Vector3df64(centre, p, 0.0, 10000.0); };
    V nearest = local(points[0]), previous = nearest;
    double best = nearest.getLengthSQ();
    for (size_t j = 1; j < points.size(); ++j) {
        const V current = local(points[j]), edge = current - previous;
        const double lengthSq = edge.getLengthSQ();
        V candidate = previous;
        if (lengthSq > 0) candidate = previous + edge * std::clamp(-previous.dotProduct(edge) / lengthSq, 0.0, 1.0);
        if (candidate.getLengthSQ() < best) best = candidate.getLengthSQ(), nearest = candidate;
        previous = current;
    }
    const TaxiwayLabelParams params{Vector3df642ChartPosition(centre, nearest), size};
    auto [entry, added] = taxiwayLabels.try_emplace(convertUtf8ToWString(feature.name), params);
    if (!added && entry->second.size < size) entry->second = params;
}

void GroundGeometryRenderer::OnPostPriority2D(const MapPass& pass, int) {
    const double side = pass.getElementSize() * 0.01;
    for (const auto& [name, params] : taxiwayLabels)
        pass.addRGDText(name, params.position, 90.0, irr::video::SColor(0xffffffff), side, side, nullptr, false, 1.0f,
                        false, false, 4.0f);
    taxiwayLabels.clear();
}

// --- Taps ------------------------------------------------------------------------------

bool GroundGeometryRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int,
                                           irr::core::vector2d<int> const& point) {
    const auto& feature = *static_cast<GroundGeometryElement*>(element);
    if (pass.currentDegAreaOverScreenArea > kHitZoom || feature.vertices.size() > size_t(kMaxHitPoints)) return false;
    const irr::core::vector2d<float> a = pass.calcScreenCoordinatesf32(feature.bbNorthWest.longitude,
                                                                       feature.bbNorthWest.latitude);
    const irr::core::vector2d<float> b = pass.calcScreenCoordinatesf32(feature.bbSouthEast.longitude,
                                                                       feature.bbSouthEast.latitude);
    if (!isVisible2D(feature, pass, double(b.X - a.X) * double(b.Y - a.Y))) return false;
    if (feature.vertices.empty()) return false;
    if (feature.geotype != GroundGeometryElement::SURFACE) {
        irr::core::vector2d<float> previous;
        for (size_t i = 0; i < feature.vertices.size(); ++i) {
            const ChartPosition& p = feature.vertices[i];
            const irr::core::vector2d<int> at = pass.calcScreenCoordinates(p.longitude, p.latitude);
            const irr::core::vector2d<float> current(float(at.X), float(at.Y));
            if (i > 0 && pass.isMouseOverLine(irr::core::line2d<float>(previous, current), point)) return true;
            previous = current;
        }
        return false;
    }
    if (point.X < a.X || point.X > b.X || point.Y < a.Y || point.Y > b.Y) return false;
    project(feature, pass);
    return isInsidePolygon(screenPoints, irr::core::vector2d<float>(float(point.X), float(point.Y)), a, b, 3);
}
