#include "panels/ButtonTexture.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/IAggregatableGUIElement.h"

#include <IVideoDriver.h>

#include <algorithm>

using namespace irr;

ButtonTexture::ButtonTexture(video::IVideoDriver* driver_, Drawer2D* drawer_, std::string path, f32 cornerFactor_,
                             f32 screenFactor_)
    : driver(driver_),
      drawer(drawer_),
      texture(driver_->getTexture(path.c_str())),
      cornerFactor(cornerFactor_),
      screenFactor(screenFactor_) {}

s32 ButtonTexture::getBorder(const core::rect<s32>& rect) const {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 a = nearestInt(static_cast<double>(std::min(screen.Width, screen.Height)) * screenFactor);
    const s32 b = nearestInt(static_cast<double>(std::min(rect.getWidth(), rect.getHeight())) * cornerFactor);
    return std::min(a, b);
}

void ButtonTexture::drawButton(const core::rect<s32>& rect, const core::rect<s32>* clip, const video::SColor* tint,
                               bool borderOutside) {
    if (!texture) return;
    const s32 border = getBorder(rect);
    const s32 inset = borderOutside ? 0 : border;
    const core::rect<f32> inner(static_cast<f32>(rect.UpperLeftCorner.X + inset),
                                static_cast<f32>(rect.UpperLeftCorner.Y + inset),
                                static_cast<f32>(rect.LowerRightCorner.X - inset),
                                static_cast<f32>(rect.LowerRightCorner.Y - inset));
    drawer->drawRectWithCorner(inner, cornerFactor, static_cast<f32>(border), texture,
                               tint ? *tint : video::SColor(0xffffffff), clip);
}
