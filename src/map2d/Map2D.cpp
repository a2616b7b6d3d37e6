#include "map2d/Map2D.h"

#include "chart/elements/IChartElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/ExtendedChart.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FinishDrawing.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FrameTarget.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/font.h"
#include "gui/widgets/ChooseFromListDialog.h"
#include "map2d/FinishingClock.h"
#include "gui/draw/Contrast.h"
#include "map2d/LongTapMenu.h"
#include "map2d/Map2DContract.h"
#include "map2d/Map2DHost.h"
#include "map2d/Map2DOptionsForm.h"
#include "map2d/MapTiles.h"
#include "chart/view/SharedViewState.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureFactory.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/SharedRenderTargets.h"
#include "panels/Skin.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/utf8.h"
#include "util/units.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cwchar>

using namespace irr;

namespace {
// What the map draws in place of its live colours for values that are not live.
const video::SColor kStaleGrey(0xff8c8c8c);
// Movement (pixels) up to which a press still counts as a tap.
constexpr int kTapDistance = 8;

constexpr int BUTTON_COUNT = Map2D::BUTTON_COUNT;
// In the order of Map2D::Button.
const wchar_t* const kButtonTexts[BUTTON_COUNT] = {L"+", L"-", L"Centre", L"Lock", L"Options", L"?"};

ISensorData* latest(PanelEnvironment& environment, ISensorData::Type type) {
    if (!environment.sensorManager()) return nullptr;
    ISensor* sensor = environment.sensorManager()->getDefaultSensor(type);
    return sensor ? sensor->getData(type) : nullptr;
}

void setViewportToScreen(video::IVideoDriver* driver) {
    driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
}

bool tileLabelLayoutKept = true;
// Rows far beyond any panel: the labels' bounds in height.
constexpr int kUnboundedRows = 1 << 20;
// Air beside a button's word, both sides together.
constexpr int kButtonWordPad = 8;
} // namespace

void Map2D::setTileLabelLayoutKept(bool on) { tileLabelLayoutKept = on; }

// The map's buttons: shown on a tap, hidden after a few idle seconds.
struct Map2DButtons {
    gui::IGUIButton* buttons[BUTTON_COUNT] = {};
    bool shown = false;
    std::uint32_t lastUse = 0;
};

const std::vector<std::pair<const char*, const char*>>& Map2D::defaultSettings() {
    static const std::vector<std::pair<const char*, const char*>> keys = {
        {"SensorCount", "2"},        {"Sensor0", "-1"},
        {"Sensor1", "-1"},           {"airspaces", "1"},
        {"airspacesBelow", "9999"},  {"airways", "0"},
        {"bgType", "auto"},          {"bgtype", "auto"},
        {"chartElements", "1"},      {"cities", "1"},
        {"closed", "0"},             {"coastlines", "0"},
        {"countryborders", "1"},     {"descriptions", "1"},
        {"drawNose", "1"},           {"glider", "0"},
        {"heliports", "0"},          {"highIFR", "0"},
        {"highways", "1"},           {"irrelevant", "0"},
        {"lowIFR", "1"},             {"lowObstacles", "0"},
        {"mapElementSize", "0.05"},  {"marks", "0"},
        {"maxElementDrawArea", "10000"}, {"noseLength", "10"},
        {"peaks", "1"},              {"planeSize", "0.1"},
        {"pois", "1"},               {"privateAirports", "0"},
        {"privateHeliports", "0"},   {"railways", "1"},
        {"renderTrueAirspeed", "0"}, {"renderTrueMagHeading", "0"},
        {"standAlone", "0"},         {"succeedingProcedures", "1"},
        {"taxiways", "1"},           {"terrain", "1"},
        {"terrainEnable", "1"},      {"textSize", "1"},
        {"trafficFilterAlt", "0"},   {"transparency", "0"},
        {"transpval", "128"},        {"useRTT", "1"},
        {"water", "1"},
    };
    return keys;
}

Map2D::Map2D(Map2DHost* host, PanelEnvironment& environment, IChartElementSource& chart,
             const IniFile::Section& settings)
    : IPanel(environment), host(host), settings(settings), buttons(std::make_unique<Map2DButtons>()),
      chart(&chart) {
    options.read(settings);
    configured = options;
    clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    milliClock = [] { return static_cast<std::uint32_t>(getMilliSecs()); };
    contract = std::make_unique<Map2DContract>(environment.getChartElementRenderer());
    contract->setClock(clock);
    if (environment.getIrrlichtDevice()) {
        video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
        core::dimension2d<u32> screen = driver->getScreenSize();
        view.setScreenSize(int(screen.Width), int(screen.Height));
        view.setPanelSize(int(screen.Width), int(screen.Height));
        labelTexture = loadTextureFile(driver, environment.getPath("media/labelBg.png").c_str());
        gui::IGUIEnvironment* env = environment.getIrrlichtDevice()->getGUIEnvironment();
        for (int i = 0; i < BUTTON_COUNT; ++i) {
            buttons->buttons[i] = env->addButton(core::rect<s32>(0, 0, 1, 1), nullptr, -1, kButtonTexts[i]);
            buttons->buttons[i]->setVisible(false);
        }
        // Pressed while the lock holds: +, - and dragging then do nothing.
        buttons->buttons[LOCK]->setIsPushButton(true);
        longTapMenu = std::make_unique<LongTapMenu>(environment.getIrrlichtDevice());
        terrainImage = std::make_unique<MapTerrainImage>(static_cast<const IPanel*>(this), driver);
        if (host && host->materialManager()) {
            // The ramp's colours are read between texels, never from a mipmap.
            const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
            driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
            video::ITexture* ramp = loadTextureFile(driver, environment.getPath(MapTerrainRelief::kRampFile).c_str());
            driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
            relief = std::make_unique<MapTerrainRelief>(host->materialManager(), driver, ramp);
        }
    }
    view.setLatitudeSpan(1.0);
    updateView();
}

Map2D::~Map2D() {
    // Withdrawn before the images go: the terrain thread may be writing one.
    if (terrainImage) terrainImage->release(environment.terrainManager());
    releaseTiles();
    longTapMenu.reset();
    if (laidOutFont) laidOutFont->drop();
    for (gui::IGUIButton* b : buttons->buttons)
        if (b) b->remove();
}

gui::IGUIButton* Map2D::getButton(Button which) const { return buttons->buttons[which]; }

void Map2D::setClock(std::function<double()> c) {
    clock = std::move(c);
    contract->setClock(clock);
}

std::uint32_t Map2D::now() const { return milliClock(); }

gui::IGUIFont* Map2D::labelFont() const {
    if (!environment.getIrrlichtDevice()) return nullptr;
    if (FlexibleFont* font = environment.panelFont()) return font;
    return environment.getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont();
}

void Map2D::OnTerrainImageResult(ChartPosition& upperLeft, ChartPosition& lowerRight, video::IImage* image,
                                 bool wholeImageUndefined, float lowest, float average, float highest) {
    if (terrainImage) terrainImage->onResult(upperLeft, lowerRight, image, wholeImageUndefined, lowest, average, highest);
    notifiedSinceDrawn = true;
}

bool Map2D::changesOnScreen() {
    if (!drawnOnce || notifiedSinceDrawn) return true;
    // A redraw of the chart tiles spreads over frames (where the map draws
    // into tiles); background tiles arrive from their loader. An awaited
    // terrain image needs no frame before its answer, which comes as a notice.
    if (drawnIntoTiles && (redrawRequested || tilesRedrawing)) return true;
    if (backgroundTilesPending) return true;
    // The buttons hide themselves when idle; a press turns into a long tap by time.
    if (buttons->shown || pressed) return true;
    // A stale own ship's marking counts its age up.
    if ((ownPositionValid && !ownShipLive) || ownShipSources.wouldChange(environment.sensorManager())) return true;
    ISensor* traffic =
        environment.sensorManager() ? environment.sensorManager()->getDefaultSensor(ISensorData::TRAFFIC) : nullptr;
    return (traffic && traffic->getWarning(ISensorData::TRAFFIC) < ISensor::WRONG) != trafficLive;
}

// --- View --------------------------------------------------------------------

void Map2D::updateView() {
    currentDegAreaOverScreenArea = view.zoomMeasure();
    elementSize = std::max(1, view.elementSize(options.mapElementSize));
}

void Map2D::setCentre(const ChartPosition& centre) {
    view.setCentre(centre);
    updateView();
}

void Map2D::setLatitudeSpan(double span) {
    double before = view.getLatitudeSpan();
    view.setLatitudeSpan(span);
    if (view.getLatitudeSpan() != before) requestRedraw();
    updateView();
}

const MapFrame& Map2D::getFrame(bool intoRTT) const { return intoRTT ? tileFrame : view.getFrame(); }

video::SColor Map2D::getPageColour() const {
    return environment.skin() ? environment.skin()->getBackgroundColor() : video::SColor(255, 0, 0, 0);
}

IArea::BgType Map2D::getBgType() const {
    const std::string& t = options.bgType;
    if (t == "none") return IArea::BG_NONE;
    if (t == "ifr") return IArea::BG_IFR;
    if (t == "ifrh") return IArea::BG_IFRH;
    if (t == "auto") return IArea::BG_AUTO;
    return IArea::BG_VFR;
}

