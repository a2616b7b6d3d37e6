#include "chart/render/AirportRenderer.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/render/AirportMapStyles.h"
#include "chart/render/SymbolRules.h"
#include "core/Context.h"
#include "map2d/Map2D.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelManager.h"
#include "chart/render/WeatherRenderer.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr irr::u32 kWhite = 0xffffffff;
constexpr irr::u32 kLightColor = 0xffffff00;
// The nautical mile's index among the length units.
constexpr std::uint32_t kNauticalMile = 3;

// Static data byte 1.
enum AirportBits : unsigned { CLOSED = 1, HELIPORT = 2, PRIVATE = 4, GLIDER = 8, TOWERED = 16, NO_RUNWAYS = 64 };

bool hasSurface(const AirportElement* airport, bool (*test)(int32_t)) {
    for (const Runway& runway : airport->runways)
        if (test(runway.surface)) return true;
    return false;
}

} // namespace

irr::video::SColor AirportRenderer::surfaceColor(int32_t surface) {
    switch (surface) {
    case Runway::WATER: return irr::video::SColor(0xff0000ff);
    case Runway::GRASS: return irr::video::SColor(0xff008000);
    case Runway::SOLID:
    case Runway::CRACKED: return irr::video::SColor(0xff000000);
    default: return irr::video::SColor(0xff784600);
    }
}

