// The text style every hypertext element lays itself out with. A plain record,
// copied by value into each element at layout.
#pragma once

#include <SColor.h>

class FlexibleFont;

struct Style {
    explicit Style(FlexibleFont* font = nullptr) : font(font) {}

    // Same font object, scales within 0.01, same colours and flags: a layout
    // made for one is valid for the other.
    bool operator==(const Style& other) const;
    bool operator!=(const Style& other) const { return !(*this == other); }

    FlexibleFont* font;  // not owned; may be null (nothing is drawn)
    float scale = 1.0f;
    irr::video::SColor textColor = irr::video::SColor(255, 0, 0, 0);
    irr::video::SColor backgroundColor = irr::video::SColor(255, 0, 0, 0);
    irr::video::SColor hoverColor = irr::video::SColor(255, 0, 0, 0);
    irr::video::SColor pressedColor = irr::video::SColor(255, 0, 0, 0);
    // What the page shows behind a text that draws no background of its own;
    // alpha 0: not known, the text keeps its colour.
    irr::video::SColor paneColor = irr::video::SColor(0, 0, 0, 0);
    bool drawBackground = false;
    bool drawFrame = false;
    bool centered = false;
};
