#include "gui/draw/VisibleTexels.h"

#include <IImage.h>

#include <algorithm>

using namespace irr;

VisibleTexels::VisibleTexels(const video::IImage& image, u32 minAlpha) : size(image.getDimension()) {
    mask.assign(size_t(size.Width) * size_t(size.Height), false);
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
            if (image.getPixel(x, y).getAlpha() >= minAlpha) mask[size_t(y) * size_t(size.Width) + size_t(x)] = true;
    bounds = boundsOf(mask, s32(size.Width), s32(size.Height));
}

core::rect<f32> VisibleTexels::fractions() const {
    if (bounds.getArea() == 0) return core::rect<f32>(0.0f, 0.0f, 0.0f, 0.0f);
    const f32 w = f32(size.Width), h = f32(size.Height);
    return core::rect<f32>(f32(bounds.UpperLeftCorner.X) / w, f32(bounds.UpperLeftCorner.Y) / h,
                           f32(bounds.LowerRightCorner.X) / w, f32(bounds.LowerRightCorner.Y) / h);
}

core::rect<s32> VisibleTexels::boundsOf(const std::vector<bool>& cells, s32 columns, s32 rows) {
    s32 left = columns, top = rows, right = 0, bottom = 0;
    for (s32 y = 0; y < rows; ++y)
        for (s32 x = 0; x < columns; ++x)
            if (cells[size_t(y) * size_t(columns) + size_t(x)]) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return left < right ? core::rect<s32>(left, top, right, bottom) : core::rect<s32>(0, 0, 0, 0);
}
