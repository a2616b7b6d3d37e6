#include "panels/ButtonTexture.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/IAggregatableGUIElement.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <utility>

using namespace irr;

namespace button_texture {
const video::SColor kWhite(255, 255, 255, 255);
}  // namespace button_texture

ButtonTexture::ButtonTexture(video::IVideoDriver* driver_, Drawer2D* drawer_, std::string path, f32 cornerFactor_,
                             f32 screenFactor_, TextureOnDemand::MissingReport missing)
    : driver(driver_),
      drawer(drawer_),
      texture(driver_, std::move(path), std::move(missing)),
      cornerFactor(cornerFactor_),
      screenFactor(screenFactor_),
      pictures(driver_, drawer_) {}

ButtonTexture::~ButtonTexture() = default;

s32 ButtonTexture::getBorder(const core::rect<s32>& rect) const {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 a = nearestInt(static_cast<double>(std::min(screen.Width, screen.Height)) * screenFactor);
    const s32 b = nearestInt(static_cast<double>(std::min(rect.getWidth(), rect.getHeight())) * cornerFactor);
    return std::min(a, b);
}

void ButtonTexture::drawDirect(const core::rect<s32>& rect, const core::rect<s32>* clip, video::SColor tint,
                               bool borderOutside) {
    const s32 border = getBorder(rect);
    const s32 inset = borderOutside ? 0 : border;
    const core::rect<f32> inner(static_cast<f32>(rect.UpperLeftCorner.X + inset),
                                static_cast<f32>(rect.UpperLeftCorner.Y + inset),
                                static_cast<f32>(rect.LowerRightCorner.X - inset),
                                static_cast<f32>(rect.LowerRightCorner.Y - inset));
    drawer->drawRectWithCorner(inner, cornerFactor, static_cast<f32>(border), texture, tint, clip);
}

void ButtonTexture::drawButton(const core::rect<s32>& rect, const core::rect<s32>* clip, const video::SColor* tint,
                               bool borderOutside) {
    if (!texture) return;
    if (!drawPicture(rect, clip, tint, borderOutside))
        drawDirect(rect, clip, tint ? *tint : button_texture::kWhite, borderOutside);
}

bool ButtonTexture::drawPicture(const core::rect<s32>& rect, const core::rect<s32>* clip, const video::SColor* tint,
                                bool borderOutside) {
    if (!texture) return false;
    // The pane's alpha is its image's alone, as the drawer's alpha material
    // draws it directly: the picture leaves the tint's alpha out too.
    const video::SColor given = tint ? *tint : button_texture::kWhite;
    const video::SColor colour(255, given.getRed(), given.getGreen(), given.getBlue());
    const s32 border = getBorder(rect);
    // The drawn pane: with the border outside, the rectangle grown by it.
    const core::rect<s32> pane = borderOutside ? core::rect<s32>(rect.UpperLeftCorner.X - border,
                                                                 rect.UpperLeftCorner.Y - border,
                                                                 rect.LowerRightCorner.X + border,
                                                                 rect.LowerRightCorner.Y + border)
                                               : rect;
    PanePictures::Key key;
    key.size = core::dimension2d<s32>(pane.getWidth(), pane.getHeight());
    key.image = texture;
    key.colours[0] = colour;
    key.variant = border * 2 + (borderOutside ? 1 : 0);
    return pictures.draw(key, pane.UpperLeftCorner, clip, [&] {
        const core::rect<s32> at = borderOutside ? core::rect<s32>(border, border, key.size.Width - border,
                                                                   key.size.Height - border)
                                                 : core::rect<s32>(0, 0, key.size.Width, key.size.Height);
        drawDirect(at, nullptr, colour, borderOutside);
    });
}
