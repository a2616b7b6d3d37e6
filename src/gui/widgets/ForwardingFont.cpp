#include "gui/widgets/ForwardingFont.h"

using namespace irr;

core::dimension2d<u32> ForwardingFont::getDimension(const wchar_t* text) const {
    gui::IGUIFont* font = target();
    return font ? font->getDimension(text) : core::dimension2d<u32>(0, 0);
}

s32 ForwardingFont::getCharacterFromPos(const wchar_t* text, s32 pixel_x) const {
    gui::IGUIFont* font = target();
    return font ? font->getCharacterFromPos(text, pixel_x) : -1;
}

void ForwardingFont::setKerningWidth(s32 kerning) {
    if (gui::IGUIFont* font = target()) font->setKerningWidth(kerning);
}

void ForwardingFont::setKerningHeight(s32 kerning) {
    if (gui::IGUIFont* font = target()) font->setKerningHeight(kerning);
}

s32 ForwardingFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const {
    gui::IGUIFont* font = target();
    return font ? font->getKerningWidth(thisLetter, previousLetter) : 0;
}

s32 ForwardingFont::getKerningHeight() const {
    gui::IGUIFont* font = target();
    return font ? font->getKerningHeight() : 0;
}

void ForwardingFont::setInvisibleCharacters(const wchar_t* s) {
    if (gui::IGUIFont* font = target()) font->setInvisibleCharacters(s);
}