core::vector2d<float> Map2D::calcScreenCoordinatesf32(double longitude, double latitude, bool intoRTT) const {
    return Map2DView::project(getFrame(intoRTT), longitude, latitude);
}

core::vector2d<int> Map2D::calcScreenCoordinates(double longitude, double latitude, bool intoRTT) const {
    return Map2DView::projectRounded(getFrame(intoRTT), longitude, latitude);
}

ChartPosition Map2D::calcChartPositionFromScreenCoordinates(core::vector2d<float> pixel, bool intoRTT) const {
    return Map2DView::unproject(getFrame(intoRTT), pixel);
}

bool Map2D::isInside(ChartPosition position, double marginLon, double marginLat, bool intoRTT) const {
    return Map2DView::isInside(intoRTT ? tileBounds(tileFrame) : view.getFrame(), position, marginLon, marginLat);
}

MapFrame Map2D::tileBounds(const MapFrame& tile) const {
    MapFrame bounds = tile;
    if (tile.width <= 0 || tile.height <= 0) return bounds;
    double lon = getTileMargin() * (tile.east - tile.west) / tile.width;
    double lat = getTileMargin() * (tile.north - tile.south) / tile.height;
    bounds.west -= lon;
    bounds.east += lon;
    bounds.north += lat;
    bounds.south -= lat;
    return bounds;
}

// --- Services of the renderers ---------------------------------------------------

bool Map2D::readAltitude(double& metres) const {
    auto* altitude = static_cast<Altitude_Data*>(latest(environment, ISensorData::ALTITUDE));
    if (!altitude || altitude->timeStamp == 0) return false;
    metres = altitude->value;
    return true;
}

double Map2D::getAltitude() {
    double metres = 0.0;
    return readAltitude(metres) ? metres : 0.0;
}

MapPass Map2D::mapPass(const MapFrame& frame, bool intoRTT) {
    MapPass pass = MapPass::overPanel(view, options);
    pass.frame = frame;
    pass.bounds = intoRTT ? tileBounds(frame) : frame;
    pass.intoRTT = intoRTT;
    // The map's own values, which tests may set by hand.
    pass.currentDegAreaOverScreenArea = currentDegAreaOverScreenArea;
    pass.elementSize = elementSize;
    pass.labels = &labelSink;
    pass.painter = &painter;
    pass.oneTimeRendered = &oneTimeRendered;
    pass.ownPositionValid = ownPositionValid;
    pass.ownPosition = ownPosition;
    pass.altitude = getAltitude();
    return pass;
}

void Map2D::PassPainter::drawSymbol(const MapPass& pass, video::ITexture* texture, const ChartPosition& position,
                                    const core::dimension2d<int>* size, float scale) {
    map.drawSingleMapElement(0, texture, position, pass.intoRTT, size, scale, false);
}

void Map2D::PassPainter::drawLine(const MapPass& pass, core::line2d<float> line, video::ITexture* texture,
                                  video::SColor color, float pivot, int width, bool arrow) {
    map.drawLine(line, texture, color, pivot, pass.intoRTT, width, arrow);
}

void Map2D::PassPainter::drawText(const MapPass& pass, const std::string& text, int x, int y, video::SColor color,
                                  core::vector2d<float> pivot, video::SColor* background) {
    map.drawText(text, x, y, color, pass.intoRTT, pivot, background);
}

void Map2D::drawSingleMapElement(int, video::ITexture* texture, ChartPosition position, bool intoRTT,
                                 const core::dimension2d<int>* size, float scale, bool) {
    if (!environment.getDrawer()) return;
    core::vector2d<float> at = calcScreenCoordinatesf32(position.longitude, position.latitude, intoRTT);
    float w = 1, h = 1;
    if (size) {
        w = float(size->Width), h = float(size->Height);
    } else if (texture) {
        w = float(texture->getOriginalSize().Width), h = float(texture->getOriginalSize().Height);
    }
    if (w <= 0 || h <= 0) w = h = 1;
    float longer = float(std::lround(elementSize * scale));
    float k = longer / std::max(w, h);
    environment.getDrawer()->draw(texture, at, core::dimension2d<f32>(w * k, h * k), 0.0f, core::vector2d<f32>(0.5f, 0.5f));
}

void Map2D::drawLine(core::line2d<float> line, video::ITexture* texture, video::SColor color, float pivot,
                     bool, int width, bool arrow) {
    if (!environment.getDrawer()) return;
    Drawer2D* drawer = environment.getDrawer();
    if (texture) {
        float band = width >= 1 ? float(width) : float(std::max<u32>(1, texture->getOriginalSize().Height));
        drawer->setColor(color);
        drawer->drawLine(texture, line.start, line.end, band, pivot);
        drawer->setColor(video::SColor(0xffffffff));
    } else {
        Drawer2D::PointList points;
        points.push_back(line.start);
        points.push_back(line.end);
        drawer->drawPolygon(points, color, float(std::max(1, width)), 1.0f, nullptr, false, 0.5f, true);
    }
    if (arrow) {
        core::vector2d<float> d = line.end - line.start;
        float length = d.getLength();
        if (length <= 0) return;
        d /= length;
        core::vector2d<float> n(-d.Y, d.X), mid = (line.start + line.end) * 0.5f;
        float w = float(std::max(1, width)), half = 6 * w;
        Drawer2D::PointList tri;
        tri.push_back(mid + d * half);
        tri.push_back(mid - d * half + n * (5 * w));
        tri.push_back(mid - d * half - n * (5 * w));
        drawer->drawFilledPolygon(tri, color, {0, 0}, {1, 1}, nullptr, 1.0f);
    }
}

void Map2D::drawText(std::string text, int x, int y, video::SColor color, bool intoRTT, core::vector2d<float> pivot,
                     video::SColor* background) {
    if (!environment.getIrrlichtDevice()) return;
    gui::IGUIFont* font = environment.getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont();
    if (!font) return;
    std::wstring wide = convertUtf8ToWString(text);
    core::dimension2d<u32> size = font->getDimension(wide.c_str());
    int left = x - int(std::lround(pivot.X * size.Width)), top = y - int(std::lround(pivot.Y * size.Height));
    // Engine 2D calls place by the whole target, not the viewport. Into a tile
    // the whole target is the tile: the screen's size would cut off what lies
    // beyond it when the screen is smaller than a tile.
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    core::rect<s32> viewport = driver->getViewPort();
    left += viewport.UpperLeftCorner.X;
    top += viewport.UpperLeftCorner.Y;
    if (intoRTT)
        driver->setViewPort(core::rect<s32>(0, 0, kRTTSize, kRTTSize));
    else
        setViewportToScreen(driver);
    core::rect<s32> box(left, top, left + int(size.Width), top + int(size.Height));
    if (background) {
        int grow = int(0.175 * std::min(size.Width, size.Height));
        core::rect<s32> back(box.UpperLeftCorner.X - grow, box.UpperLeftCorner.Y - grow,
                             box.LowerRightCorner.X + grow, box.LowerRightCorner.Y + grow);
        // The skin's button pane in that colour; a flat box while there is no skin.
        if (environment.skin())
            environment.skin()->drawStandardButton(back, &viewport, false, background);
        else
            driver->draw2DRectangle(*background, back, &viewport);
    }
    font->draw(wide.c_str(), box, color, false, false, &viewport);
    driver->setViewPort(viewport);
}

core::dimension2d<u32> Map2D::measureLabel(const std::wstring& text) {
    // The panel font's sizes come from the cache, since the same labels return every frame.
    gui::IGUIFont* font = labelFont();
    FlexibleFont* panelFont = font ? environment.panelFont() : nullptr;
    return panelFont ? labelSizes.getDimension(panelFont, text)
           : font    ? font->getDimension(text.c_str())
                     : core::dimension2d<u32>(text.size() * 8, 14);
}

void Map2D::calcFinalRGDContentRect(RGDContent const& content, core::vector2d<double>& anchor, core::rect<int>& rect) {
    core::vector2d<float> at = calcScreenCoordinatesf32(content.anchor.longitude, content.anchor.latitude, false);
    anchor = core::vector2d<double>(at.X, at.Y);
    rect = content.rect;
}

// --- Frame ----------------------------------------------------------------------

void Map2D::readOwnShip() {
    ownPositionValid = false;
    groundSpeed = -1.0;
    ownShipLive = true;
    if (!environment.sensorManager()) return;
    ownShipLive = ownShipSources.check(environment.sensorManager());
    // A record with time stamp 0 holds no measured value.
    auto* p = static_cast<Position_Data*>(latest(environment, ISensorData::POSITION));
    if (p && p->timeStamp != 0) {
        ownPosition.longitude = p->longitude;
        ownPosition.latitude = p->latitude;
        ownPositionValid = std::isfinite(p->longitude) && std::isfinite(p->latitude);
    }
    auto* gps = static_cast<GPS_Data*>(latest(environment, ISensorData::GPS));
    auto* h = static_cast<Heading_Data*>(latest(environment, ISensorData::HEADING));
    if (h && h->timeStamp != 0)
        ownTrack = h->value;
    else if (gps && gps->groundTrackAvailable)
        ownTrack = gps->groundTrack;
    auto* speed = static_cast<GroundSpeed_Data*>(latest(environment, ISensorData::GROUND_SPEED));
    if (speed && speed->timeStamp != 0)
        groundSpeed = speed->value * kMetresPerSecondPerKnot;
    else if (gps && gps->speedAvailable)
        groundSpeed = gps->groundSpeed * kMetresPerSecondPerKnot;
}

