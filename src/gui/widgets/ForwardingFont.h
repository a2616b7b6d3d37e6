// A font that measures and keeps its settings with another one, the target,
// and leaves only the drawing to its subclass: the override fonts that give a
// button's text a colour or a margin.
#pragma once

#include <IGUIFont.h>

class ForwardingFont : public irr::gui::IGUIFont {
public:
    irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override;
    irr::s32 getCharacterFromPos(const wchar_t* text, irr::s32 pixel_x) const override;
    void setKerningWidth(irr::s32 kerning) override;
    void setKerningHeight(irr::s32 kerning) override;
    irr::s32 getKerningWidth(const wchar_t* thisLetter = 0, const wchar_t* previousLetter = 0) const override;
    irr::s32 getKerningHeight() const override;
    void setInvisibleCharacters(const wchar_t* s) override;

protected:
    // The font that does the work; null when there is none.
    virtual irr::gui::IGUIFont* target() const = 0;
};