AirportRenderer::AirportRenderer(Context* context)
    : context(context), drawerCanvas(context), canvas(&drawerCanvas), driverSketchCanvas(context),
      sketchCanvas(&driverSketchCanvas) {
    hardSurface = loadChartTexture(context, "media/hardSurface.png");
    softSurface = loadChartTexture(context, "media/softSurface.png");
    hardSurfaceTowered = loadChartTexture(context, "media/hardSurfaceTowered.png");
    softSurfaceTowered = loadChartTexture(context, "media/softSurfaceTowered.png");
    privateLabel = loadChartTexture(context, "media/privateLabel.png");
    heliportLabel = loadChartTexture(context, "media/heliportLabel.png");
    gliderLabel = loadChartTexture(context, "media/gliderLabel.png");
    closedLabel = loadChartTexture(context, "media/closedLabel.png");
    selected = loadChartTexture(context, "media/selected.png");
    georef = loadChartTexture(context, "media/georef.png");
    patternArrow = loadChartTexture(context, "media/patternArrow.png");
    line = loadChartTexture(context, "media/line.png");
    for (int i = 0; i < int(runwayNumbers.size()); ++i)
        runwayNumbers[size_t(i)] =
            loadChartTexture(context, std::string("media/runway") + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
    if (context && context->device) {
        irr::core::dimension2d<irr::u32> screen = context->device->getVideoDriver()->getScreenSize();
        screenWidth = int(screen.Width);
        screenHeight = int(screen.Height);
        screenMeasure = std::sqrt(double(screenWidth) * double(screenHeight));
    }
    centerLine.reallocate(2);
    styles[STYLE_DARK] = std::make_unique<AirportDarkStyle>(context, canvas);
    styles[STYLE_LIGHT] = std::make_unique<AirportLightICAOStyle>(context, canvas);
    styles[STYLE_LIGHT_2] = std::make_unique<AirportLightICAOStyle>(context, canvas);
    finalLine = loadChartTexture(context, "media/finalLine.png");
    loadAirportModel();
}

AirportRenderer::~AirportRenderer() = default;

void AirportRenderer::setCanvas(ChartCanvas* replacement) {
    canvas = replacement ? replacement : &drawerCanvas;
    // Every style in the table is one of the two made in the constructor.
    for (auto& style : styles) static_cast<AirportStyle*>(style.get())->setCanvas(canvas);
}

void AirportRenderer::setSketchCanvas(SketchCanvas* replacement) {
    sketchCanvas = replacement ? replacement : &driverSketchCanvas;
}

bool AirportRenderer::isTarget(int id) const {
    return context && context->procedureManager && context->procedureManager->isProcedureTarget(id);
}

int AirportRenderer::iconSize(const Map2D* map) {
    double factor = map->currentDegAreaOverScreenArea > kSmallIconZoom ? 0.55 : 1.1;
    return int(map->getElementSize() * factor);
}

// --- Which airports show ------------------------------------------------------------

bool AirportRenderer::isPotentiallyRenderable(int id, Map2D* map, char* staticData) {
    unsigned bits = static_cast<unsigned char>(staticData[1]);
    const Map2D::Options& options = map->getOptions();
    if (map->currentDegAreaOverScreenArea > kTowerOnlyZoom && !(bits & TOWERED)) return false;
    bool target = isTarget(id);
    if ((bits & HELIPORT) && (bits & NO_RUNWAYS) && !options.heliports) return target;
    if (target) return true;
    if ((bits & PRIVATE) && !options.privateAirports) return false;
    if ((bits & GLIDER) && !(bits & TOWERED) && !options.glider) return false;
    if (bits & CLOSED) return options.closed;
    return true;
}

bool AirportRenderer::isPotentiallyRenderable3D(int id, Map3D* map, char* staticData) {
    if (isTarget(id)) return true;
    unsigned bits = static_cast<unsigned char>(staticData[1]);
    return !hiddenIn3D(map, bits & CLOSED, (bits & HELIPORT) && (bits & NO_RUNWAYS), bits & PRIVATE, bits & GLIDER,
                       bits & TOWERED);
}

bool AirportRenderer::shallDrawAirport(bool isTarget, Map2D* map, AirportElement* airport, int) const {
    const Map2D::Options& options = map->getOptions();
    if (map->currentDegAreaOverScreenArea > kTowerOnlyZoom && !airport->towered) return false;
    if (airport->heliport && airport->runways.empty() && (!options.heliports || isTarget)) return isTarget;
    if (!isTarget) {
        if (airport->isPrivate && !options.privateAirports) return false;
        if (airport->glider && !airport->towered && !options.glider) return false;
        if (airport->closed && !options.closed) return false;
    }
    if (airport->heliport && airport->runways.size() == 1)
        return isTarget || options.heliports || airport->runways.front().length > 150;
    return true;
}

// --- Texts --------------------------------------------------------------------------

std::string AirportRenderer::createAirportLabel(const AirportElement* airport, const Map2D* map) {
    if (map->currentDegAreaOverScreenArea >= kWholeNameZoom) return airport->ident;
    std::string text = airport->name.size() >= 16 ? cutLabelName(airport->name) + ".." : airport->name;
    if (!airport->ident.empty()) text += "\n" + airport->ident;
    return text;
}

std::string AirportRenderer::endLabel(const Runway& runway, bool end0) { return runwayDesignator(runway, end0); }

double AirportRenderer::endLabelDirection(const Runway& runway, bool end0, int index) {
    double direction = 0.0;
    selectRunwayDirection(&runway, end0, direction);
    // Neighbouring runways start their labels a little apart.
    return 180.0 + direction - 5.0 + 10.0 * (index % 3);
}

// --- Drawing ------------------------------------------------------------------------

irr::video::ITexture* AirportRenderer::surfaceTexture(bool hard, bool towered) const {
    return hard ? (towered ? hardSurfaceTowered : hardSurface) : (towered ? softSurfaceTowered : softSurface);
}

int AirportRenderer::getPriority(IChartElement*) { return kDrawPriority; }

void AirportRenderer::render2D(IChartElement* element, Map2D* map, int id, bool intoRTT, bool highlighted) {
    auto* airport = static_cast<AirportElement*>(element);
    bool target = isTarget(id);
    if (!shallDrawAirport(target, map, airport, id)) return;
    bool withLabels = !map->handleOneTimeRenderLock(id, highlighted);
    int icon = iconSize(map);
    ChartPosition position = airport->getPosition();
    queueWeatherSymbol(map, id, position, icon, withLabels);
    irr::core::vector2d<int> p = map->calcScreenCoordinates(position.longitude, position.latitude, intoRTT);
    bool hard = hasSurface(airport, [](int32_t s) { return s == Runway::SOLID || s == Runway::CRACKED; });
    bool water = hasSurface(airport, [](int32_t s) { return s == Runway::WATER; });
    IStyle* style = styles[size_t(context ? context->getStyle2D() : STYLE_DARK)].get();
    bool raster = map->getBgType() != IArea::BG_NONE;
    if (!highlighted && target && map->getVerticalResolution() > 1e-8 &&
        map->currentDegAreaOverScreenArea < kCenterLineZoom)
        drawCenterLines(airport, map, style, raster, intoRTT, withLabels);
    if (usesRunwayLayout(airport, map, p, intoRTT)) {
        drawRunwayLayout(airport, map, style, raster, intoRTT, highlighted, withLabels, p, icon, hard);
        return;
    }
    style->render2DIcon(map, airport, highlighted, water, hard, airport->towered, {icon, icon}, withLabels, p);
}

void AirportRenderer::queueWeatherSymbol(Map2D* map, int id, const ChartPosition& position, int icon,
                                         bool withLabels) {
    WeatherRenderer* weather = context && context->panelManager ? context->panelManager->getWeatherRenderer() : nullptr;
    if (!withLabels || !weather || !weather->hasRenderableWeather(id)) return;
    map->addRGDCallback(weather, id, position, 270.0, icon, icon,
                        irr::core::dimension2d<unsigned>(unsigned(icon), unsigned(icon)));
}

bool AirportRenderer::usesRunwayLayout(AirportElement* airport, Map2D* map, irr::core::vector2d<int> p,
                                       bool intoRTT) const {
    const AirportSketch* sketch = airport->getSketch();
    if (!sketch || map->currentDegAreaOverScreenArea >= kLayoutZoom) return false;
    ChartPosition east = sketch->getEastPoint();
    irr::core::vector2d<int> e = map->calcScreenCoordinates(east.longitude, east.latitude, intoRTT);
    double dx = e.X - p.X, dy = e.Y - p.Y;
    return std::sqrt(dx * dx + dy * dy) > 1.5 * iconSize(map);
}

void AirportRenderer::drawCenterLines(AirportElement* airport, Map2D* map, IStyle* style, bool raster, bool intoRTT,
                                      bool withLabels) {
    irr::video::SColor green(kCenterLineColor);
    canvas->setColor(green);
    float width = float(0.005 * screenMeasure), uScale = float(40.0 / screenMeasure);
    bool nauticalMiles = context && context->unitConverter &&
                         context->unitConverter->defaultUnits[units::DISTANCE] == kNauticalMile;
    float extension = float((nauticalMiles ? 18520.0 : 10000.0) / map->getVerticalResolution());
    for (size_t i = 0; i < airport->runways.size(); ++i) {
        const Runway& runway = airport->runways[i];
        ChartPosition t0, t1;
        selectAndCorrectThresholdPositions(airport, &runway, t0, t1);
        irr::core::vector2d<float> ends[2] = {map->calcScreenCoordinatesf32(t0.longitude, t0.latitude, intoRTT),
                                              map->calcScreenCoordinatesf32(t1.longitude, t1.latitude, intoRTT)};
        ChartPosition outer[2];
        for (int end = 0; end < 2; ++end) {
            irr::core::vector2d<float> from = ends[end], u = ends[1 - end] - from;
            // Coinciding thresholds leave u zero: the line shrinks to the threshold.
            if (u.getLength() > 0.0f) u.normalize();
            irr::core::vector2d<float> outerPoint = from - u * extension;
            centerLine.set_used(0);
            centerLine.push_back(from);
            centerLine.push_back(outerPoint);
            canvas->drawPolygon(centerLine, green, width, uScale, finalLine, false, 0.5f, true);
            outer[end] = map->calcChartPositionFromScreenCoordinates(outerPoint, intoRTT);
        }
        if (!withLabels) continue;
        for (int end = 0; end < 2; ++end)
            map->addRGDText(convertUtf8ToWString(endLabel(runway, end == 0)), outer[end],
                            endLabelDirection(runway, end == 0, int(i)), style->getRunwayLabelColor(raster), 0, 0,
                            style->getRunwayLabelBgColor(raster), true, 1.0f, true, false, 1.0f);
    }
    canvas->setColor(irr::video::SColor(kWhite));
}

void AirportRenderer::drawRunwayLayout(AirportElement* airport, Map2D* map, IStyle* style, bool raster, bool intoRTT,
                                       bool highlighted, bool withLabels, irr::core::vector2d<int> p, int icon,
                                       bool hard) {
    if (highlighted) {
        int ring = int(2.5 * icon);
        canvas->draw(selected, p, {ring, ring}, 0.0f, {0.5f, 0.5f});
    }
    canvas->setTextureWrap(irr::video::ETC_CLAMP_TO_EDGE, irr::video::ETC_CLAMP_TO_EDGE);
    canvas->draw(surfaceTexture(hard, airport->towered), p, {icon, icon}, 0.0f, {0.5f, 0.5f});
    canvas->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);
    if (highlighted) {
        drawIdentBox(airport, map, intoRTT, p, raster);
        return;
    }
    auto thresholds = [&](const Runway& runway, irr::core::vector2d<int>& a, irr::core::vector2d<int>& b) {
        ChartPosition t0, t1;
        selectAndCorrectThresholdPositions(airport, &runway, t0, t1);
        a = map->calcScreenCoordinates(t0.longitude, t0.latitude, intoRTT);
        b = map->calcScreenCoordinates(t1.longitude, t1.latitude, intoRTT);
        return std::make_pair(t0, t1);
    };
    irr::core::vector2d<int> a, b;
    int elementSize = map->getElementSize();
    canvas->setColor(irr::video::SColor(kLightColor));
    for (const Runway& runway : airport->runways)
        if (runway.lights) {
            thresholds(runway, a, b);
            canvas->drawLine(line, a, b, elementSize / 3, 0.5f);
        }
    for (size_t i = 0; i < airport->runways.size(); ++i) {
        const Runway& runway = airport->runways[i];
        auto ends = thresholds(runway, a, b);
        canvas->setColor(surfaceColor(runway.surface));
        canvas->drawLine(line, a, b, elementSize / 5, 0.5f);
        if (!withLabels) continue;
        for (int end = 0; end < 2; ++end)
            map->addRGDText(convertUtf8ToWString(endLabel(runway, end == 0)), end == 0 ? ends.first : ends.second,
                            endLabelDirection(runway, end == 0, int(i)), style->getRunwayLabelColor(raster), 0, 0,
                            style->getRunwayLabelBgColor(raster), false, 1.0f, true, false, 1.0f);
    }
    canvas->setColor(irr::video::SColor(kWhite));
}

