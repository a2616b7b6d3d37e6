#include "chart/render/AirportRenderer.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/render/AirportMapStyles.h"
#include "chart/render/SymbolRules.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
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

AirportRenderer::AirportRenderer(const ChartLook& look)
    : look(&look), drawerCanvas(&look), canvas(&drawerCanvas), driverSketchCanvas(&look),
      sketchCanvas(&driverSketchCanvas) {
    hardSurface = look.texture("media/hardSurface.png");
    softSurface = look.texture("media/softSurface.png");
    hardSurfaceTowered = look.texture("media/hardSurfaceTowered.png");
    softSurfaceTowered = look.texture("media/softSurfaceTowered.png");
    privateLabel = look.texture("media/privateLabel.png");
    heliportLabel = look.texture("media/heliportLabel.png");
    gliderLabel = look.texture("media/gliderLabel.png");
    closedLabel = look.texture("media/closedLabel.png");
    selected = look.texture("media/selected.png");
    georef = look.texture("media/georef.png");
    patternArrow = look.texture("media/patternArrow.png");
    line = look.texture("media/line.png");
    for (int i = 0; i < int(runwayNumbers.size()); ++i)
        runwayNumbers[size_t(i)] =
            look.texture(std::string("media/runway") + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
    if (look.driver) {
        irr::core::dimension2d<irr::u32> screen = look.screenSize();
        screenWidth = int(screen.Width);
        screenHeight = int(screen.Height);
        screenMeasure = std::sqrt(double(screenWidth) * double(screenHeight));
    }
    centerLine.reallocate(2);
    styles[STYLE_DARK] = std::make_unique<AirportDarkStyle>(look, canvas);
    styles[STYLE_LIGHT] = std::make_unique<AirportLightICAOStyle>(look, canvas);
    styles[STYLE_LIGHT_2] = std::make_unique<AirportLightICAOStyle>(look, canvas);
    finalLine = look.texture("media/finalLine.png");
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
    return look->isProcedureTarget(id);
}

int AirportRenderer::iconSize(const MapPass& pass) {
    double factor = pass.currentDegAreaOverScreenArea > kSmallIconZoom ? 0.55 : 1.1;
    return int(pass.getElementSize() * factor);
}

// --- Which airports show ------------------------------------------------------------

bool AirportRenderer::isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) {
    unsigned bits = static_cast<unsigned char>(staticData[1]);
    const MapOptions& options = pass.getOptions();
    if (pass.currentDegAreaOverScreenArea > kTowerOnlyZoom && !(bits & TOWERED)) return false;
    bool target = isTarget(id);
    if ((bits & HELIPORT) && (bits & NO_RUNWAYS) && !options.heliports) return target;
    if (target) return true;
    if ((bits & PRIVATE) && !options.privateAirports) return false;
    if ((bits & GLIDER) && !(bits & TOWERED) && !options.glider) return false;
    if (bits & CLOSED) return options.closed;
    return true;
}

bool AirportRenderer::isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) {
    if (isTarget(id)) return true;
    unsigned bits = static_cast<unsigned char>(staticData[1]);
    return !hiddenIn3D(map, bits & CLOSED, (bits & HELIPORT) && (bits & NO_RUNWAYS), bits & PRIVATE, bits & GLIDER,
                       bits & TOWERED);
}

