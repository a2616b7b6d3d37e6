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
