// Where a round gauge draws inside the rectangle the panel shell gives it: the
// largest centred square, and inside it the dial, centred, at 512/610 of the
// square (the rest is bezel). Positions are relative to the square, as the
// gauges draw with the viewport set to it.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include <IEventReceiver.h>
#include <dimension2d.h>
#include <rect.h>
#include <vector2d.h>

#include <string>

class PanelEnvironment;
class Drawer2D;
namespace irr { namespace video { class ITexture; class IVideoDriver; } }

struct GaugeGeometry {
    static constexpr double kDialFactor = 0.839344262295082;  // 512 / 610

    explicit GaugeGeometry(const irr::core::rect<irr::s32>& target);

    irr::core::rect<irr::s32> square;          // screen coordinates
    irr::s32 width;                            // of the square
    irr::s32 height;
    irr::core::vector2d<irr::s32> centre;      // relative to the square
    irr::core::dimension2d<irr::s32> dialSize;

    // A dial-sized texture centred on the dial, turned by `rotation` degrees
    // counter-clockwise about its centre (viewport on the square).
    void drawOnDial(Drawer2D* drawer, irr::video::ITexture* texture, float rotation) const;
    // A texture over the whole square at `origin` (the square's corner in the
    // current viewport's coordinates).
    void drawOverSquare(Drawer2D* drawer, irr::video::ITexture* texture,
                        irr::core::vector2d<irr::s32> origin = irr::core::vector2d<irr::s32>(0, 0)) const;
};

// A texture stretched over a rectangle of the current viewport, untouched by rotation.
void drawOverRectangle(Drawer2D* drawer, irr::video::ITexture* texture, const irr::core::rect<irr::s32>& r);

// True for a mouse event of the kind inside a drawn rectangle, borders
// included. A rectangle not drawn yet (empty) takes nothing, not even at (0, 0).
bool isMouseEventInside(const irr::SEvent& event, irr::EMOUSE_INPUT_EVENT kind, const irr::core::rect<irr::s32>& drawn);

// The viewport back on the whole screen: text and the engine's own 2D calls
// are placed in screen coordinates.
void setViewportToScreen(irr::video::IVideoDriver* driver);

// A texture below the application home; null when it cannot be loaded. The
// engine's texture cache owns it.
irr::video::ITexture* loadInstrumentTexture(PanelEnvironment& environment, const std::string& path);
// The same texture, loaded when first drawn (the previews only the menu and the setup window show).
TextureOnDemand instrumentTextureOnDemand(PanelEnvironment& environment, const std::string& path);
