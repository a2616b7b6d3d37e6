#include "gui/widgets/AggregateSkinExtension.h"

#include "gui/draw/Drawer2D.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

using namespace irr;

AggregateSkinExtension::AggregateSkinExtension(IExtendableSkin* skin_, bool highlightEnabled_, bool drawSunken_,
                                               video::ITexture* texture_, const video::SColor* fillColor_,
                                               bool pressedHighlightEnabled_)
    : IAggregatableSkinExtension(skin_, highlightEnabled_, pressedHighlightEnabled_),
      drawSunken(drawSunken_),
      cornerSize(0.0f),
      texture(texture_),
      fillColor(fillColor_ ? *fillColor_ : video::SColor(0)),
      hasFillColor(fillColor_ != nullptr) {
    const core::dimension2d<u32> screen = skin->getDevice()->getVideoDriver()->getScreenSize();
    cornerSize = 0.005f * std::sqrt(static_cast<f32>(screen.Width) * static_cast<f32>(screen.Height));
}

void AggregateSkinExtension::drawSunkenPane(gui::IGUIElement* element, const core::rect<s32>& rect,
                                            const core::rect<s32>* clip) {
    if (hasFillColor) skin->draw2DRectangle(element, fillColor, rect, clip);
    if (!drawSunken) return;
    if (!texture) {
        skin->draw3DSunkenPane(element, skin->getColor(gui::EGDC_3D_HIGH_LIGHT), false, false, rect, clip);
        return;
    }
    // The nine-patch's corners reach cornerSize beyond rect: widen the clip so
    // that a pane cut by it keeps the rounded corners of its visible part.
    core::rect<s32> widened;
    if (clip) {
        const auto out = [this](s32 edge, f32 sign) { return static_cast<s32>(static_cast<f32>(edge) + sign * cornerSize); };
        widened.UpperLeftCorner.X = out(std::max(rect.UpperLeftCorner.X, clip->UpperLeftCorner.X), -1.0f);
        widened.UpperLeftCorner.Y = out(std::max(rect.UpperLeftCorner.Y, clip->UpperLeftCorner.Y), -1.0f);
        widened.LowerRightCorner.X = out(std::min(rect.LowerRightCorner.X, clip->LowerRightCorner.X), 1.0f);
        widened.LowerRightCorner.Y = out(std::min(rect.LowerRightCorner.Y, clip->LowerRightCorner.Y), 1.0f);
    }
    const core::rect<f32> r(static_cast<f32>(rect.UpperLeftCorner.X), static_cast<f32>(rect.UpperLeftCorner.Y),
                            static_cast<f32>(rect.LowerRightCorner.X), static_cast<f32>(rect.LowerRightCorner.Y));
    skin->getDrawer2D()->drawRectWithCorner(r, 0.2f, cornerSize, texture, video::SColor(255, 255, 255, 255),
                                            clip ? &widened : nullptr);
}
