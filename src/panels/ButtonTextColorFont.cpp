#include "panels/ButtonTextColorFont.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>

using namespace irr;

ButtonTextColorFont::ButtonTextColorFont(gui::IGUIEnvironment* env_, gui::IGUIFont* wrapped_, video::SColor color_)
    : env(env_), wrapped(wrapped_), color(color_) {
    if (wrapped) wrapped->grab();
}

ButtonTextColorFont::~ButtonTextColorFont() {
    if (wrapped) wrapped->drop();
}

gui::IGUIFont* ButtonTextColorFont::target() const {
    if (wrapped) return wrapped;
    gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
    gui::IGUIFont* font = skin ? skin->getFont(gui::EGDF_BUTTON) : nullptr;
    return font == this ? nullptr : font;
}

void ButtonTextColorFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor,
                               bool hcenter, bool vcenter, const core::rect<s32>* clip) {
    if (gui::IGUIFont* font = target()) font->draw(text, position, color, hcenter, vcenter, clip);
}

core::dimension2d<u32> ButtonTextColorFont::getDimension(const wchar_t* text) const {
    gui::IGUIFont* font = target();
    return font ? font->getDimension(text) : core::dimension2d<u32>(0, 0);
}

s32 ButtonTextColorFont::getCharacterFromPos(const wchar_t* text, s32 pixel_x) const {
    gui::IGUIFont* font = target();
    return font ? font->getCharacterFromPos(text, pixel_x) : -1;
}

void ButtonTextColorFont::setKerningWidth(s32 kerning) {
    if (gui::IGUIFont* font = target()) font->setKerningWidth(kerning);
}

void ButtonTextColorFont::setKerningHeight(s32 kerning) {
    if (gui::IGUIFont* font = target()) font->setKerningHeight(kerning);
}

s32 ButtonTextColorFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const {
    gui::IGUIFont* font = target();
    return font ? font->getKerningWidth(thisLetter, previousLetter) : 0;
}

s32 ButtonTextColorFont::getKerningHeight() const {
    gui::IGUIFont* font = target();
    return font ? font->getKerningHeight() : 0;
}

void ButtonTextColorFont::setInvisibleCharacters(const wchar_t* s) {
    if (gui::IGUIFont* font = target()) font->setInvisibleCharacters(s);
}
