#include "map3d/FlightDisplayTexels.h"

#include <IImage.h>

#include <algorithm>

using namespace irr;

FlightDisplayTexels::FlightDisplayTexels(const video::IImage& image) : size(image.getDimension()) {
    const s32 w = s32(size.Width), h = s32(size.Height);
    s32 x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (s32 y = 0; y < h; ++y)
        for (s32 x = 0; x < w; ++x)
            if (image.getPixel(u32(x), u32(y)).getAlpha() > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    visible = x1 > x0 ? core::rect<s32>(x0, y0, x1, y1) : core::rect<s32>(0, 0, 0, 0);
    if (w <= 0 || h <= 0) return;

    // From the middle outwards, ring by ring, while every texel of the ring
    // has the middle's colour.
    flat = image.getPixel(u32(w / 2), u32(h / 2));
    const s32 middle = (std::min(w, h) - 1) / 2;
    s32 k = middle;
    auto ringIsFlat = [&](s32 ring) {
        for (s32 x = ring; x < w - ring; ++x)
            if (image.getPixel(u32(x), u32(ring)) != flat || image.getPixel(u32(x), u32(h - 1 - ring)) != flat)
                return false;
        for (s32 y = ring; y < h - ring; ++y)
            if (image.getPixel(u32(ring), u32(y)) != flat || image.getPixel(u32(w - 1 - ring), u32(y)) != flat)
                return false;
        return true;
    };
    if (!ringIsFlat(k)) return;
    while (k > 0 && ringIsFlat(k - 1)) --k;
    flatInset = k < middle ? k : -1;
}

core::rect<f32> FlightDisplayTexels::visibleCoordinates(f32 margin) const {
    if (size.Width == 0 || size.Height == 0) return core::rect<f32>(0.0f, 0.0f, 1.0f, 1.0f);
    const f32 w = f32(size.Width), h = f32(size.Height);
    return core::rect<f32>(std::max(0.0f, (f32(visible.UpperLeftCorner.X) - margin) / w),
                           std::max(0.0f, (f32(visible.UpperLeftCorner.Y) - margin) / h),
                           std::min(1.0f, (f32(visible.LowerRightCorner.X) + margin) / w),
                           std::min(1.0f, (f32(visible.LowerRightCorner.Y) + margin) / h));
}

f32 FlightDisplayTexels::flatFrom() const {
    if (flatInset < 0) return 1.0f;
    // A bilinear sample at u reads the texels about u * W - 0.5 and the next
    // one; from (k + 1) / W on both lie at k or beyond (likewise in height).
    return std::max(f32(flatInset + 1) / f32(size.Width), f32(flatInset + 1) / f32(size.Height));
}
