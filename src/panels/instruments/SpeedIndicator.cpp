#include "panels/instruments/SpeedIndicator.h"
#include "panels/instruments/InstrumentColours.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "core/ConfigReader.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FlexibleFont.h"
#include "panels/menu/IniEditor.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/PanelSettingsDialog.h"
#include "sensors/AOneValueData.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"
#include "util/angles.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace irr;

namespace {

constexpr int kDialTextureSize = 256;
// The needle's hub, as a share of the dial's radius: the caption starts below it.
constexpr double kHubShare = 0.1;
// The caption keeps this share of the free middle's radius, a gap to the numbers.
constexpr double kCaptionMargin = 0.92;
// Options past these make no readable dial: ticks all at one end, or one label at most.
constexpr double kMaxFallOff = 10.0;
constexpr int kMaxLabelStep = 1000;
using instrument_colours::kWhite;
using instrument_colours::kBlack;

double knotsToDisplayUnit(PanelEnvironment& environment) {
    const units::UnitConverter* units = environment.unitConverter();
    return units ? units->speedFromKnots(1.0) : 1.0;
}

// The next multiple of ten above the value (a multiple of ten goes up by ten).
int nextTenAbove(int value) { return 10 * static_cast<int>(value / 10.0 + 1.0); }

int nearestTen(double value) { return 10 * static_cast<int>(value / 10.0 + 0.5); }

bool overlaps(const core::rect<s32>& a, const core::rect<s32>& b) {
    return a.UpperLeftCorner.X < b.LowerRightCorner.X && b.UpperLeftCorner.X < a.LowerRightCorner.X &&
           a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
}

// The latest record of the type from its default source; null when there is none.
AOneValueData* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? dynamic_cast<AOneValueData*>(sensor->getData(type)) : nullptr;
}

}  // namespace

SpeedIndicator::SpeedIndicator(PanelEnvironment& environment, int dialMinimum, int dialMaximum, int vs, int vno,
                               int vne, int vsse, int vso, int vfe, double fallOff, int labelStep)
    : GaugePanel(environment, {ISensorData::AIR_SPEED}),
      fallOff(fallOff),
      labelStep(labelStep) {
    const double factor = knotsToDisplayUnit(environment);
    auto convert = [factor](int knots) { return static_cast<int>(knots * factor); };
    speeds = Speeds{convert(dialMinimum), convert(dialMaximum), convert(vs),  convert(vno),
                    convert(vne),         convert(vsse),        convert(vso), convert(vfe)};
    speeds.dialMinimum = nextTenAbove(speeds.dialMinimum);
    speeds.dialMaximum = nextTenAbove(speeds.dialMaximum);

    bezelMask = loadInstrumentTexture(environment, "media/gauge_back_back.png");
    bezel = loadInstrumentTexture(environment, "media/gauge_back_alpha.png");
    needle = loadInstrumentTexture(environment, "media/alt_100.png");
    arcTexture = loadInstrumentTexture(environment, "media/white.png");
    tickTexture = loadInstrumentTexture(environment, "media/roundline.png");
    bezelTint = environment.skin() ? environment.skin()->getColor("bg") : kBlack;
    if (this->labelStep == 0) this->labelStep = 20;

    const std::string name = std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_siRTT.png";
    dialTarget = driver->addRenderTargetTexture(core::dimension2d<u32>(kDialTextureSize, kDialTextureSize),
                                                name.c_str(), video::ECF_A8R8G8B8);
    // Housekeeping between the loading steps, but never a screen change here:
    // that would rebuild the layout this panel is being created for.
    environment.grabResizeLock();
    environment.yieldAndUpdate();
    environment.dropResizeLock();
    if (!dialTarget) return;  // a driver without render targets: the frame draws the dial as missing
    beginSceneClearColorAndDepth(driver, kBlack);
    const core::rect<s32> savedViewport = driver->getViewPort();
    driver->setRenderTarget(dialTarget, true, true, kBlack);
    renderGauge(core::rect<s32>(0, 0, kDialTextureSize, kDialTextureSize));
    driver->setRenderTarget(nullptr, true, true, kBlack);
    driver->setViewPort(savedViewport);
    driver->endScene();
}

SpeedIndicator::~SpeedIndicator() {
    if (dialTarget) driver->removeTexture(dialTarget);
}

double SpeedIndicator::alpha(double v) const {
    const double m = speeds.dialMinimum;
    const double M = speeds.dialMaximum;
    if (m >= M) return 340.0;
    if (v < m) return m < 1.0 ? 0.0 : 20.0 * v / m;
    return 20.0 + 320.0 * std::pow((v - m) / (M - m), fallOff);
}

