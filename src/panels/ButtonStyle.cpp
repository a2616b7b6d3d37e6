#include "panels/ButtonStyle.h"

#include <utility>

ButtonStyle::ButtonStyle(Style style_, const irr::video::SColor* colors_, TextureOnDemand icon,
                         const irr::video::SColor* textColor_)
    : style(style_), texture(std::move(icon)) {
    if (colors_) {
        for (int i = 0; i < 4; ++i) colors[i] = colors_[i];
        hasColors = true;
    }
    if (textColor_) {
        textColor = *textColor_;
        hasTextColor = true;
    }
}
