// An image widget turning at a constant speed about its centre: a busy
// indicator. The angle follows the widget clock, not the frame count, so every
// spinner of one speed turns in step and at the same speed whatever the frame rate.
#pragma once

#include "gui/widgets/BeautifulGUIImage.h"

class SpinningGUIImage : public BeautifulGUIImage {
public:
    // frequency in turns per second; negative turns the other way.
    SpinningGUIImage(irr::f64 frequency, Drawer2D* drawer, irr::video::ITexture* texture,
                     irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, bool maintainAspectRatio, irr::s32 id,
                     irr::video::SColor color, void* data, irr::gui::IGUIElement* parent,
                     const irr::core::rect<irr::s32>& rectangle);
    ~SpinningGUIImage() override;

    // Turns per second.
    void setFrequency(irr::f64 frequency);
    // The angle in degrees at the widget clock's present time.
    irr::f32 getAngle() const;

protected:
    // The texture turned about the target's centre.
    void drawPicture(const irr::core::rect<irr::s32>& target) override;

private:
    irr::f64 frequency;  // degrees per second
};
