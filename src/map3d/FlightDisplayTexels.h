// What a texture's texels let the flight display overlay leave out of its
// draws. On the software rasterizer the overlay's frame goes mostly into
// filling pixels, and much of it into pixels that change nothing: the fully
// transparent margins of a quad, or a pane's middle where every texel is one
// colour and a flat quad shows the same; and thin textured bands cost the
// rasterizer far more a pixel than untextured ones, which a pane's straight
// sides can be (colour ramps). Measured once per image.
#pragma once

#include <SColor.h>
#include <rect.h>

#include <map>
#include <vector>

namespace irr { namespace video { class IImage; } }

class FlightDisplayTexels {
public:
    // The texels with some alpha, [x0, x1) x [y0, y1) in texels; empty when
    // the whole image is transparent.
    irr::core::rect<irr::s32> visible;
    irr::core::dimension2d<irr::u32> size;
    // The least inset k (texels, the same on every side) such that the texels
    // [k, W - k) x [k, H - k) all have one colour, `flat`; -1 when no inset
    // leaves more than the middle texel's own colour (or the image is empty).
    irr::s32 flatInset = -1;
    irr::video::SColor flat;
    // A pane's rim is often thinner along its sides than its rounded corners
    // reach in. The rim's inset e and the corners' inset c (texels): between
    // c and W - c along each side (likewise in height) every texel from e in
    // has the flat colour and each of the rim's rows the same colour all
    // along (`straightSides`); the least such c, with the least e for it. Without
    // such sides (or a flat middle) e = c = flatInset.
    irr::s32 edgeInset = -1, cornerInset = -1;
    bool straightSides = false;
    // With straight sides, the rim's colours from the outer edge in (edgeInset
    // of them), on the top, bottom, left and right side.
    std::vector<irr::video::SColor> rim[4];
    FlightDisplayTexels() = default;
    explicit FlightDisplayTexels(const irr::video::IImage& image);

    // The texture coordinates that hold every visible texel and `margin`
    // texels around them (kept inside [0, 1]), for a draw whose filtering
    // reaches that far; the whole texture when the image is not known.
    irr::core::rect<irr::f32> visibleCoordinates(irr::f32 margin) const;
    // The share of the texture on each side from which on the coordinates
    // only sample the flat colour under bilinear filtering of the image itself
    // (no smaller mipmap); above 0.5 when there is no flat middle.
    irr::f32 flatFrom() const;
    // The same share from cornerInset: between it and 1 - cornerFlatFrom()
    // along a straight side, bilinear samples read its straight stretch only.
    irr::f32 cornerFlatFrom() const;
    // Disjoint rectangles of texels, in bands of rows, that together hold
    // every visible texel and every texel within `margin` of one: a thin
    // shape such as an arc fills far less of them than of its bounding box.
    // Empty when the image is not known.
    const std::vector<irr::core::rect<irr::s32>>& visiblePieces(irr::s32 margin) const;

private:
    // Whether each texel has some alpha, row by row.
    std::vector<bool> seen;
    mutable std::map<irr::s32, std::vector<irr::core::rect<irr::s32>>> piecesByMargin;
};
