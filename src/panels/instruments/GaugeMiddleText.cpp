#include "panels/instruments/GaugeMiddleText.h"

#include "gui/draw/FlexibleFont.h"
#include "panels/instruments/GaugeGeometry.h"

#include <algorithm>
#include <cmath>

using namespace irr;

float GaugeMiddleText::share(core::dimension2d<u32> text, const GaugeGeometry& gauge) const {
    // The text's lower corners (s tw / 2, offset + k s th) inside the free disc:
    // (s tw / 2)^2 + (offset + k s th)^2 <= r^2, a quadratic in s. The upper
    // corners lie nearer the centre while the text's middle is not above it.
    const double tw = text.Width, th = text.Height, k = textHeightBelow;
    const double r = freeRadius * 0.5 * gauge.dialSize.Width;
    const double a = 0.25 * tw * tw + k * k * th * th, b = 2.0 * offset * k * th, c = offset * offset - r * r;
    if (a <= 0.0) return 1.0f;
    if (c >= 0.0) return 0.0f;
    const double s = (-b + std::sqrt(b * b - 4.0 * a * c)) / (2.0 * a);
    return static_cast<float>(std::min(1.0, s));
}

core::rect<s32> GaugeMiddleText::draw(FlexibleFont& font, const std::wstring& text, const GaugeGeometry& gauge,
                                      video::SColor colour) const {
    const core::vector2d<f32> kept = font.getDefaultScale();
    font.setDefaultScale(kept * share(font.getDimension(text.c_str()), gauge));
    const core::dimension2d<u32> size = font.getDimension(text.c_str());
    const core::rect<s32>& q = gauge.square;
    const s32 x = (q.UpperLeftCorner.X + q.LowerRightCorner.X) / 2;
    const s32 top = (q.UpperLeftCorner.Y + q.LowerRightCorner.Y) / 2 + static_cast<s32>(std::lround(offset)) -
                    static_cast<s32>(std::lround((1.0 - textHeightBelow) * size.Height));
    const s32 halfW = static_cast<s32>(size.Width / 2);
    const core::rect<s32> placed(x - halfW, top, x + halfW, top + static_cast<s32>(size.Height));
    if (size.Width > 0 && size.Height > 0) font.draw(text.c_str(), placed, colour, true, true, &gauge.square);
    font.setDefaultScale(kept);
    return placed;
}