void Map2D::followOwnShip() {
    if (orientationMode == 1 && ownPositionValid) setCentre(ownPosition);
}

void Map2D::publish() {
    SharedViewState* view = environment.viewState();
    if (!view) return;
    double noseMetres = 0.0;
    if (options.drawNose && ownPositionValid && groundSpeed > 0) noseMetres = options.noseLength * 60.0 * groundSpeed;
    SharedViewState& shared = *view;
    shared.noseLength = noseMetres;
    shared.map2DIFR = options.chartElements && (options.lowIFR || options.highIFR);
    if (!ownPositionValid) {
        shared.viewRangeStart = shared.viewRangeEnd = 0;
        return;
    }
    // From the own ship along the track to the panel's edge.
    core::vector2d<float> at = calcScreenCoordinatesf32(ownPosition.longitude, ownPosition.latitude, false);
    double dx = std::sin(ownTrack * kRadiansPerDegree), dy = -std::cos(ownTrack * kRadiansPerDegree);
    double t = 1e30;
    if (dx > 1e-9) t = std::min(t, (getPanelWidth() - at.X) / dx);
    if (dx < -1e-9) t = std::min(t, -at.X / dx);
    if (dy > 1e-9) t = std::min(t, (getPanelHeight() - at.Y) / dy);
    if (dy < -1e-9) t = std::min(t, -at.Y / dy);
    t = std::max(0.0, t);
    ChartPosition edge =
        calcChartPositionFromScreenCoordinates(core::vector2d<float>(float(at.X + dx * t), float(at.Y + dy * t)), false);
    shared.viewRangeStart = 0;
    shared.viewRangeEnd = calcDistance2(ownPosition, edge);
}

void Map2D::render(core::rect<s32> target) {
    if (target.getWidth() <= 0 || target.getHeight() <= 0) return;
    drawnOnce = true;
    notifiedSinceDrawn = false;
    if (target != panelRect) {
        panelRect = target;
        view.setPanelSize(target.getWidth(), target.getHeight());
        requestRedraw();
    }
    readOwnShip();
    followOwnShip();
    updateView();
    publish();
    if (terrainImage) {
        const MapFrame& f = view.getFrame();
        terrainImage->update(environment.terrainManager(), {f.west, f.north, f.east, f.south, f.width, f.height},
                             options.terrainEnable, now());
    }
    // Idle buttons go, an open long-tap menu stays: the pilot is choosing from it.
    if (buttons->shown && now() - buttons->lastUse > kButtonsIdleMs) hideButtons();
    if (!environment.getIrrlichtDevice()) return;

    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    core::rect<s32> saved = driver->getViewPort();
    labels.clear();
    bool intoTiles = prepareTiles();
    drawnIntoTiles = intoTiles;
    if (intoTiles) continueTileRedraw();
    driver->setViewPort(target);
    drawBackground(target);
    drawTerrain(target);
    if (intoTiles)
        drawTiles(target);
    else
        drawDirect(target);
    drawProcedures(target);
    drawTraffic(target);
    drawSelection(target);
    // Above the selection: over a selected airport the aircraft stays in sight.
    drawOwnShip(target);
    // Labels of this frame, placed over everything drawn so far: those of the
    // tiles first, then the frame's own around them.
    labelBoxes.clear();
    if (intoTiles) placeTileLabels(labelBoxes);
    // The frame's own labels are placed anew in every frame, so they keep
    // within the panel's left and right edges; the tiles' kept layout moves
    // with the pan as a whole. Above and below, where the field row and the
    // menu meet the map, labels are placed as before.
    labels.setBounds(core::rect<int>(0, -kUnboundedRows, panelRect.getWidth(), kUnboundedRows));
    labels.place([this](const RGDContent& c) {
        return calcScreenCoordinatesf32(c.anchor.longitude, c.anchor.latitude, false);
    }, labelBoxes);
    if (intoTiles) drawTileLabels(target);
    for (const RGDContent& c : labels.getItems()) drawPlacedLabel(c, target);
    finishCallouts(intoTiles);
    // The dragged target's name over the map's labels, which would hide it.
    drawPlanDragLabel();
    drawOwnShipMarking(target);
    driver->setViewPort(saved);
    drawSelectionList(target);
    // Place the buttons in the column that later panels leave free.
    if (buttons->shown) {
        // The lock may also change from another map.
        buttons->buttons[LOCK]->setPressed(environment.isAccidentalChangeLocked());
        int top = target.UpperLeftCorner.Y, bottom = target.LowerRightCorner.Y;
        environment.getYOverlapFreeBoundaries(top, bottom, this, target.LowerRightCorner.X - 1);
        int side = std::max(24, std::min(target.getWidth() / 6, (bottom - top) / BUTTON_COUNT));
        // A shortened map (a vertical profile below it) makes the squares too
        // narrow for "Centre" and "Options": the column widens to its widest word.
        const int width = std::min(std::max(side, widestButtonWord() + kButtonWordPad), target.getWidth() / 2);
        for (int i = 0; i < BUTTON_COUNT; ++i) {
            int y = top + i * side;
            buttons->buttons[i]->setRelativePosition(
                core::rect<s32>(target.LowerRightCorner.X - width, y, target.LowerRightCorner.X, y + side));
        }
    }
}

int Map2D::widestButtonWord() const {
    gui::IGUISkin* skin = environment.getIrrlichtDevice()->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont(gui::EGDF_BUTTON) : nullptr;
    int widest = 0;
    if (font)
        for (const wchar_t* text : kButtonTexts) widest = std::max(widest, int(font->getDimension(text).Width));
    return widest;
}

std::vector<const Map2D::RGDContent*> Map2D::getAllLabels() const {
    std::vector<const RGDContent*> all;
    if (isDrawingIntoTiles())
        for (const RGDContent& c : tileLabels) all.push_back(&c);
    for (const RGDContent& c : labels.getItems()) all.push_back(&c);
    return all;
}

namespace {
// A pan this far brings the labels the edges kept out into a new layout.
constexpr int kTileLabelRelayoutPixels = 16;

bool wholeInside(const core::rect<int>& box, const core::rect<int>& bounds) {
    return box.UpperLeftCorner.X >= bounds.UpperLeftCorner.X && box.UpperLeftCorner.Y >= bounds.UpperLeftCorner.Y &&
           box.LowerRightCorner.X <= bounds.LowerRightCorner.X && box.LowerRightCorner.Y <= bounds.LowerRightCorner.Y;
}
}  // namespace

void Map2D::placeTileLabels(std::vector<core::rect<int>>& boxes) {
    FlexibleFont* font = environment.panelFont();
    const core::vector2d<float> centre = calcScreenCoordinatesf32(laidOutCentre.longitude, laidOutCentre.latitude, false);
    // The tiles reach half a tile past the panel, and so do their labels: each
    // one stands wholly inside the panel or is left out, never cut by an edge.
    const core::rect<int> panel(0, 0, panelRect.getWidth(), panelRect.getHeight());
    // Laid out a little inside the edges, so that a pan goes some way before
    // a label meets an edge and asks for the next layout.
    const int inset = std::min({kTileLabelRelayoutPixels / 2, panel.getWidth() / 8, panel.getHeight() / 8});
    const core::rect<int> room(inset, inset, panel.getWidth() - inset, panel.getHeight() - inset);
    bool fresh = !tileLabelLayoutKept || laidOutVersion != tileLabelsVersion || laidOutFont != font;
    if (!fresh) {
        // A pan moves the layout as a whole, until a label would meet an edge.
        const core::vector2d<float> moved = centre - laidOutCentrePixel;
        tileLabelOffset = core::vector2d<int>(int(std::lround(moved.X)), int(std::lround(moved.Y)));
        fresh = tileLabelsLeftAtEdges > 0 &&
                std::abs(tileLabelOffset.X) + std::abs(tileLabelOffset.Y) >= kTileLabelRelayoutPixels;
        for (size_t i = 0; i < tileLabels.size() && !fresh; ++i)
            fresh = tileLabels[i].placed && !wholeInside(laidOutRects[i] + tileLabelOffset, panel);
    }
    if (fresh) {
        // Afresh: the set or the font changed, or the pan took a label to an
        // edge. Otherwise a pan or a move of the followed aircraft changes
        // nothing of the layout but where it lies.
        if (font) font->grab();
        if (laidOutFont) laidOutFont->drop();
        laidOutFont = font;
        laidOutVersion = tileLabelsVersion;
        laidOutCentre = view.getCentre();
        laidOutCentrePixel = calcScreenCoordinatesf32(laidOutCentre.longitude, laidOutCentre.latitude, false);
        tileLabelOffset = core::vector2d<int>(0, 0);
        tileLabelsLeftAtEdges = 0;
        laidOutRects.resize(tileLabels.size());
        tileBatch.clear();
        for (size_t i = 0; i < tileLabels.size(); ++i) {
            RGDContent& c = tileLabels[i];
            const core::vector2d<float> anchor = calcScreenCoordinatesf32(c.anchor.longitude, c.anchor.latitude, false);
            const int w = int(c.size.Width), h = int(c.size.Height);
            // A symbol on the panel keeps its label beside it, moved inside
            // where an edge is near; one off the panel shows its label only
            // where that stands inside as it is.
            if (panel.isPointInside(core::vector2d<int>(int(std::floor(anchor.X)), int(std::floor(anchor.Y)))))
                c.placed = placeLabelBox(anchor, c.direction, c.symbolWidth, c.symbolHeight, w, h, boxes, c.rect, room);
            else
                c.placed = placeLabelBox(anchor, c.direction, c.symbolWidth, c.symbolHeight, w, h, boxes, c.rect) &&
                           wholeInside(c.rect, room);
            if (!c.placed) {
                core::rect<int> unbounded;
                if (placeLabelBox(anchor, c.direction, c.symbolWidth, c.symbolHeight, w, h, boxes, unbounded) &&
                    unbounded.isRectCollided(panel))
                    ++tileLabelsLeftAtEdges;
                continue;
            }
            boxes.push_back(c.rect);
            laidOutRects[i] = c.rect;
            // Not kept: drawn label by label (drawTileLabels).
            if (c.kind != 0 || !tileLabelLayoutKept) continue;
            fillLabelGlyphs(font, c, frameGlyphs);
            if (c.drawBox && labelTexture) tileBatch.addBox(c.rect, frameGlyphs.box);
            tileBatch.addText(frameGlyphs.buffer, frameGlyphs.size, labelBlock(c, core::rect<s32>(0, 0, 0, 0)),
                              c.centerLines, labelScale(font, c), kLabelOutline * c.borderFactor);
        }
        return;
    }
    for (size_t i = 0; i < tileLabels.size(); ++i) {
        RGDContent& c = tileLabels[i];
        if (!c.placed) continue;
        c.rect = laidOutRects[i] + tileLabelOffset;
        boxes.push_back(c.rect);
    }
}

