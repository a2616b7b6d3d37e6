// The contrast between a text and the box behind it, as the WCAG
// measure it (ratio of relative luminances, 1 to 21), and the box colour
// nearest to a wanted one under which a text reaches a given ratio. Every
// colour has 4.58:1 or more against black or against white, so a ratio of
// 4.5 is always reached.
#pragma once

#include <SColor.h>

// Relative luminance of the colour's red, green and blue (sRGB), 0 to 1.
double relativeLuminance(irr::video::SColor colour);
// (lighter + 0.05) / (darker + 0.05).
double contrastRatio(irr::video::SColor a, irr::video::SColor b);
// The box colour itself when the text already has `minimum` against it;
// otherwise the box mixed toward black or white, as little as needed (the
// direction away from the text's luminance first). The box's alpha stays.
irr::video::SColor contrastingBox(irr::video::SColor text, irr::video::SColor box, double minimum);
// A text colour that reads on `background`: the text mixed toward black or
// white as little as needed to reach `minimum` (colours a file prescribes stay
// as they are wherever they already read).
inline irr::video::SColor contrastingText(irr::video::SColor text, irr::video::SColor background, double minimum) {
    return contrastingBox(background, text, minimum);
}
