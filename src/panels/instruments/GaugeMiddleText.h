// A text in the free middle of a round dial, the disc inside its numerals:
// drawn at the panel font's size where that fits, smaller where it would reach
// the numerals. The altimeter's setting and the speed dial's caption use it.
#pragma once

#include <SColor.h>
#include <dimension2d.h>
#include <rect.h>

#include <string>

class FlexibleFont;
struct GaugeGeometry;

struct GaugeMiddleText {
    // The free disc's radius as a share of the dial's radius.
    double freeRadius;
    // Pixels below the dial's centre of the text's middle (textHeightBelow 0.5)
    // or of its top (textHeightBelow 1).
    double offset;
    // The share of the text's height that lies below `offset`: 0.5 or more.
    double textHeightBelow;

    // The share of its size at which a text of the given size fits the free
    // disc: at most 1; 0 when no size fits.
    float share(irr::core::dimension2d<irr::u32> text, const GaugeGeometry& gauge) const;
    // Draws the text, centred across, at that share of the font's default
    // scale (restored afterwards); returns where it went (screen pixels).
    irr::core::rect<irr::s32> draw(FlexibleFont& font, const std::wstring& text, const GaugeGeometry& gauge,
                                   irr::video::SColor colour) const;
};