bool AirportRenderer::shallDrawAirport(bool isTarget, const MapPass& pass, AirportElement* airport, int) const {
    const MapOptions& options = pass.getOptions();
    if (pass.currentDegAreaOverScreenArea > kTowerOnlyZoom && !airport->towered) return false;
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

std::string AirportRenderer::createAirportLabel(const AirportElement* airport, const MapPass& pass) {
    std::string text = airport->name.size() >= 16 ? cutLabelName(airport->name) + ".." : airport->name;
    // Zoomed out the ident alone; an airfield without one is known by its name.
    if (pass.currentDegAreaOverScreenArea >= kWholeNameZoom) return airport->ident.empty() ? text : airport->ident;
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

void AirportRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    auto* airport = static_cast<AirportElement*>(element);
    bool target = isTarget(id);
    if (!shallDrawAirport(target, pass, airport, id)) return;
    bool withLabels = !pass.handleOneTimeRenderLock(id, highlighted);
    int icon = iconSize(pass);
    ChartPosition position = airport->getPosition();
    queueWeatherSymbol(pass, id, position, icon, withLabels);
    irr::core::vector2d<int> p = pass.calcScreenCoordinates(position.longitude, position.latitude);
    bool hard = hasSurface(airport, [](int32_t s) { return s == Runway::SOLID || s == Runway::CRACKED; });
    bool water = hasSurface(airport, [](int32_t s) { return s == Runway::WATER; });
    IStyle* style = styles[size_t(look->currentStyle())].get();
    bool raster = pass.getOptions().hasBackground();
    if (!highlighted && target && pass.getVerticalResolution() > 1e-8 &&
        pass.currentDegAreaOverScreenArea < kCenterLineZoom)
        drawCenterLines(airport, pass, style, raster, withLabels);
    if (usesRunwayLayout(airport, pass, p)) {
        drawRunwayLayout(airport, pass, style, raster, highlighted, withLabels, p, icon, hard);
        return;
    }
    style->render2DIcon(pass, airport, highlighted, water, hard, airport->towered, {icon, icon}, withLabels, p);
}

void AirportRenderer::queueWeatherSymbol(const MapPass& pass, int id, const ChartPosition& position, int icon,
                                         bool withLabels) {
    WeatherRenderer* weather = look->weatherSymbols();
    if (!withLabels || !weather || !weather->hasRenderableWeather(id)) return;
    pass.addRGDCallback(weather, id, position, 270.0, icon, icon,
                        irr::core::dimension2d<unsigned>(unsigned(icon), unsigned(icon)));
}

bool AirportRenderer::usesRunwayLayout(AirportElement* airport, const MapPass& pass, irr::core::vector2d<int> p) const {
    const AirportSketch* sketch = airport->getSketch();
    if (!sketch || pass.currentDegAreaOverScreenArea >= kLayoutZoom) return false;
    ChartPosition east = sketch->getEastPoint();
    irr::core::vector2d<int> e = pass.calcScreenCoordinates(east.longitude, east.latitude);
    double dx = e.X - p.X, dy = e.Y - p.Y;
    return std::sqrt(dx * dx + dy * dy) > 1.5 * iconSize(pass);
}

void AirportRenderer::drawCenterLines(AirportElement* airport, const MapPass& pass, IStyle* style, bool raster,
                                      bool withLabels) {
    irr::video::SColor green(kCenterLineColor);
    canvas->setColor(green);
    float width = float(0.005 * screenMeasure), uScale = float(40.0 / screenMeasure);
    bool nauticalMiles = look->units && look->units->defaultUnits[units::DISTANCE] == kNauticalMile;
    float extension = float((nauticalMiles ? 18520.0 : 10000.0) / pass.getVerticalResolution());
    for (size_t i = 0; i < airport->runways.size(); ++i) {
        const Runway& runway = airport->runways[i];
        ChartPosition t0, t1;
        selectAndCorrectThresholdPositions(airport, &runway, t0, t1);
        irr::core::vector2d<float> ends[2] = {pass.calcScreenCoordinatesf32(t0.longitude, t0.latitude),
                                              pass.calcScreenCoordinatesf32(t1.longitude, t1.latitude)};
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
            outer[end] = pass.calcChartPositionFromScreenCoordinates(outerPoint);
        }
        if (!withLabels) continue;
        for (int end = 0; end < 2; ++end)
            pass.addRGDText(convertUtf8ToWString(endLabel(runway, end == 0)), outer[end],
                            endLabelDirection(runway, end == 0, int(i)), style->getRunwayLabelColor(raster), 0, 0,
                            style->getRunwayLabelBgColor(raster), true, 1.0f, true, false, 1.0f);
    }
    canvas->setColor(irr::video::SColor(kWhite));
}

void AirportRenderer::drawRunwayLayout(AirportElement* airport, const MapPass& pass, IStyle* style, bool raster,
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
        drawIdentBox(airport, pass, p, raster);
        return;
    }
    auto thresholds = [&](const Runway& runway, irr::core::vector2d<int>& a, irr::core::vector2d<int>& b) {
        ChartPosition t0, t1;
        selectAndCorrectThresholdPositions(airport, &runway, t0, t1);
        a = pass.calcScreenCoordinates(t0.longitude, t0.latitude);
        b = pass.calcScreenCoordinates(t1.longitude, t1.latitude);
        return std::make_pair(t0, t1);
    };
    irr::core::vector2d<int> a, b;
    int elementSize = pass.getElementSize();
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
            pass.addRGDText(convertUtf8ToWString(endLabel(runway, end == 0)), end == 0 ? ends.first : ends.second,
                            endLabelDirection(runway, end == 0, int(i)), style->getRunwayLabelColor(raster), 0, 0,
                            style->getRunwayLabelBgColor(raster), false, 1.0f, true, false, 1.0f);
    }
    canvas->setColor(irr::video::SColor(kWhite));
}

void AirportRenderer::drawIdentBox(AirportElement* airport, const MapPass& pass, irr::core::vector2d<int> p,
                                   bool raster) const {
    if (airport->ident.empty()) return;
    irr::video::SColor back(raster ? 0xff404040 : (airport->towered ? 0xff0f4888 : 0xff882858));
    pass.drawText(airport->ident, p.X, p.Y, irr::video::SColor(kWhite), {0.5f, 0.5f}, &back);
}

void AirportRenderer::render2DText(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    if (highlighted) return;
    auto* airport = static_cast<AirportElement*>(element);
    if (!shallDrawAirport(isTarget(id), pass, airport, id)) return;
    ChartPosition position = airport->getPosition();
    irr::core::vector2d<int> p = pass.calcScreenCoordinates(position.longitude, position.latitude);
    if (usesRunwayLayout(airport, pass, p))
        drawIdentBox(airport, pass, p, pass.getOptions().hasBackground());
}

bool AirportRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) {
    auto* airport = static_cast<AirportElement*>(element);
    if (!shallDrawAirport(isTarget(id), pass, airport, id)) return false;
    if (point.X <= 0 || point.Y <= 0 || point.X >= pass.getPanelWidth() || point.Y >= pass.getPanelHeight())
        return false;
    ChartPosition position = airport->getPosition();
    irr::core::vector2d<int> at = pass.calcScreenCoordinates(position.longitude, position.latitude);
    double reach = (pass.currentDegAreaOverScreenArea > kSmallIconZoom ? 0.65 : 1.3) * pass.getElementSize() * 0.5;
    return std::abs(point.X - at.X) <= reach && std::abs(point.Y - at.Y) <= reach;
}
