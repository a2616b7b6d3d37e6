// The engine's buttons have no text colour of their own: they draw their text
// in the skin's button-text colour. Installed as a button's override font, this
// font draws every text of that button in one colour with the font it wraps
// (or, with none, the skin's current button font).
#pragma once

#include "gui/widgets/ForwardingFont.h"

namespace irr { namespace gui { class IGUIEnvironment; } }

class ButtonTextColorFont : public ForwardingFont {
public:
    // wrapped may be null; it is grabbed.
    ButtonTextColorFont(irr::gui::IGUIEnvironment* env, irr::gui::IGUIFont* wrapped, irr::video::SColor color);
    ~ButtonTextColorFont() override;
    ButtonTextColorFont(const ButtonTextColorFont&) = delete;
    ButtonTextColorFont& operator=(const ButtonTextColorFont&) = delete;

    irr::video::SColor getColor() const { return color; }
    void setColor(irr::video::SColor c) { color = c; }
    // The font this one draws with, null for the skin's button font.
    irr::gui::IGUIFont* getWrapped() const { return wrapped; }

    void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor ignored,
              bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = 0) override;

private:
    irr::gui::IGUIFont* target() const override;

    irr::gui::IGUIEnvironment* env;
    irr::gui::IGUIFont* wrapped;
    irr::video::SColor color;
};
