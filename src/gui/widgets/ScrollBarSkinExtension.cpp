#include "gui/widgets/ScrollBarSkinExtension.h"

#include "gui/draw/Drawer2D.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

namespace {

core::rect<f32> insetRect(f32 left, f32 top, f32 right, f32 bottom, f32 inset) {
    return core::rect<f32>(left + inset, top + inset, right - inset, bottom - inset);
}

core::rect<f32> insetRect(const core::rect<s32>& r, f32 inset) {
    return insetRect(static_cast<f32>(r.UpperLeftCorner.X), static_cast<f32>(r.UpperLeftCorner.Y),
                     static_cast<f32>(r.LowerRightCorner.X), static_cast<f32>(r.LowerRightCorner.Y), inset);
}

}  // namespace

ScrollBarSkinExtension::ScrollBarSkinExtension(IExtendableSkin* skin_, const std::initializer_list<video::SColor>& colors_,
                                               f32 thumbScreenFactor_, f32 thumbLengthFactor_)
    : IAggregatableSkinExtension(skin_, false, false),
      colors{video::SColor(0), video::SColor(0)},
      thumbScreenFactor(thumbScreenFactor_),
      thumbLengthFactor(thumbLengthFactor_),
      device(skin_->getDevice()),
      driver(device->getVideoDriver()) {
    // Thumb, then track; a short list leaves the missing colour transparent.
    int i = 0;
    for (const video::SColor& c : colors_) {
        if (i == 2) break;
        colors[i++] = c;
    }
}

void ScrollBarSkinExtension::drawPlain(const core::rect<s32>& thumbRect, const core::rect<s32>& trackRect,
                                       const core::rect<s32>* clip) {
    driver->draw2DRectangle(colors[1], trackRect, clip);
    driver->draw2DRectangle(colors[0], thumbRect, clip);
}

void ScrollBarSkinExtension::drawScrollbar(gui::IGUIElement*, const core::rect<s32>& thumbRect,
                                           const core::rect<s32>& trackRect, const core::rect<s32>* clip) {
    drawPlain(thumbRect, trackRect, clip);
}

ScrollBarImageSkinExtension::ScrollBarImageSkinExtension(IExtendableSkin* skin_,
                                                         const std::initializer_list<video::SColor>& colors_,
                                                         f32 thumbScreenFactor_, f32 thumbLengthFactor_,
                                                         Drawer2D* drawer_, f32 cornerTextureFraction_, f32 inset_,
                                                         f32 thumbGrowth_, video::ITexture* thumbTexture_,
                                                         video::ITexture* trackTexture_)
    : ScrollBarSkinExtension(skin_, colors_, thumbScreenFactor_, thumbLengthFactor_),
      drawer(drawer_),
      thumbTexture(thumbTexture_),
      trackTexture(trackTexture_),
      cornerTextureFraction(cornerTextureFraction_),
      inset(inset_),
      thumbGrowth(thumbGrowth_) {}

void ScrollBarImageSkinExtension::drawScrollbar(gui::IGUIElement*, const core::rect<s32>& thumbRect,
                                                const core::rect<s32>& trackRect, const core::rect<s32>* clip) {
    if (!thumbTexture || !trackTexture) {
        drawPlain(thumbRect, trackRect, clip);
        return;
    }
    drawer->drawRectWithCorner(insetRect(trackRect, inset), cornerTextureFraction, inset, trackTexture, colors[1],
                               clip);
    if (static_cast<double>(thumbGrowth) > 0.001) {
        // The grown thumb may stand out of the track, so it is not clipped.
        const f32 g = thumbGrowth * static_cast<f32>(thumbRect.LowerRightCorner.X - thumbRect.UpperLeftCorner.X);
        const f32 left = static_cast<f32>(static_cast<s32>(static_cast<f32>(thumbRect.UpperLeftCorner.X) - g)) + inset;
        const f32 right = static_cast<f32>(static_cast<s32>(static_cast<f32>(thumbRect.LowerRightCorner.X) + g)) - inset;
        const core::rect<f32> r(left, static_cast<f32>(thumbRect.UpperLeftCorner.Y) + inset, right,
                                static_cast<f32>(thumbRect.LowerRightCorner.Y) - inset);
        drawer->drawRectWithCorner(r, cornerTextureFraction, inset, thumbTexture, colors[0], nullptr);
    } else {
        drawer->drawRectWithCorner(insetRect(thumbRect, inset), cornerTextureFraction, inset, thumbTexture, colors[0],
                                   clip);
    }
}
