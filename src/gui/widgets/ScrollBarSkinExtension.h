// Draw scroll bars and fix their thumb size: plain rectangles, or nine-patch
// textures for thumb and track.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <ITexture.h>

#include <initializer_list>

namespace irr {
class IrrlichtDevice;
namespace video { class IVideoDriver; }
}

class ScrollBarSkinExtension : public IAggregatableSkinExtension {
public:
    // colors: thumb, then track. The thumb is at most thumbScreenFactor of
    // sqrt(screen width * height) and thumbLengthFactor of the bar long.
    ScrollBarSkinExtension(IExtendableSkin* skin, const std::initializer_list<irr::video::SColor>& colors,
                           irr::f32 thumbScreenFactor, irr::f32 thumbLengthFactor);
    ~ScrollBarSkinExtension() override = default;

    virtual void drawScrollbar(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& thumbRect,
                               const irr::core::rect<irr::s32>& trackRect, const irr::core::rect<irr::s32>* clip);
    irr::IrrlichtDevice* getDevice() { return device; }

protected:
    friend class ScrollBar;  // sizes its thumb from the two factors

    // Track in colors[1], then thumb in colors[0], with the engine's rectangles.
    void drawPlain(const irr::core::rect<irr::s32>& thumbRect, const irr::core::rect<irr::s32>& trackRect,
                   const irr::core::rect<irr::s32>* clip);

    irr::video::SColor colors[2];
    irr::f32 thumbScreenFactor;
    irr::f32 thumbLengthFactor;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
};

class ScrollBarImageSkinExtension : public ScrollBarSkinExtension {
public:
    // Textures are not owned. inset (pixels) shrinks both rectangles and sizes
    // the nine-patch corners; thumbGrowth > 0 widens the thumb along x by that
    // fraction of its width on each side and draws it unclipped.
    ScrollBarImageSkinExtension(IExtendableSkin* skin, const std::initializer_list<irr::video::SColor>& colors,
                                irr::f32 thumbScreenFactor, irr::f32 thumbLengthFactor, Drawer2D* drawer,
                                irr::f32 cornerTextureFraction, irr::f32 inset, irr::f32 thumbGrowth,
                                irr::video::ITexture* thumbTexture, irr::video::ITexture* trackTexture);
    ~ScrollBarImageSkinExtension() override = default;

    void drawScrollbar(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& thumbRect,
                       const irr::core::rect<irr::s32>& trackRect, const irr::core::rect<irr::s32>* clip) override;

protected:
    Drawer2D* drawer;
    irr::video::ITexture* thumbTexture;
    irr::video::ITexture* trackTexture;
    irr::f32 cornerTextureFraction;
    irr::f32 inset;
    irr::f32 thumbGrowth;
};