void Map2D::drawTileLabels(const core::rect<s32>& target) {
    if (!tileLabelLayoutKept) {
        // As when nothing was kept: label by label, each text filled afresh.
        for (const RGDContent& c : tileLabels) drawPlacedLabel(c, target);
        return;
    }
    FlexibleFont* font = environment.panelFont();
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    // Boxes in the panel's viewport, texts placed within the panel on the screen.
    environment.getDrawer()->setColor(video::SColor(0xffffffff));
    tileBatch.draw(*environment.getDrawer(), nullptr, labelTexture, tileLabelOffset, target);
    setViewportToScreen(driver);
    if (font) tileBatch.draw(*environment.getDrawer(), font, nullptr, tileLabelOffset, target);
    driver->setViewPort(target);
    for (const RGDContent& c : tileLabels)
        if (c.placed && c.kind == 1) c.callback->render(c, panelPass(), &panelRect);
}

core::rect<s32> Map2D::labelBlock(const RGDContent& c, const core::rect<s32>& target) const {
    // The text block inside the box's padding: unless its lines are centred they
    // start at the block's left edge.
    core::rect<s32> block = c.rect + target.UpperLeftCorner;
    if (c.drawBox) {
        block.UpperLeftCorner += core::vector2d<s32>(kLabelPadX, kLabelPadY);
        block.LowerRightCorner -= core::vector2d<s32>(kLabelPadX, kLabelPadY);
    }
    return block;
}

core::vector2d<f32> Map2D::labelScale(const FlexibleFont* font, const RGDContent& c) const {
    return font ? font->getDefaultScale() * float(c.textScale * options.textSize) : core::vector2d<f32>(1.0f, 1.0f);
}

void Map2D::fillLabelGlyphs(FlexibleFont* font, const RGDContent& c, LabelGlyphs& glyphs) const {
    // The box's tint as asked, unless the text would not stand out on it.
    glyphs.box = contrastingBox(c.textColor, c.boxColor, kLabelContrast);
    glyphs.buffer.Vertices.set_used(0);
    glyphs.buffer.Indices.set_used(0);
    if (!font) return;
    font->fillMeshBuffer(glyphs.buffer, c.text.c_str(), font->getDefaultTabSize(), c.centerLines, c.textColor,
                         font->getDefaultItalicGradient(), nullptr, font->getDefaultMaterialType(), true, true);
    glyphs.size = font->getDimensionWithTabs(c.text.c_str(), font->getDefaultTabSize(), core::vector2d<f32>(1.0f, 1.0f));
}

void Map2D::finishCallouts(bool intoTiles) {
    // Each callback once, as it had its first callout; few callbacks draw callouts.
    std::vector<IRGDCallback*> seen;
    auto note = [&seen](const RGDContent& c) {
        if (c.placed && c.kind == 1 && c.callback && std::find(seen.begin(), seen.end(), c.callback) == seen.end())
            seen.push_back(c.callback);
    };
    if (intoTiles)
        for (const RGDContent& c : tileLabels) note(c);
    for (const RGDContent& c : labels.getItems()) note(c);
    for (IRGDCallback* callback : seen) callback->finishCallouts();
}

void Map2D::drawPlacedLabel(const RGDContent& c, const core::rect<s32>& target) {
    if (!c.placed) return;
    if (c.kind == 1) {
        c.callback->render(c, panelPass(), &panelRect);
        return;
    }
    FlexibleFont* font = environment.panelFont();
    fillLabelGlyphs(font, c, frameGlyphs);
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    if (c.drawBox && labelTexture) {
        environment.getDrawer()->setColor(frameGlyphs.box);
        environment.getDrawer()->draw(labelTexture, c.rect);
        environment.getDrawer()->setColor(video::SColor(0xffffffff));
    }
    const core::rect<s32> block = labelBlock(c, target);
    setViewportToScreen(driver);
    if (font && frameGlyphs.buffer.getVertexCount() > 0) {
        const core::vector2d<f32> keptScale = font->getDefaultScale();
        const f32 keptBorder = font->getDefaultBorderSize(), keptFatness = font->getDefaultFatness();
        const core::vector2d<f32> scale = labelScale(font, c);
        const LabelOutline outline = labelOutline(*font, scale, kLabelOutline * c.borderFactor);
        font->setDefaultScale(scale);
        font->setDefaultFatness(outline.fatness);
        font->setDefaultBorderSize(outline.borderSize);
        font->drawFontMeshBuffer(frameGlyphs.buffer, frameGlyphs.size, block, c.centerLines, true, &target);
        font->setDefaultFatness(keptFatness);
        font->setDefaultBorderSize(keptBorder);
        font->setDefaultScale(keptScale);
    } else if (gui::IGUIFont* f = labelFont()) {
        f->draw(c.text.c_str(), block, c.textColor, c.centerLines, true, &target);
    }
    driver->setViewPort(target);
}

void Map2D::drawBackground(const core::rect<s32>& target) {
    const MapFrame& f = view.getFrame();
    MapTileView tiles{f.west, f.east, f.north, f.south, target, int(getBgType())};
    backgroundTilesPending = drawMapTiles(host, environment, tiles);
}

bool Map2D::terrainShown() const {
    const MapTerrainImage* image = terrainImage.get();
    return options.terrainEnable && relief && image && image->getTexture() && !image->isWholeImageUndefined() &&
           relief->canDraw(getBgType() != IArea::BG_NONE);
}

void Map2D::drawTerrain(const core::rect<s32>&) {
    terrainDrawn = false;
    if (!terrainShown()) return;
    MapTerrainRelief::Frame frame;
    const ChartPosition nw = terrainImage->getNorthWest(), se = terrainImage->getSouthEast();
    frame.northWest = calcScreenCoordinatesf32(nw.longitude, nw.latitude, false);
    frame.southEast = calcScreenCoordinatesf32(se.longitude, se.latitude, false);
    frame.overRasterChart = getBgType() != IArea::BG_NONE;
    // Without an altitude the tint would paint every slope as terrain above the aircraft.
    frame.altitudeKnown = readAltitude(frame.altitudeMetres) && std::isfinite(frame.altitudeMetres);
    frame.seconds = clock();
    terrainDrawn = relief->draw(*environment.getDrawer(), *terrainImage, frame);
}

video::SColor Map2D::wantedTilesClearColour() const {
    return getBgType() == IArea::BG_NONE && !terrainShown() ? getPageColour() : video::SColor(0, 0, 0, 0);
}

void Map2D::drawDirect(const core::rect<s32>&) {
    oneTimeRendered.clear();
    contract->setSource(getChartSource());
    contract->startRedraw();
    const MapPass pass = panelPass();
    contract->beginPass(Map2DContract::passOver(pass));
    // The whole pass in this frame.
    contract->continuePass(pass, 300.0);
}

// --- Render-texture drawing -------------------------------------------------------------

bool Map2D::prepareTiles() {
    if (!options.useRTT || !environment.renderTargets()) {
        releaseTiles();
        return false;
    }
    // Tiles cover the panel and half a tile around it.
    int columns = (getPanelWidth() + kRTTSize + kRTTSize - 1) / kRTTSize;
    int rows = (getPanelHeight() + kRTTSize + kRTTSize - 1) / kRTTSize;
    const int count = columns * rows;
    if (int(tiles.size()) == count) return true;
    releaseTiles();
    for (int i = 0; i < count; ++i) {
        Tile tile;
        tile.slot = 200 + i;
        tile.texture = environment.renderTargets()->requestRTT(this, tile.slot, kRTTSize);
        if (!tile.texture) {
            releaseTiles();
            return false;
        }
        tiles.push_back(tile);
    }
    // A second set keeps the last complete picture while a redraw runs;
    // without it the map shows nothing where the redraw has not yet been.
    for (int i = 0; i < count; ++i) {
        Tile tile;
        tile.slot = 200 + count + i;
        tile.texture = environment.renderTargets()->requestRTT(this, tile.slot, kRTTSize);
        if (!tile.texture) break;
        shownTiles.push_back(tile);
    }
    if (int(shownTiles.size()) < count) releaseTileSet(shownTiles);
    requestRedraw();
    return true;
}

