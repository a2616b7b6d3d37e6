#include "map3d/FlightDisplayTexels.h"

#include "gui/draw/VisibleTexels.h"

#include <IImage.h>

#include <algorithm>
#include <utility>

using namespace irr;

FlightDisplayTexels::FlightDisplayTexels(const video::IImage& image) : size(image.getDimension()) {
    VisibleTexels texels(image);
    visible = texels.bounds;
    seen = std::move(texels.mask);
    const s32 w = s32(size.Width), h = s32(size.Height);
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
    if (flatInset < 0) return;

    // Each side's lines of texels from the outer edge in, up to the flat
    // middle's ring: for each, the least corner inset that leaves only texels
    // of its middle's colour (a rim row) or only flat ones between it and the
    // other corner. A rim e then needs the corners at the largest of those of
    // its rim lines and of the flat lines inside it, on every side.
    std::vector<s32> rimNeeds[4], flatNeeds[4];
    for (int side = 0; side < 4; ++side) {
        const bool horizontal = side < 2;
        const s32 length = horizontal ? w : h;
        for (s32 depth = 0; depth < flatInset; ++depth) {
            auto texel = [&](s32 along) {
                const s32 x = horizontal ? along : side == 2 ? depth : w - 1 - depth;
                const s32 y = !horizontal ? along : side == 0 ? depth : h - 1 - depth;
                return image.getPixel(u32(x), u32(y));
            };
            const video::SColor middleColour = texel(length / 2);
            s32 rimNeed = 0, flatNeed = 0;
            for (s32 along = 0; along < length; ++along) {
                const video::SColor t = texel(along);
                const s32 inset = std::min(along, length - 1 - along) + 1;
                if (t != middleColour) rimNeed = std::max(rimNeed, inset);
                if (t != flat) flatNeed = std::max(flatNeed, inset);
            }
            rimNeeds[side].push_back(rimNeed);
            flatNeeds[side].push_back(flatNeed);
        }
    }
    // Only the corner squares stay textured (the sides go as ramps, one quad
    // a rim row): the least corner inset, with the thinnest rim for it.
    edgeInset = cornerInset = flatInset;
    for (s32 e = 0; e <= flatInset; ++e) {
        s32 c = flatInset;
        for (int side = 0; side < 4; ++side)
            for (s32 depth = 0; depth < flatInset; ++depth)
                c = std::max(c, depth < e ? rimNeeds[side][size_t(depth)] : flatNeeds[side][size_t(depth)]);
        if (2 * (c + 1) >= std::min(w, h)) continue; // no straight stretch left between the corners
        if (!straightSides || c < cornerInset) edgeInset = e, cornerInset = c, straightSides = true;
    }
    if (!straightSides) return;
    const u32 c = u32(cornerInset);
    for (u32 i = 0; i < u32(edgeInset); ++i) {
        rim[0].push_back(image.getPixel(c, i));
        rim[1].push_back(image.getPixel(c, u32(h) - 1 - i));
        rim[2].push_back(image.getPixel(i, c));
        rim[3].push_back(image.getPixel(u32(w) - 1 - i, c));
    }
}

core::rect<f32> FlightDisplayTexels::visibleCoordinates(f32 margin) const {
    if (size.Width == 0 || size.Height == 0) return core::rect<f32>(0.0f, 0.0f, 1.0f, 1.0f);
    const f32 w = f32(size.Width), h = f32(size.Height);
    return core::rect<f32>(std::max(0.0f, (f32(visible.UpperLeftCorner.X) - margin) / w),
                           std::max(0.0f, (f32(visible.UpperLeftCorner.Y) - margin) / h),
                           std::min(1.0f, (f32(visible.LowerRightCorner.X) + margin) / w),
                           std::min(1.0f, (f32(visible.LowerRightCorner.Y) + margin) / h));
}

namespace {
// The share of the texture from which bilinear samples read texels at
// `inset` or beyond only: a sample at u reads the texels about u * W - 0.5
// and the next one (likewise in height); above 0.5 without an inset.
f32 shareFrom(s32 inset, core::dimension2d<u32> size) {
    if (inset < 0) return 1.0f;
    return std::max(f32(inset + 1) / f32(size.Width), f32(inset + 1) / f32(size.Height));
}
} // namespace

f32 FlightDisplayTexels::flatFrom() const { return shareFrom(flatInset, size); }

f32 FlightDisplayTexels::cornerFlatFrom() const { return shareFrom(cornerInset, size); }

const std::vector<core::rect<s32>>& FlightDisplayTexels::visiblePieces(s32 margin) const {
    margin = std::max(margin, 0);
    auto known = piecesByMargin.find(margin);
    if (known != piecesByMargin.end()) return known->second;
    std::vector<core::rect<s32>>& pieces = piecesByMargin[margin];
    const s32 w = s32(size.Width), h = s32(size.Height);
    if (seen.size() != size_t(w) * size_t(h) || w <= 0 || h <= 0) return pieces;
    // Bands of a sixteenth of the height; each band's columns that hold a
    // visible texel within the margin above, below or beside, in runs.
    const s32 band = std::max<s32>(8, h / 16);
    std::vector<bool> column(size_t(w), false);
    for (s32 top = 0; top < h; top += band) {
        const s32 bottom = std::min(h, top + band);
        std::fill(column.begin(), column.end(), false);
        for (s32 y = std::max(0, top - margin); y < std::min(h, bottom + margin); ++y)
            for (s32 x = 0; x < w; ++x)
                if (seen[size_t(y) * size_t(w) + size_t(x)]) column[size_t(x)] = true;
        s32 runStart = -1, runEnd = -1;
        for (s32 x = 0; x < w; ++x) {
            if (!column[size_t(x)]) continue;
            const s32 from = std::max(0, x - margin), to = std::min(w, x + margin + 1);
            if (runStart >= 0 && from <= runEnd) {
                runEnd = std::max(runEnd, to);
                continue;
            }
            if (runStart >= 0) pieces.emplace_back(runStart, top, runEnd, bottom);
            runStart = from, runEnd = to;
        }
        if (runStart >= 0) pieces.emplace_back(runStart, top, runEnd, bottom);
    }
    return pieces;
}
