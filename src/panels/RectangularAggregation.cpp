#include "panels/RectangularAggregation.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

RectangularAggregation::RectangularAggregation(IExtendableSkin* skin_)
    : AggregateSkinExtension(skin_, false, true, nullptr, nullptr, false) {}

void RectangularAggregation::drawSunkenPane(gui::IGUIElement*, const core::rect<s32>& rect,
                                            const core::rect<s32>* clip) {
    core::rect<s32> r = rect;
    if (clip) {
        r.UpperLeftCorner.X = std::max(r.UpperLeftCorner.X, clip->UpperLeftCorner.X);
        r.UpperLeftCorner.Y = std::max(r.UpperLeftCorner.Y, clip->UpperLeftCorner.Y);
        r.LowerRightCorner.X = std::min(r.LowerRightCorner.X, clip->LowerRightCorner.X);
        r.LowerRightCorner.Y = std::min(r.LowerRightCorner.Y, clip->LowerRightCorner.Y);
    }
    // 64-bit area: a huge rectangle must not overflow into a positive value.
    const s64 area = static_cast<s64>(r.getWidth()) * static_cast<s64>(r.getHeight());
    if (r.UpperLeftCorner.X > r.LowerRightCorner.X || r.UpperLeftCorner.Y > r.LowerRightCorner.Y || area <= 0) return;
    skin->getDevice()->getVideoDriver()->draw2DRectangleOutline(r, video::SColor(kOutlineColor));
}