void Map2D::releaseTileSet(std::vector<Tile>& set) {
    for (Tile& tile : set)
        if (environment.renderTargets()) environment.renderTargets()->removeRequest(tile.texture, this, tile.slot);
    set.clear();
}

void Map2D::releaseTiles() {
    releaseTileSet(tiles);
    releaseTileSet(shownTiles);
    tilesRedrawing = false;
    tilesComplete = false;
    shownValid = false;
}

bool Map2D::tilesNeedRedraw() {
    if (redrawRequested || tiles.empty()) return true;
    // Opaque tiles hold the page colour of their redraw (the skin's mode may
    // have changed it); they would cover a relief that came since.
    if (tilesClearColour != wantedTilesClearColour()) return true;
    if (view.getLatitudeSpan() != tilesLatitudeSpan || getPanelWidth() != tilesPanelW ||
        getPanelHeight() != tilesPanelH)
        return true;
    // Panned past the tiles: the panel must lie inside their union.
    const MapFrame& f = view.getFrame();
    const MapFrame& first = tiles.front().frame;
    const MapFrame& last = tiles.back().frame;
    MapFrame all = first;
    all.east = last.east;
    all.south = last.south;
    bool covered = Map2DView::isInside(all, {f.west, f.north}, 0, 0) && Map2DView::isInside(all, {f.east, f.south}, 0, 0);
    if (!covered) return true;
    // The altitude check, between redraws.
    double altitude = getAltitude();
    if (!tilesRedrawing && currentDegAreaOverScreenArea <= Map2DContract::kAltitudeZoomLimit &&
        std::fabs(altitude - renderedAltitude) > Map2DContract::kAltitudeStepMetres) {
        contract->setSource(getChartSource());
        bool changes = contract->altitudeChanges({all.west, all.north}, {all.east, all.south},
                                                 currentDegAreaOverScreenArea, renderedAltitude, altitude, panelPass());
        renderedAltitude = altitude;
        return changes;
    }
    return false;
}

void Map2D::continueTileRedraw() {
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    if (tilesNeedRedraw()) {
        // The complete picture stays on show until the new one is ready; a
        // redraw that starts again before then goes on showing that one.
        if (tilesComplete && !tilesRedrawing && shownTiles.size() == tiles.size()) {
            std::swap(tiles, shownTiles);
            shownValid = true;
            shownClearColour = tilesClearColour;
        }
        redrawRequested = false;
        tilesRedrawing = true;
        tilePassStarted = false;
        tileCursor = 0;
        redrawFrames = 0;
        tileLabels.clear();
        ++tileLabelsVersion;
        oneTimeRendered.clear();
        renderedAltitude = getAltitude();
        tilesLatitudeSpan = view.getLatitudeSpan();
        tilesPanelW = getPanelWidth();
        tilesPanelH = getPanelHeight();
        // With nothing drawn below the tiles they carry the page colour themselves, so
        // that copying them to the screen needs no blending (a full-panel fill every frame).
        tilesClearColour = wantedTilesClearColour();
        // The tiles' grid from the panel's north-west corner, half a tile out.
        const MapFrame& f = view.getFrame();
        double lonPerPixel = (f.east - f.west) / getPanelWidth(), latPerPixel = (f.north - f.south) / getPanelHeight();
        int columns = (getPanelWidth() + 2 * kRTTSize - 1) / kRTTSize;
        for (size_t i = 0; i < tiles.size(); ++i) {
            int column = int(i) % columns, row = int(i) / columns;
            MapFrame& t = tiles[i].frame;
            t.width = t.height = kRTTSize;
            t.west = f.west + (column * kRTTSize - kRTTSize / 2) * lonPerPixel;
            t.east = t.west + kRTTSize * lonPerPixel;
            t.north = f.north - (row * kRTTSize - kRTTSize / 2) * latPerPixel;
            t.south = t.north - kRTTSize * latPerPixel;
        }
        contract->setSource(getChartSource());
        contract->startRedraw();
    }
    if (!tilesRedrawing) return;
    // The first frame of a redraw may spend 0.03 s, later ones 4 ms more each, at most 0.15 s.
    double budget = std::min(0.15, 0.03 + 0.004 * redrawFrames);
    ++redrawFrames;
    // The driver may queue draws and carry them out later in one go (a
    // software rasteriser fills a whole scene inside one call): the slices
    // read a clock that finishes that queue often enough to see its cost.
    FinishingClock finishing(clock, [driver] { finishDrawing(driver); }, budget);
    contract->setClock([&finishing] { return finishing.read(); });
    double start = finishing.read();
    core::rect<s32> savedViewport = driver->getViewPort();
    // Each tile binds its own target and then the frame's: drawn into a
    // texture nobody named as the frame's, the map leaves its tiles as they
    // are this frame, so that the rest of the frame stays where it was going.
    const bool mayLeaveTarget = frameTargetIsBound(driver);
    while (mayLeaveTarget && tileCursor < tiles.size()) {
        Tile& tile = tiles[tileCursor];
        driver->setRenderTarget(tile.texture, !tilePassStarted, true, tilesClearColour);
        driver->setViewPort(core::rect<s32>(0, 0, kRTTSize, kRTTSize));
        tileFrame = tile.frame;
        if (!tilePassStarted) {
            contract->beginPass(Map2DContract::passOver(mapPass(tile.frame, true)));
            tilePassStarted = true;
        }
        double extra = std::max(0.0, budget - (finishing.read() - start) - Map2DContract::kSliceSeconds);
        bool done = contract->continuePass(mapPass(tile.frame, true), extra);
        returnToFrameTarget(driver, savedViewport);
        if (!done) break;
        ++tileCursor;
        tilePassStarted = false;
        // A pass's call runs at least one slice: the next tile starts only if that still fits.
        if (finishing.read() - start > budget - Map2DContract::kSliceSeconds) break;
    }
    contract->setClock(clock);
    driver->setViewPort(savedViewport);
    // Labels queued by the passes stay until the next redraw.
    for (const RGDContent& c : labels.getItems()) tileLabels.push_back(c);
    if (!labels.getItems().empty()) ++tileLabelsVersion;
    labels.clear();
    if (tileCursor >= tiles.size()) {
        tilesRedrawing = false;
        tilesComplete = true;
    }
}

void Map2D::drawTiles(const core::rect<s32>& target) {
    // The engine's own 2D blit: on a software rasteriser it fills far faster
    // than a shader quad, and it knows how its render targets are stored.
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    core::rect<s32> viewport = driver->getViewPort();
    setViewportToScreen(driver);
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tilesRedrawing || i < tileCursor) {
            drawTile(tiles[i], tilesClearColour.getAlpha() < 255, target, target);
            continue;
        }
        // Not ready yet: the previous picture where this tile will lie.
        if (!shownValid) continue;
        core::rect<s32> area = tileDestination(tiles[i], target);
        area.clipAgainst(target);
        if (area.getWidth() <= 0 || area.getHeight() <= 0) continue;
        for (const Tile& shown : shownTiles) drawTile(shown, shownClearColour.getAlpha() < 255, target, area);
    }
    driver->setViewPort(viewport);
}

core::rect<s32> Map2D::tileDestination(const Tile& tile, const core::rect<s32>& target) const {
    core::vector2d<float> nw = calcScreenCoordinatesf32(tile.frame.west, tile.frame.north, false);
    core::vector2d<float> se = calcScreenCoordinatesf32(tile.frame.east, tile.frame.south, false);
    core::rect<s32> dest(int(std::lround(nw.X)), int(std::lround(nw.Y)), int(std::lround(se.X)), int(std::lround(se.Y)));
    return dest + target.UpperLeftCorner;
}

void Map2D::drawTile(const Tile& tile, bool blend, const core::rect<s32>& target, const core::rect<s32>& clip) {
    core::rect<s32> dest = tileDestination(tile, target);
    // Tiles of the margin that lie wholly outside the panel cost fill for nothing.
    if (!dest.isRectCollided(clip) || !dest.isRectCollided(target)) return;
    environment.getIrrlichtDevice()->getVideoDriver()->draw2DImage(tile.texture, dest, core::rect<s32>(0, 0, kRTTSize, kRTTSize),
                                                   &clip, nullptr, blend);
}

std::vector<IProcedure*> Map2D::shownProcedures() {
    std::vector<IProcedure*> shown;
    ProcedureManager* pm = environment.procedureManager();
    if (!pm) return shown;
    if (options.succeedingProcedures)
        shown.assign(pm->getProcedures().begin(), pm->getProcedures().end());
    else if (IProcedure* current = pm->getCurrentProcedure())
        shown.push_back(current);
    return shown;
}