void AirportRenderer::drawIdentBox(AirportElement* airport, Map2D* map, bool intoRTT, irr::core::vector2d<int> p,
                                   bool raster) const {
    if (airport->ident.empty()) return;
    irr::video::SColor back(raster ? 0xff404040 : (airport->towered ? 0xff0f4888 : 0xff882858));
    map->drawText(airport->ident, p.X, p.Y, irr::video::SColor(kWhite), intoRTT, {0.5f, 0.5f}, &back);
}

void AirportRenderer::render2DText(IChartElement* element, Map2D* map, int id, bool intoRTT, bool highlighted) {
    if (highlighted) return;
    auto* airport = static_cast<AirportElement*>(element);
    if (!shallDrawAirport(isTarget(id), map, airport, id)) return;
    ChartPosition position = airport->getPosition();
    irr::core::vector2d<int> p = map->calcScreenCoordinates(position.longitude, position.latitude, intoRTT);
    if (usesRunwayLayout(airport, map, p, intoRTT))
        drawIdentBox(airport, map, intoRTT, p, map->getBgType() != IArea::BG_NONE);
}

bool AirportRenderer::isMouseOver2D(Map2D* map, IChartElement* element, int id, irr::core::vector2d<int> const& point) {
    auto* airport = static_cast<AirportElement*>(element);
    if (!shallDrawAirport(isTarget(id), map, airport, id)) return false;
    if (point.X <= 0 || point.Y <= 0 || point.X >= map->getPanelWidth() || point.Y >= map->getPanelHeight())
        return false;
    ChartPosition position = airport->getPosition();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(position.longitude, position.latitude, false);
    double reach = (map->currentDegAreaOverScreenArea > kSmallIconZoom ? 0.65 : 1.3) * map->getElementSize() * 0.5;
    return std::abs(point.X - at.X) <= reach && std::abs(point.Y - at.Y) <= reach;
}
