// One look of a button: its pane (a tinted corner texture or a colour gradient
// over the plain button image), an optional icon and an optional text colour.
#pragma once

#include "gui/draw/TextureOnDemand.h"

#include <SColor.h>

class ButtonStyle {
public:
    enum Style : irr::u32 {
        Textured = 0,  // the skin's corner texture, tinted with colors[0]
        Gradient = 1   // the plain button image with the four vertex colours
    };

    ButtonStyle() = default;
    // colors: four colours (top-left, top-right, bottom-left, bottom-right) or
    // null; textColor: one colour or null. The icon is not owned; it is loaded
    // when a button of the style is first drawn.
    ButtonStyle(Style style, const irr::video::SColor* colors, TextureOnDemand icon,
                const irr::video::SColor* textColor);

    Style style = Textured;
    irr::video::SColor colors[4] = {};
    bool hasColors = false;
    TextureOnDemand texture;
    irr::video::SColor textColor;
    bool hasTextColor = false;
};