void Map2D::drawProcedures(const core::rect<s32>&) {
    const video::SColor course(0xffff40ff), auxiliary(0xffffffff);
    float width = std::max(2.0f, elementSize / 10.0f);
    for (IProcedure* procedure : shownProcedures()) {
        // The dragged leg runs to the finger instead.
        if (!procedure || procedure == planDrag.getProcedure()) continue;
        std::list<CourseElement> list = procedure->getCourseList();
        const CourseElement* previous = nullptr;
        for (const CourseElement& point : list) {
            if (previous) {
                core::vector2d<float> a = calcScreenCoordinatesf32(previous->position.longitude,
                                                                   previous->position.latitude, false);
                core::vector2d<float> b =
                    calcScreenCoordinatesf32(point.position.longitude, point.position.latitude, false);
                if (!point.flag) {
                    drawLine(core::line2d<float>(a, b), nullptr, course, 0.5f, false, int(width), false);
                } else {
                    // Dashes of three widths with gaps of two.
                    core::vector2d<float> d = b - a;
                    float length = d.getLength(), dash = 3 * width, step = 5 * width;
                    if (length > 0) d /= length;
                    for (float s = 0; s < length; s += step)
                        drawLine(core::line2d<float>(a + d * s, a + d * std::min(length, s + dash)), nullptr, auxiliary,
                                 0.5f, false, int(width), false);
                }
            }
            previous = &point;
        }
    }
    drawPlanDrag();
}

bool Map2D::beginPlanDrag(core::vector2d<int> point) {
    ProcedureManager* pm = environment.procedureManager();
    if (!pm || environment.isAccidentalChangeLocked()) return false;
    const core::vector2d<float> pixel(float(point.X), float(point.Y));
    return planDrag.begin(shownProcedures(), calcChartPositionFromScreenCoordinates(pixel, false), getAltitude(), pixel,
                          [this](const ChartPosition& p) { return calcScreenCoordinatesf32(p.longitude, p.latitude, false); },
                          float(elementSize));
}

void Map2D::movePlanDrag(core::vector2d<int> point) {
    const ChartPosition at = calcChartPositionFromScreenCoordinates(core::vector2d<float>(float(point.X), float(point.Y)), false);
    // The first element under the finger that the plan can fly to: an
    // airspace or an airway the finger lies over is no target.
    ProcedureManager* pm = environment.procedureManager();
    IChartElementSource* source = getChartSource();
    int target = PlanDrag::kNoElement;
    contract->setSource(source);
    for (int id : contract->select(at, point, panelPass())) {
        IChartElement* element = source ? source->getChartElement(id) : nullptr;
        if (element && pm && pm->areProceduresPossible(element)) {
            target = id;
            break;
        }
    }
    planDrag.moveTo(target != PlanDrag::kNoElement ? source->getChartElement(target)->getPosition() : at, target);
}

std::wstring Map2D::getPlanDragLabel() {
    IChartElementSource* source = getChartSource();
    const int id = planDrag.isActive() ? planDrag.getElement() : PlanDrag::kNoElement;
    IChartElement* element = source && id != PlanDrag::kNoElement ? source->getChartElement(id) : nullptr;
    IChartElementRenderer* renderer = element ? contract->rendererOf(element->getType()) : nullptr;
    std::wstring title, subtitle;
    if (renderer) renderer->getTitles(title, subtitle, element, environment.unitConverter());
    return title;
}

void Map2D::drawPlanDrag() {
    if (!planDrag.isActive()) return;
    const ChartPosition& from = planDrag.getLegStart();
    const ChartPosition& to = planDrag.getFinger();
    const core::vector2d<float> a = calcScreenCoordinatesf32(from.longitude, from.latitude, false);
    const core::vector2d<float> b = calcScreenCoordinatesf32(to.longitude, to.latitude, false);
    drawLine(core::line2d<float>(a, b), nullptr, video::SColor(0xffff40ff), 0.5f, false,
             int(std::max(2.0f, elementSize / 10.0f)), false);
    if (planDrag.getElement() == PlanDrag::kNoElement) return;
    contract->drawHighlighted(planDrag.getElement(), panelPass());
}

void Map2D::drawPlanDragLabel() {
    if (!planDrag.isActive() || planDrag.getElement() == PlanDrag::kNoElement) return;
    const ChartPosition& to = planDrag.getFinger();
    const core::vector2d<float> b = calcScreenCoordinatesf32(to.longitude, to.latitude, false);
    const std::wstring label = getPlanDragLabel();
    if (label.empty()) return;
    // Above the element, clear of the finger that covers it, and whole inside
    // the map: a target near the map's edge must still be named in full.
    IrrlichtDevice* device = environment.getIrrlichtDevice();
    gui::IGUISkin* skin = device ? device->getGUIEnvironment()->getSkin() : nullptr;
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!font) return;
    const core::dimension2d<u32> size = font->getDimension(label.c_str());
    const int margin = int(0.175 * std::min(size.Width, size.Height)) + 2; // the box's border
    const core::vector2d<int> at = placeLabelOverAnchor(
        core::vector2d<int>(int(std::lround(b.X)), int(std::lround(b.Y))), size,
        core::dimension2d<u32>(u32(getPanelWidth()), u32(getPanelHeight())), elementSize, margin);
    video::SColor box(0xe0202020);
    drawText(convertWStringToUtf8String(label), at.X, at.Y, video::SColor(0xffffffff), false,
             core::vector2d<float>(0.0f, 0.0f), &box);
}

namespace {
// An arrow pointing up, turned by the angle, centred at the point.
void drawArrow(Drawer2D* drawer, core::vector2d<float> at, float side, double degrees, video::SColor color) {
    const float shape[4][2] = {{0.0f, -0.5f}, {0.4f, 0.5f}, {0.0f, 0.25f}, {-0.4f, 0.5f}};
    double a = degrees * kRadiansPerDegree, s = std::sin(a), c = std::cos(a);
    Drawer2D::PointList left, right;
    core::vector2d<float> p[4];
    for (int i = 0; i < 4; ++i) {
        float x = shape[i][0] * side, y = shape[i][1] * side;
        p[i] = core::vector2d<float>(at.X + float(x * c - y * s), at.Y + float(x * s + y * c));
    }
    // Two triangles: the arrow is not convex.
    left.push_back(p[0]);
    left.push_back(p[2]);
    left.push_back(p[3]);
    right.push_back(p[0]);
    right.push_back(p[1]);
    right.push_back(p[2]);
    drawer->drawFilledPolygon(left, color, {0, 0}, {1, 1}, nullptr, 1.0f);
    drawer->drawFilledPolygon(right, color, {0, 0}, {1, 1}, nullptr, 1.0f);
}
} // namespace

void Map2D::drawOwnShip(const core::rect<s32>&) {
    if (!ownPositionValid) return;
    core::vector2d<float> at = calcScreenCoordinatesf32(ownPosition.longitude, ownPosition.latitude, false);
    double noseMetres = environment.viewState() ? environment.viewState()->noseLength : 0.0;
    if (noseMetres > 0) {
        float pixels = float(noseMetres / getVerticalResolution());
        core::vector2d<float> tip(at.X + float(std::sin(ownTrack * kRadiansPerDegree)) * pixels,
                                  at.Y - float(std::cos(ownTrack * kRadiansPerDegree)) * pixels);
        drawLine(core::line2d<float>(at, tip), nullptr, ownShipLive ? video::SColor(0xffffff00) : kStaleGrey, 0.5f,
                 false, std::max(2, elementSize / 12), false);
    }
    float side = float(options.planeSize * std::min(getPanelWidth(), getPanelHeight()));
    drawArrow(environment.getDrawer(), at, side * 1.15f, ownTrack, video::SColor(0xff000000));
    drawArrow(environment.getDrawer(), at, side, ownTrack, ownShipLive ? video::SColor(0xffffd700) : kStaleGrey);
}

std::wstring Map2D::staleOwnShipText(double ageSeconds) {
    if (!(ageSeconds >= 0.0)) return L"NO DATA";
    const long seconds = long(ageSeconds);
    wchar_t text[32];
    if (seconds < 100)
        swprintf(text, 32, L"NO DATA %ld s", seconds);
    else if (seconds < 100 * 60)
        swprintf(text, 32, L"NO DATA %ld min", seconds / 60);
    else
        swprintf(text, 32, L"NO DATA %ld h", std::min(seconds / 3600, 999L));
    return text;
}

void Map2D::drawOwnShipMarking(const core::rect<s32>&) {
    if (!ownPositionValid || ownShipLive) return;
    core::vector2d<float> at = calcScreenCoordinatesf32(ownPosition.longitude, ownPosition.latitude, false);
    float side = float(options.planeSize * std::min(getPanelWidth(), getPanelHeight()));
    // The gauges' marking colours: white on red, just below the arrow.
    video::SColor red = kNoDataRed;
    drawText(convertWStringToUtf8String(staleOwnShipText(ownShipSources.getAge())), int(std::lround(at.X)),
             int(std::lround(at.Y + 0.7f * side)), video::SColor(0xffffffff), false, core::vector2d<float>(0.5f, 0.0f),
             &red);
}

