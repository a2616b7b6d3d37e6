#include "panels/instruments/GaugeGeometry.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/LoadTextureFile.h"
#include "panels/PanelEnvironment.h"
#include "util/mathUtils.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

GaugeGeometry::GaugeGeometry(const core::rect<s32>& target) : square(makeQuadratic(target)) {
    width = square.getWidth();
    height = square.getHeight();
    centre = core::vector2d<s32>(static_cast<s32>(0.5 * width), static_cast<s32>(0.5 * height));
    dialSize = core::dimension2d<s32>(static_cast<s32>(kDialFactor * width), static_cast<s32>(kDialFactor * height));
}

void GaugeGeometry::drawOnDial(Drawer2D* drawer, video::ITexture* texture, float rotation) const {
    // A square image on the square dial: the plain filter (a compass card turns every frame).
    const TrilinearWhereRound plain(drawer);
    drawer->draw(texture, centre, dialSize, rotation, core::vector2d<f32>(0.5f, 0.5f));
}

void GaugeGeometry::drawOverSquare(Drawer2D* drawer, video::ITexture* texture, core::vector2d<s32> origin) const {
    drawer->draw(texture, origin, core::dimension2d<s32>(width, height), 0.0f, core::vector2d<f32>(0.0f, 0.0f));
}

void drawOverRectangle(Drawer2D* drawer, video::ITexture* texture, const core::rect<s32>& r) {
    drawer->draw(texture, r.UpperLeftCorner, core::dimension2d<s32>(r.getWidth(), r.getHeight()), 0.0f,
                 core::vector2d<f32>(0.0f, 0.0f));
}

bool isMouseEventInside(const SEvent& event, EMOUSE_INPUT_EVENT kind, const core::rect<s32>& drawn) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != kind || drawn.getWidth() <= 0) return false;
    const s32 x = event.MouseInput.X, y = event.MouseInput.Y;
    return drawn.UpperLeftCorner.X <= x && x <= drawn.LowerRightCorner.X && drawn.UpperLeftCorner.Y <= y &&
           y <= drawn.LowerRightCorner.Y;
}

void setViewportToScreen(video::IVideoDriver* driver) {
    driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
}

video::ITexture* loadInstrumentTexture(PanelEnvironment& environment, const std::string& path) {
    return loadTextureFile(environment.getIrrlichtDevice()->getVideoDriver(), environment.getPath(path).c_str());
}

TextureOnDemand instrumentTextureOnDemand(PanelEnvironment& environment, const std::string& path) {
    return TextureOnDemand(environment.getIrrlichtDevice()->getVideoDriver(), environment.getPath(path));
}
