// The mipmap levels of a 32-bit texture (four 8-bit channels a texel), each
// level the area average of the one above. Computed here so that a software
// rasterizer does not build them: llvmpipe draws each level from the one
// above and compiles a drawing program for every shape of texture, which is
// most of a start's texture upload time.
//
// Level sizes halve with a floor of 1 (5 x 1 gives 2 x 1, then 1 x 1). A level
// texel averages the part of the level above that it covers, so an odd side
// weighs the texel it shares with its neighbour by half: no texel is dropped
// and none counts twice. Channels are averaged each on its own, as the
// driver's own levels are (no premultiplied alpha).
#pragma once

#include <cstdint>
#include <vector>

// The levels below the top one, smallest last, packed one after the other
// with no gap between rows: the layout the engine's addTexture takes as its
// mipmap data. Empty for a 1 x 1 or an empty top level.
std::vector<uint32_t> averagedMipmapLevels(const uint32_t* top, uint32_t width, uint32_t height);