void Map2D::drawTraffic(const core::rect<s32>&) {
    auto* data = static_cast<Traffic_Data*>(latest(environment, ISensorData::TRAFFIC));
    ISensor* source = environment.sensorManager() ? environment.sensorManager()->getDefaultSensor(ISensorData::TRAFFIC) : nullptr;
    // A receiver that lost its device keeps its targets until they expire:
    // they are drawn grey meanwhile, not as traffic seen now.
    trafficLive = source && source->getWarning(ISensorData::TRAFFIC) < ISensor::WRONG;
    if (!data) return;
    const video::SColor colour = trafficLive ? video::SColor(0xff00e0ff) : kStaleGrey;
    double ownFeet = getAltitude() * kFeetPerMetre;
    float side = float(elementSize) * 0.8f;
    for (const auto& entry : data->traffic) {
        const TrafficElement& t = *entry.second;
        if (!t.hasPosition()) continue;
        bool knownAltitude = t.altitude != TrafficElement::invalidInt;
        double difference = knownAltitude ? t.altitude - ownFeet : 0.0;
        if (options.trafficFilterAlt > 0 && knownAltitude && std::fabs(difference) > options.trafficFilterAlt) continue;
        core::vector2d<float> at = calcScreenCoordinatesf32(t.longitude, t.latitude, false);
        double track = t.track >= -180.0f ? t.track : 0.0;
        drawArrow(environment.getDrawer(), at, side, track, colour);
        std::wstring label = convertUtf8ToWString(t.name);
        if (knownAltitude) {
            long hundreds = std::lround(difference / 100.0);
            wchar_t buffer[16];
            swprintf(buffer, 16, L"%+03ld", hundreds);
            label += (label.empty() ? L"" : L" ") + std::wstring(buffer);
        }
        labelSink.addRGDText(label, {t.longitude, t.latitude}, 180.0, colour, side, side, nullptr, true, 1.0f, true,
                             true, 1.0f);
    }
}

void Map2D::drawSelection(const core::rect<s32>&) {
    if (selectedId != kNoSelection) contract->drawHighlighted(selectedId, panelPass());
}

std::vector<std::pair<int, std::vector<std::wstring>>> Map2D::selectionBlocks() {
    std::vector<std::pair<int, std::vector<std::wstring>>> blocks;
    IChartElementSource* source = getChartSource();
    if (!source) return blocks;
    units::UnitConverter* converter = environment.unitConverter();
    for (int id : selectionList) {
        IChartElement* element = source->getChartElement(id);
        IChartElementRenderer* r = element ? contract->rendererOf(element->getType()) : nullptr;
        if (!r) continue;
        std::vector<std::wstring> rows{convertUtf8ToWString(r->getSelectionListLabel(element, converter))};
        for (const std::string& detail : r->getSelectionListDetails(element, converter, id == selectedId))
            rows.push_back(convertUtf8ToWString(detail));
        blocks.emplace_back(id, std::move(rows));
    }
    return blocks;
}

std::vector<std::wstring> Map2D::getSelectionRows() {
    std::vector<std::wstring> rows;
    for (auto& block : selectionBlocks()) rows.insert(rows.end(), block.second.begin(), block.second.end());
    return rows;
}

