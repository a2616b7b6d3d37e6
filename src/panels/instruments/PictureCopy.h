// A picture drawn once into a texture of exactly its size on the screen and
// copied each frame texel for texel, judged on a grid of square cells:
// copying a transparent texel leaves the frame as it is, so a large rectangle
// of cells of those alone (a bezel's middle) is left out; an opaque texel
// blended gives the texel itself, so a large rectangle of cells of those alone
// (a dial's face) is copied without blending, which does not read the frame;
// the rest, within the first and last rows and columns that show something,
// is blended as a direct drawing is. Cells at integer pixel edges, copied
// texel for texel, meet without a seam; few wide rectangles of them (see
// CellRectangles.h), as each costs more than its pixels.
#pragma once

#include "gui/draw/Drawer2D.h"

#include <dimension2d.h>
#include <rect.h>
#include <vector2d.h>

#include <vector>

namespace irr { namespace video { class ITexture; } }

// The parts to copy, in texels of the picture.
struct PictureParts {
    std::vector<irr::core::rect<irr::s32>> opaque, blended;
};

// Side in texels of the cells a picture is judged in.
constexpr irr::s32 kPictureCell = 8;

// The parts of `picture` (`size` texels; `mirrored`: stored upside down, as
// the panel shell turns render targets upright). A picture that cannot be read
// is copied whole, blended.
PictureParts findPictureParts(irr::video::ITexture* picture, irr::core::dimension2d<irr::s32> size, bool mirrored);

// The parts copied texel for texel, unfiltered, in the drawer's quad
// material, the picture's corner at `at` (viewport coordinates), through
// `mesh`; within `clip` as the drawer clips, when given. The drawer's
// filtering is left as the caller had it.
void copyPictureParts(Drawer2D* drawer, Drawer2D::MeshBuffer& mesh, irr::video::ITexture* picture,
                      const PictureParts& parts, irr::core::dimension2d<irr::s32> size,
                      irr::core::vector2d<irr::s32> at, bool mirrored,
                      const irr::core::rect<irr::s32>* clip = nullptr);
