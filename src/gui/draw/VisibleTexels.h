// Where a picture's visible texels lie: those whose alpha reaches a threshold
// (by default any alpha at all). A draw may leave out the rest, which on the
// software rasterizer costs as much as the pixels that show and changes none.
#pragma once

#include <dimension2d.h>
#include <rect.h>

#include <vector>

namespace irr { namespace video { class IImage; } }

class VisibleTexels {
public:
    irr::core::dimension2d<irr::u32> size;
    // Whether each texel is visible, row by row.
    std::vector<bool> mask;
    // The visible texels, [x0, x1) x [y0, y1) in texels; (0, 0, 0, 0) when
    // none is.
    irr::core::rect<irr::s32> bounds{0, 0, 0, 0};

    // Visible: alpha at least `minAlpha`.
    explicit VisibleTexels(const irr::video::IImage& image, irr::u32 minAlpha = 1);

    // `bounds` as fractions of the picture's size; all zero when none is
    // visible.
    irr::core::rect<irr::f32> fractions() const;

    // The bounds of the set cells of a grid `columns` wide and `rows` high,
    // row by row, [x0, x1) x [y0, y1); (0, 0, 0, 0) when none is set.
    static irr::core::rect<irr::s32> boundsOf(const std::vector<bool>& cells, irr::s32 columns, irr::s32 rows);
};