void Map2D::drawSelectionList(const core::rect<s32>& target) {
    if (selectionList.empty()) return;
    gui::IGUIFont* font = environment.getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont();
    if (!font) return;
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    int width = target.getWidth() / 3, rowHeight = int(font->getDimension(L"Ag").Height) + 4;
    int y = target.UpperLeftCorner.Y;
    core::rect<s32> list(target.UpperLeftCorner.X, y, target.UpperLeftCorner.X + width, target.LowerRightCorner.Y);
    constexpr int kTextInset = 4; // on both sides of a row
    const u32 textWidth = u32(std::max(1, width - 2 * kTextInset));
    selectionRects.clear();
    for (const auto& entry : selectionBlocks()) {
        int id = entry.first;
        // Each row word-wrapped to the row's width: a long name is read whole, not cut off.
        std::vector<std::wstring> lines;
        for (const std::wstring& row : entry.second) {
            const std::wstring wrapped = makeWordWrappedText(row, textWidth, font, true, true);
            for (size_t start = 0;;) {
                const size_t end = wrapped.find(L'\n', start);
                lines.push_back(wrapped.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
                if (end == std::wstring::npos) break;
                start = end + 1;
            }
        }
        core::rect<s32> block(list.UpperLeftCorner.X, y, list.LowerRightCorner.X, y + rowHeight * int(lines.size()));
        selectionRects.emplace_back(block, id);
        driver->draw2DRectangle(id == selectedId ? video::SColor(0xe0305080) : video::SColor(0xc0202020), block, &list);
        for (const std::wstring& line : lines) {
            font->draw(line.c_str(),
                       core::rect<s32>(block.UpperLeftCorner.X + kTextInset, y, block.LowerRightCorner.X, y + rowHeight),
                       video::SColor(0xffffffff), false, true, &list);
            y += rowHeight;
        }
        if (y > list.LowerRightCorner.Y) break;
    }
}

// --- Input ------------------------------------------------------------------------

void Map2D::panBy(core::vector2d<int> delta) {
    if (environment.isAccidentalChangeLocked()) return;
    orientationMode = 0;
    core::vector2d<float> middle(getPanelWidth() / 2.0f - delta.X, getPanelHeight() / 2.0f - delta.Y);
    setCentre(calcChartPositionFromScreenCoordinates(middle, false));
}

void Map2D::zoomBy(double factor) {
    if (environment.isAccidentalChangeLocked()) return;
    setLatitudeSpan(view.getLatitudeSpan() * factor);
}

void Map2D::showButtons() {
    buttons->shown = true;
    buttons->lastUse = now();
    for (gui::IGUIButton* b : buttons->buttons)
        if (b) b->setVisible(true);
}

void Map2D::OnHideGUI() {
    if (longTapMenu) longTapMenu->close();
    hideButtons();
}

void Map2D::hideButtons() {
    buttons->shown = false;
    for (gui::IGUIButton* b : buttons->buttons)
        if (b) b->setVisible(false);
}

void Map2D::OnPageChange() { OnHideGUI(); }
void Map2D::OnChartChanged() {
    notifiedSinceDrawn = true;
    requestRedraw();
    resolveSelection();
}
void Map2D::OnChartStyleChanged() { requestRedraw(); }
void Map2D::OnFISDataChanged(bool) { requestRedraw(); }

void Map2D::selectAt(core::vector2d<int> point) {
    ChartPosition at = calcChartPositionFromScreenCoordinates(core::vector2d<float>(float(point.X), float(point.Y)), false);
    contract->setSource(getChartSource());
    selectionList = contract->select(at, point, panelPass());
    selectionIdentities.clear();
    for (int id : selectionList) selectionIdentities.push_back(identityOf(id));
    setSelectedId(selectionList.empty() ? kNoSelection : selectionList.front());
}

void Map2D::setSelectedId(int id) {
    selectedId = id;
    const auto listed = std::find(selectionList.begin(), selectionList.end(), id);
    selectedIdentity = listed != selectionList.end() ? selectionIdentities[size_t(listed - selectionList.begin())]
                                                     : identityOf(id);
}

ChartElementIdentity Map2D::identityOf(int id) {
    IChartElementSource* source = id != kNoSelection ? getChartSource() : nullptr;
    IChartElement* element = source ? source->getChartElement(id) : nullptr;
    return element ? ChartElementIdentity::of(*element) : ChartElementIdentity();
}

void Map2D::resolveSelection() {
    selectionRects.clear(); // drawn again with the new ids
    IChartElementSource* source = getChartSource();
    auto resolve = [&](const ChartElementIdentity& identity) {
        return source ? findChartElement(*source, identity, kNoSelection) : kNoSelection;
    };
    std::vector<int> list;
    std::vector<ChartElementIdentity> identities;
    for (size_t i = 0; i < selectionList.size(); ++i) {
        const int id = resolve(selectionIdentities[i]);
        if (id == kNoSelection || std::find(list.begin(), list.end(), id) != list.end()) continue;
        list.push_back(id);
        identities.push_back(std::move(selectionIdentities[i]));
    }
    selectionList.swap(list);
    selectionIdentities.swap(identities);
    if (selectedId != kNoSelection) selectedId = resolve(selectedIdentity);
    if (selectedId == kNoSelection) selectedIdentity = ChartElementIdentity();
}

std::vector<Map2D::LongTapChoice> Map2D::getLongTapChoices(core::vector2d<int> point) {
    std::vector<LongTapChoice> choices, directTo, procedures;
    ChartPosition at = calcChartPositionFromScreenCoordinates(core::vector2d<float>(float(point.X), float(point.Y)), false);
    IChartElementSource* source = getChartSource();
    ProcedureManager* plan = environment.procedureManager();
    IProcedureFactory* direct = plan ? plan->findProcedureFactorybyType(IProcedure::DIRECT) : nullptr;
    contract->setSource(source);
    for (int id : elementsUnder(at, point)) {
        IChartElement* element = source->getChartElement(id);
        std::wstring title, subtitle;
        if (IChartElementRenderer* r = element ? contract->rendererOf(element->getType()) : nullptr)
            r->getTitles(title, subtitle, element, environment.unitConverter());
        std::wstring text = subtitle.empty() ? title : title + L"\n" + subtitle;
        // A subtitle's closing line break would give the entry an empty last line.
        while (!text.empty() && text.back() == L'\n') text.pop_back();
        choices.push_back({LongTapChoice::DETAILS, id, std::move(text)});
        if (direct && direct->areProceduresPossible(element))
            directTo.push_back({LongTapChoice::DIRECT_TO_ELEMENT, id, L"Direct to " + title});
        // The procedures dialog for the element; its title tells the entries of several apart.
        if (element && plan && plan->areProceduresPossible(element))
            procedures.push_back({LongTapChoice::PROCEDURES, id, L"Procedures\u2026\n" + title});
    }
    choices.insert(choices.end(), directTo.begin(), directTo.end());
    choices.insert(choices.end(), procedures.begin(), procedures.end());
    if (direct) choices.push_back({LongTapChoice::DIRECT_TO_POSITION, kNoSelection, L"Direct to this position"});
    return choices;
}

std::vector<int> Map2D::elementsUnder(const ChartPosition& at, core::vector2d<int> point) {
    std::vector<int> ids = contract->select(at, point, panelPass());
    // A name label belongs to its element: a press on it is a press on the
    // symbol it names, which may lie a label's height away.
    for (const RGDContent* c : getAllLabels()) {
        if (c->kind != 0 || !c->placed || c->text.empty() || !c->rect.isPointInside(point)) continue;
        const core::vector2d<int> anchor = calcScreenCoordinates(c->anchor.longitude, c->anchor.latitude, false);
        for (int id : contract->select(c->anchor, anchor, panelPass()))
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::vector<std::pair<int, std::wstring>> Map2D::getLongTapEntries(core::vector2d<int> point) {
    std::vector<std::pair<int, std::wstring>> entries;
    for (LongTapChoice& choice : getLongTapChoices(point))
        if (choice.kind == LongTapChoice::DETAILS) entries.emplace_back(choice.id, std::move(choice.text));
    return entries;
}

void Map2D::openLongTapMenu(core::vector2d<int> point) {
    std::vector<LongTapChoice> choices = getLongTapChoices(point);
    if (choices.empty() || !longTapMenu) return;
    // The map may move on while the menu is open: the position is the pressed one.
    longTapPosition = calcChartPositionFromScreenCoordinates(core::vector2d<float>(float(point.X), float(point.Y)), false);
    std::vector<std::pair<int, std::wstring>> entries;
    for (const LongTapChoice& choice : choices) entries.emplace_back(int(entries.size()), choice.text);
    longTapChoices = std::move(choices);
    // On the map beside the press: the gauges around the map stay in view.
    ChooseFromListPlacement placement{panelRect, panelRect.UpperLeftCorner + point};
    longTapMenu->open(entries, placement);
}

void Map2D::takeLongTapChoice(int entry) {
    if (entry < 0 || entry >= int(longTapChoices.size())) return;
    const LongTapChoice choice = longTapChoices[size_t(entry)];
    longTapChoices.clear();
    ProcedureManager* plan = environment.procedureManager();
    switch (choice.kind) {
    case LongTapChoice::DETAILS:
        environment.showDetails(choice.id);
        break;
    case LongTapChoice::DIRECT_TO_ELEMENT:
        if (plan) plan->addDirectTo(choice.id, false);
        break;
    case LongTapChoice::DIRECT_TO_POSITION:
        if (plan) plan->addDirectTo(longTapPosition, false);
        break;
    case LongTapChoice::PROCEDURES:
        if (plan) {
            IChartElementSource* source = getChartSource();
            IChartElement* element = source ? source->getChartElement(choice.id) : nullptr;
            if (element) plan->newProcedure(element, choice.id, true);
        }
        break;
    }
}

bool Map2D::processEvent(SEvent event) {
    int chosen = kNoSelection;
    if (longTapMenu && longTapMenu->takeEvent(event, chosen)) {
        if (chosen != kNoSelection) takeLongTapChoice(chosen);
        return false;
    }
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        int index = -1;
        for (int i = 0; i < BUTTON_COUNT; ++i)
            if (event.GUIEvent.Caller == buttons->buttons[i]) index = i;
        if (index < 0) return true;
        buttons->lastUse = now();
        switch (index) {
        case ZOOM_IN: zoomBy(0.5); break;
        case ZOOM_OUT: zoomBy(2.0); break;
        case CENTRE:
            orientationMode = 1;
            followOwnShip();
            break;
        case LOCK:
            environment.setAccidentalChangeLock(!environment.isAccidentalChangeLocked());
            buttons->buttons[LOCK]->setPressed(environment.isAccidentalChangeLocked());
            break;
        case OPTIONS: openMap2DOptionsForm(this); break;
        case HELP:
            openMap2DHelp(environment, "Map2D.hti");
            break;
        }
        return false;
    }
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return true;
    // While the menu is open the pointer is its own; the panel shell may still
    // hand on a tap at the very place of the long press.
    if (longTapMenu && longTapMenu->isOpen()) {
        pressed = false;
        planDrag.cancel();
        return true;
    }
    const SEvent::SMouseInput& m = event.MouseInput;
    core::vector2d<s32> pointer(m.X, m.Y);
    core::vector2d<int> local = pointer - panelRect.UpperLeftCorner;
    // The wheel and a press belong to the panel under the pointer; moves and the
    // release only to the map that has the press.
    const bool inside = panelRect.UpperLeftCorner.X <= m.X && m.X < panelRect.LowerRightCorner.X &&
                        panelRect.UpperLeftCorner.Y <= m.Y && m.Y < panelRect.LowerRightCorner.Y;
    switch (m.Event) {
    case EMIE_MOUSE_WHEEL:
        if (!inside) return true;
        zoomBy(m.Wheel > 0 ? 0.5 : 2.0);
        return false;
    case EMIE_LMOUSE_PRESSED_DOWN:
        if (!inside) {
            pressed = false;
            planDrag.cancel();
            return true;
        }
        pressed = true;
        pressMoved = false;
        pressAt = lastPointer = pointer;
        pressTime = now();
        beginPlanDrag(local);
        return false;
    case EMIE_MOUSE_MOVED:
        if (!pressed) return true;
        if (!pressMoved && (pointer - pressAt).getLengthSQ() > kTapDistance * kTapDistance) pressMoved = true;
        if (pressMoved && planDrag.isActive())
            movePlanDrag(local);
        else if (pressMoved)
            panBy(pointer - lastPointer);
        lastPointer = pointer;
        return false;
    case EMIE_LMOUSE_LEFT_UP: {
        if (!pressed) return true;
        pressed = false;
        if (planDrag.isActive() && pressMoved) {
            movePlanDrag(local);
            planDrag.release(*environment.procedureManager(), dynamic_cast<IChart*>(getChartSource()));
            return false;
        }
        // A press on a course that did not move is a tap or a long press.
        planDrag.cancel();
        if (pressMoved) {
            panBy(pointer - lastPointer);
            return false;
        }
        for (const auto& row : selectionRects)
            if (row.first.isPointInside(pointer)) {
                setSelectedId(row.second);
                return false;
            }
        if (now() - pressTime >= kLongTapMs) {
            openLongTapMenu(local);
            return false;
        }
        showButtons();
        selectAt(local);
        return false;
    }
    default:
        return true;
    }
}

void Map2D::processPanelEvent(std::string& name, std::unordered_map<std::string, std::string>& parameters) {
    if (name != "gotoPos") return;
    auto lon = parameters.find("longitude"), lat = parameters.find("latitude");
    if (lon == parameters.end() || lat == parameters.end()) return;
    if (orientationMode > 2) return;
    // Values that are not numbers (or not finite) change nothing.
    char* end = nullptr;
    double longitude = std::strtod(lon->second.c_str(), &end);
    if (end == lon->second.c_str() || *end || !std::isfinite(longitude)) return;
    double latitude = std::strtod(lat->second.c_str(), &end);
    if (end == lat->second.c_str() || *end || !std::isfinite(latitude)) return;
    orientationMode = 0;
    showButtons();
    ChartPosition position{longitude, latitude};
    if (SharedViewState* shared = environment.viewState()) shared->interestingPoint = position;
    setCentre(position);
}

// --- Options, configuration, profiles -------------------------------------------

void Map2D::setOptions(const Options& changed) {
    options = changed;
    configured = changed;
    updateView();
    requestRedraw();
    if (host) setProfilePreference(environment, IPanel::CUSTOM);
}

void Map2D::applyOptimizedSettings(OptimizedSettings profile) {
    Options shown = options;
    bool* flags[] = {&shown.terrainEnable, &shown.lowObstacles, &shown.privateAirports, &shown.heliports,
                     &shown.glider,        &shown.closed,       &shown.lowIFR,          &shown.highIFR};
    // Per profile: terrain, lowObstacles, privateAirports, heliports, glider, closed, lowIFR, highIFR.
    static const bool table[5][8] = {
        {},
        {true, false, true, false, true, false, false, false},
        {true, false, false, false, false, false, false, false},
        {true, false, false, false, false, false, true, false},
        {true, false, false, false, false, false, false, true},
    };
    if (profile == CUSTOM) {
        const bool* keep[] = {&configured.terrainEnable, &configured.lowObstacles, &configured.privateAirports,
                              &configured.heliports,     &configured.glider,       &configured.closed,
                              &configured.lowIFR,        &configured.highIFR};
        for (int i = 0; i < 8; ++i) *flags[i] = *keep[i];
    } else if (profile > CUSTOM && profile <= IFR_HIGH) {
        for (int i = 0; i < 8; ++i) *flags[i] = table[profile][i];
    } else {
        return;
    }
    options = shown;
    requestRedraw();
}

void Map2D::applyCurrentConfiguration(IniFile* config, std::string& section) {
    for (const auto& key : options.toKeys()) config->set(section, key.first, key.second);
    configured = options;
}
