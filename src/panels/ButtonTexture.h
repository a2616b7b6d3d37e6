// A scalable pane image (nine-patch): its outer cornerFactor share on each side
// is the border, drawn at most cornerFactor of the drawn rectangle's smaller
// side and screenFactor of the screen's smaller side wide.
#pragma once

#include <SColor.h>
#include <rect.h>

#include <string>

namespace irr { namespace video { class ITexture; class IVideoDriver; } }
class Drawer2D;

class ButtonTexture {
public:
    // path is absolute; a file that does not load leaves the texture null.
    ButtonTexture(irr::video::IVideoDriver* driver, Drawer2D* drawer, std::string path, irr::f32 cornerFactor,
                  irr::f32 screenFactor);

    // Nothing without a texture. tint null: white. borderOutside: the border
    // lies around rect instead of inside it.
    void drawButton(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                    const irr::video::SColor* tint, bool borderOutside);
    // The border width drawButton gives rect on the current screen.
    irr::s32 getBorder(const irr::core::rect<irr::s32>& rect) const;
    irr::video::ITexture* getTexture() const { return texture; }
    irr::f32 getCornerFactor() const { return cornerFactor; }

private:
    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    irr::video::ITexture* texture;
    irr::f32 cornerFactor;
    irr::f32 screenFactor;
};