void SpeedIndicator::drawTick(double speed, double innerFactor) {
    const double a = alpha(speed) / kExactDegreesPerRadian;
    const double dx = std::sin(a), dy = -std::cos(a);
    const core::vector2d<s32> from(static_cast<s32>(faceCentre.X + innerFactor * faceRadius * dx),
                                   static_cast<s32>(faceCentre.Y + innerFactor * faceRadius * dy));
    const core::vector2d<s32> to(static_cast<s32>(faceCentre.X + 0.95 * faceRadius * dx),
                                 static_cast<s32>(faceCentre.Y + 0.95 * faceRadius * dy));
    drawer->drawLine(tickTexture, from, to, 27, 0.5f);
}

void SpeedIndicator::renderGauge(core::rect<s32> target) {
    const int w = target.getWidth();
    faceRadius = w / 2;
    faceCentre = core::vector2d<s32>(faceRadius, faceRadius);
    const double r = faceRadius;
    const core::rect<s32> savedViewport = driver->getViewPort();
    driver->setViewPort(target);
    const core::rect<s32> face(0, 0, w, target.getHeight());

    FlexibleFont* font = environment.panelFont();
    core::vector2d<f32> savedScale(1.0f, 1.0f);
    if (font) {
        savedScale = font->getDefaultScale();
        const f32 scale = font->calculateOptimalScale(L"O", core::dimension2d<u32>(26, 26), font->getDefaultTabSize());
        font->setDefaultScale(core::vector2d<f32>(scale, scale));
    }

    const Speeds& s = speeds;
    core::rect<s32> lastLabel(0, 0, 0, 0);
    double nearestLabel = 1.0;
    // 64-bit steps: a dial maximum near the integer limit must not wrap around.
    for (long long v = s.dialMinimum; v <= s.dialMaximum; v += 5) {
        if (v != s.vne && v != s.vsse) {
            drawer->setColor(kWhite);
            drawTick(static_cast<double>(v), v % 10 == 0 ? 0.75 : 0.85);
        }
        if ((v - s.dialMinimum) % labelStep != 0 || !font) continue;
        const std::wstring label = std::to_wstring(v);
        const core::dimension2d<u32> size = font->getDimension(label.c_str());
        const double diagonal = std::sqrt(double(size.Width) * size.Width + double(size.Height) * size.Height);
        const double a = alpha(static_cast<double>(v)) / kExactDegreesPerRadian;
        const double distance = 0.75 * r - diagonal / 2.0;
        const s32 cx = static_cast<s32>(faceCentre.X + distance * std::sin(a));
        const s32 cy = static_cast<s32>(faceCentre.Y - distance * std::cos(a));
        const s32 halfW = static_cast<s32>(size.Width / 2), halfH = static_cast<s32>(size.Height / 2);
        const core::rect<s32> box(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
        if (overlaps(box, lastLabel)) continue;
        font->draw(label.c_str(), box, kWhite, true, true, &face);
        lastLabel = box;
        // The box's point nearest the centre bounds the dial's free middle.
        const double nx = std::clamp(faceCentre.X, box.UpperLeftCorner.X, box.LowerRightCorner.X) - faceCentre.X;
        const double ny = std::clamp(faceCentre.Y, box.UpperLeftCorner.Y, box.LowerRightCorner.Y) - faceCentre.Y;
        nearestLabel = std::min(nearestLabel, std::sqrt(nx * nx + ny * ny) / r);
    }
    if (s.vne > 0) {
        drawer->setColor(video::SColor(255, 200, 0, 40));
        drawTick(s.vne, 0.75);
    }
    if (s.vsse > 0) {
        drawer->setColor(video::SColor(255, 0, 128, 255));
        drawTick(s.vsse, 0.75);
    }
    if (font) font->setDefaultScale(savedScale);
    if (nearestLabel < 1.0) freeMiddle = nearestLabel;

    // The arc drawing measures its angles from 9 o'clock, the dial from 12 o'clock.
    auto arc = [&](int from, int to, video::SColor colour, double widthFactor) {
        drawer->setColor(colour);
        drawer->drawArc(arcTexture, faceCentre, static_cast<f32>(r), static_cast<f32>(alpha(from) + 90.0),
                        static_cast<f32>(alpha(to) + 90.0), 5.0f, static_cast<s32>(std::lround(widthFactor * r)),
                        0.5f);
    };
    arc(s.vso, s.vfe, kWhite, 0.234375);
    arc(s.vs, s.vno, video::SColor(255, 0, 125, 50), 0.1171875);
    arc(s.vno, s.vne, video::SColor(255, 255, 225, 31), 0.1171875);
    drawer->setColor(kWhite);
    driver->setViewPort(savedViewport);
}

GaugeMiddleText SpeedIndicator::captionPlace(const GaugeGeometry& gauge) const {
    return GaugeMiddleText{kCaptionMargin * freeMiddle, kHubShare * 0.5 * gauge.dialSize.Width, 1.0};
}

SpeedIndicator::ShownSpeed SpeedIndicator::shownSpeed(SensorManager* sensors) {
    AOneValueData* airspeed = defaultRecord(sensors, ISensorData::AIR_SPEED);
    AOneValueData* groundSpeed = defaultRecord(sensors, ISensorData::GROUND_SPEED);
    const bool airspeedIsDefault = airspeed && airspeed->value == 0.0 && airspeed->timeStamp == 0;
    if (airspeed && !(airspeedIsDefault && groundSpeed)) return ShownSpeed{airspeed->value, false};
    if (groundSpeed) return ShownSpeed{groundSpeed->value, true};
    return ShownSpeed{0.0, true};
}

void SpeedIndicator::render(core::rect<s32> target) {
    const GaugeGeometry gauge(target);
    const ShownSpeed shown = shownSpeed(sensorManager);
    driver->setViewPort(gauge.square);
    layers.drawFixed(gauge, 0, dialTarget, kWhite, GaugeLayers::ON_DIAL);
    if (shown.groundSpeed) {
        setViewportToScreen(driver);
        // Below the needle's hub, inside the numbers: the panel font across the
        // dial's middle would hide the speeds the needle points at.
        if (FlexibleFont* font = environment.panelFont())
            captionPlace(gauge).draw(*font, L"GroundSpeed", gauge, video::SColor(255, 255, 0, 0));
        driver->setViewPort(gauge.square);
    }
    drawer->setColor(kWhite);
    layers.drawTurning(gauge, needle, static_cast<f32>(-alpha(shown.knots * knotsToDisplayUnit(environment))));

    setViewportToScreen(driver);
    layers.drawFixed(gauge, 1, bezelMask, bezelTint, GaugeLayers::OVER_SQUARE);
    layers.drawFixed(gauge, 2, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    liveSources.setTypes({shown.groundSpeed ? ISensorData::GROUND_SPEED : ISensorData::AIR_SPEED});
    markIfNotLive(gauge.square);
}

void SpeedIndicatorFactory::loadSetupFromIni(IniFile* config, std::string section) {
    // A missing key reads as 0; a damaged value as the settings form's default. A negative
    // exponent would send the dial minimum to infinity.
    const CheckedIniReader reader = mainConfigReader(*config);
    fallOff = config->isAvailable(section, "speedFallOff")
                  ? reader.readDouble(section, "speedFallOff", 0.0, kMaxFallOff, 1.0)
                  : 0.0;
    labelStep = config->isAvailable(section, "deltaDesc") ? reader.readInt(section, "deltaDesc", 0, kMaxLabelStep, 20)
                                                          : 0;
}

bool SpeedIndicatorFactory::setup(IniFile* config, std::string section) {
    const std::string keys[] = {"speedFallOff", "deltaDesc"};
    const std::string labels[] = {"Dash density at low speeds: ", "Difference between descriptions: "};
    const std::string defaults[] = {"1.0", "20"};
    const CommonIniEditor::ValueType types[] = {CommonIniEditor::DOUBLE, CommonIniEditor::INT};
    auto editor = std::make_unique<IniEditor>(panelEnvironment(), section, 2, keys, labels, defaults, types, "");
    PanelSettingsDialog dialog;
    dialog.cancelOnScreenChange = false;
    dialog.drawEditorExtras = false;
    const bool accepted = dialog.run(panelEnvironment(), editor.get(), config);
    config->set(section, "SensorCount", "0");
    return accepted;
}

IPanel* SpeedIndicatorFactory::Create() {
    AircraftManager* aircraft = panelEnvironment().aircraftManager();
    Aircraft* profile = aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
    if (!profile)
        return created(new SpeedIndicator(panelEnvironment(), 40, 200, 58, 140, 200, -1, 55, 105, fallOff, labelStep));
    return created(new SpeedIndicator(panelEnvironment(), nearestTen(0.7 * profile->Vso), nearestTen(profile->Vne),
                                      profile->Vs, profile->Vno, profile->Vne, profile->Vsse, profile->Vso,
                                      profile->Vfe, fallOff, labelStep));
}
