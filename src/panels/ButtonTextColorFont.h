// The engine's buttons have no text colour of their own: they draw their text
// in the skin's button-text colour. Installed as a button's override font, this
// font draws every text of that button in one colour with the font it wraps
// (or, with none, the skin's current button font).
#pragma once

#include <IGUIFont.h>

namespace irr { namespace gui { class IGUIEnvironment; } }

class ButtonTextColorFont : public irr::gui::IGUIFont {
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
    irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override;
    irr::s32 getCharacterFromPos(const wchar_t* text, irr::s32 pixel_x) const override;
    void setKerningWidth(irr::s32 kerning) override;
    void setKerningHeight(irr::s32 kerning) override;
    irr::s32 getKerningWidth(const wchar_t* thisLetter = 0, const wchar_t* previousLetter = 0) const override;
    irr::s32 getKerningHeight() const override;
    void setInvisibleCharacters(const wchar_t* s) override;

private:
    // The font that does the work; null when there is none.
    irr::gui::IGUIFont* target() const;

    irr::gui::IGUIEnvironment* env;
    irr::gui::IGUIFont* wrapped;
    irr::video::SColor color;
};
