#include "gui/widgets/PaddedButtonFont.h"

#include "gui/draw/FlexibleFont.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>

#include <algorithm>

using namespace irr;

float PaddedButtonFont::share(u32 textWidth, s32 width, s32 margin) {
    const s32 room = std::max(1, width - 2 * margin);
    if (textWidth <= static_cast<u32>(room)) return 1.0f;
    return static_cast<float>(room) / static_cast<float>(textWidth);
}

gui::IGUIFont* PaddedButtonFont::target() const {
    gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
    gui::IGUIFont* font = skin ? skin->getFont(gui::EGDF_BUTTON) : nullptr;
    return font == this ? nullptr : font;
}

void PaddedButtonFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
                            bool hcenter, bool vcenter, const core::rect<s32>* clip) {
    gui::IGUIFont* font = target();
    if (!font) return;
    auto* scalable = dynamic_cast<FlexibleFont*>(font);
    const float s = scalable ? share(font->getDimension(text.c_str()).Width, position.getWidth(), margin) : 1.0f;
    if (s >= 1.0f) {
        font->draw(text, position, color, hcenter, vcenter, clip);
        return;
    }
    const core::vector2d<f32> kept = scalable->getDefaultScale();
    scalable->setDefaultScale(kept * s);
    font->draw(text, position, color, hcenter, vcenter, clip);
    scalable->setDefaultScale(kept);
}
