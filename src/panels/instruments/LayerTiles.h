// What the drawer's filter sees around each tile of a layer's image, on a
// square grid of tiles over the image: whether it sees a texel that is not all
// transparent, or only opaque texels. The filter's
// reach is given in texels of the image; the drawer repeats textures, so near
// one edge the filter also reads the other and the reach wraps around.
#pragma once

#include <irrTypes.h>

#include <vector>

struct ImageTile {
    enum State : irr::u8 { NONE_VISIBLE, SOME_VISIBLE, ALL_OPAQUE };
    irr::u8 state = SOME_VISIBLE;  // of the texels within reach
};

// The tiles of `side` x `side` over an image of A8R8G8B8 texels whose rows are
// `pitch` texels apart, each seen with `reach` texels around it; tile (x, y)
// is at index y * side + x.
std::vector<ImageTile> classifyTiles(const irr::u32* texels, irr::u32 width, irr::u32 height, irr::u32 pitch,
                                     int side, int reach);
