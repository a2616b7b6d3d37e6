#include "panels/instruments/Compass.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/instruments/GaugeGeometry.h"
#include "sensors/manager/SensorManager.h"
#include "util/angles.h"

#include <IVideoDriver.h>

#include <cmath>

using namespace irr;

namespace {
using instrument_colours::kWhite;
const video::SColor kOrange(255, 255, 134, 0);
const video::SColor kMagenta(255, 255, 80, 255);
}  // namespace

Compass::Compass(PanelEnvironment& environment)
    : GaugePanel(environment, {ISensorData::HEADING}),
      bezelBackground(loadInstrumentTexture(environment, "media/gauge_back_back.png")),
      bezel(loadInstrumentTexture(environment, "media/gauge_back_alpha.png")),
      card(loadInstrumentTexture(environment, "media/comp_bg.png")),
      marker(loadInstrumentTexture(environment, "media/comp_bug.png")),
      aircraftSymbol(loadInstrumentTexture(environment, "media/comp_plane.png")),
      hitRectangle(0, 0, 0, 0),
      outlineColor(environment.skin() ? environment.skin()->getColor(gui::EGDC_BUTTON_TEXT) : kWhite),
      mainColor(environment.skin() ? environment.skin()->getColor("bg") : video::SColor(255, 0, 0, 0)) {}

void Compass::setStyle(video::SColor main, const video::SColor* outlineColour) {
    mainColor = main;
    outline = outlineColour != nullptr;
    if (outlineColour) outlineColor = *outlineColour;
}

bool Compass::courseMarkerRotation(double& rotation) {
    ProcedureManager* plan = environment.procedureManager();
    if (!plan) return false;
    IProcedure* current = plan->getCurrentProcedure();
    if (!current || current == plan->getNullProcedure()) return false;
    rotation = displayedHeading - current->getDesiredBearing(sensorManager);
    return true;
}

void Compass::render(core::rect<s32> target) {
    hitRectangle = target;
    // Without a heading the card stands north up.
    displayedHeading = sensorManager ? sensorManager->getDesiredTrack().value_or(0.0) : 0.0;
    const GaugeGeometry gauge(target);
    driver->setViewPort(gauge.square);
    drawer->setColor(kWhite);
    gauge.drawOnDial(drawer, card, static_cast<f32>(cardRotation()));
    layers.drawFixed(gauge, 0, aircraftSymbol, kWhite, GaugeLayers::ON_DIAL);
    drawer->setColor(kOrange);
    layers.drawTurning(gauge, marker, static_cast<f32>(markerRotation()));
    double course = 0.0;
    if (courseMarkerRotation(course)) {
        drawer->setColor(kMagenta);
        layers.drawTurning(gauge, marker, static_cast<f32>(course));
    }
    if (outline) layers.drawFixed(gauge, 1, bezelBackground, mainColor, GaugeLayers::OVER_SQUARE);
    layers.drawFixed(gauge, 2, bezel, kWhite, GaugeLayers::OVER_SQUARE);
    setViewportToScreen(driver);
    markIfNotLive(gauge.square);
    if (outline) driver->draw2DRectangleOutline(gauge.square, outlineColor);
}

double Compass::pointerAngle(int dx, int dy) {
    if (dx == 0 && dy == 0) return 0.0;
    const double a = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * kExactDegreesPerRadian;
    return a < 0.0 ? a + 360.0 : a;
}

bool Compass::processEvent(SEvent event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return true;
    const bool release = event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP;
    const bool drag = event.MouseInput.Event == EMIE_MOUSE_MOVED && (event.MouseInput.ButtonStates & EMBSM_LEFT);
    if (!release && !drag) return true;
    const s32 x = event.MouseInput.X, y = event.MouseInput.Y;
    const core::rect<s32>& r = hitRectangle;
    if (x < r.UpperLeftCorner.X || x > r.LowerRightCorner.X || y < r.UpperLeftCorner.Y || y > r.LowerRightCorner.Y)
        return true;
    const s32 mx = (r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2;
    const s32 my = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
    markerValue = pointerAngle(x - mx, y - my) - 90.0 - displayedHeading;
    return false;
}

IPanel* CompassFactory::Create() { return created(new Compass(panelEnvironment())); }
