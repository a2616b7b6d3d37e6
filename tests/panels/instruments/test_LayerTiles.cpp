// What the filter sees around each tile of an image: the tile classification
// against a plain walk over every texel within reach (the image repeating),
// over images with a seam, stray texels, transparent and translucent parts,
// at sizes the grid divides and sizes it does not, and reaches from none to
// more than the image.
#include "panels/instruments/LayerTiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_LayerTiles {

using irr::u32;

namespace {

struct Image {
    u32 width, height;
    std::vector<u32> texels;
};

Image makeImage(u32 width, u32 height, const std::function<u32(u32, u32)>& texel) {
    Image image{width, height, std::vector<u32>(width * height)};
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x) image.texels[y * width + x] = texel(x, y);
    return image;
}

// Every texel the tile overlaps, widened by the reach, visited one by one.
ImageTile walk(const Image& image, int side, int tx, int ty, int reach) {
    const long w = image.width, h = image.height;
    // The texels [first, end) that tile t of `side` overlaps, along one axis of `size`.
    auto first = [&](long t, long size) { return t * size / side; };
    auto end = [&](long t, long size) { return ((t + 1) * size + side - 1) / side; };
    const long x0 = first(tx, w) - reach, x1 = std::min(end(tx, w) + reach, x0 + w);
    const long y0 = first(ty, h) - reach, y1 = std::min(end(ty, h) + reach, y0 + h);
    bool visible = false, opaque = true;
    for (long y = y0; y < y1; ++y) {
        for (long x = x0; x < x1; ++x) {
            const u32 texel = image.texels[((y % h + h) % h) * w + (x % w + w) % w];
            visible = visible || (texel >> 24) != 0;
            opaque = opaque && (texel >> 24) == 255;
        }
    }
    ImageTile tile;
    tile.state = opaque ? ImageTile::ALL_OPAQUE : visible ? ImageTile::SOME_VISIBLE : ImageTile::NONE_VISIBLE;
    return tile;
}

constexpr u32 kSky = 0xFF2878DC, kGround = 0xFF80522A, kWhite = 0xFFFFFFFF, kClear = 0x00000000,
              kHaze = 0x80A0B0C0;

}  // namespace

TEST(LayerTilesTest, EachTileIsWhatTheTexelsWithinReachHold) {
    struct Case {
        const char* name;
        Image image;
        int side;
    };
    const Case cases[] = {
        // Sky over ground, a white rung and a stray texel on the seam of the repeat.
        {"horizon", makeImage(64, 64, [](u32 x, u32 y) {
             if (y == 20 && x >= 24 && x < 40) return kWhite;
             if (x == 0 && y == 63) return kWhite;
             return y < 32 ? kSky : kGround;
         }), 8},
        // An opaque ring with clear inside and outside and a tick.
        {"ring", makeImage(96, 96, [](u32 x, u32 y) {
             const int dx = static_cast<int>(x) - 48, dy = static_cast<int>(y) - 48, r2 = dx * dx + dy * dy;
             if (r2 >= 48 * 48 || r2 < 30 * 30) return kClear;
             return x == 48 && y < 12 ? kWhite : kGround;
         }), 16},
        // Translucent haze beside opaque sky, at sizes the grid does not divide.
        {"haze", makeImage(50, 70, [](u32 x, u32) { return x < 17 ? kHaze : x < 40 ? kSky : kClear; }), 16},
        // Opaque everywhere.
        {"plain", makeImage(32, 32, [](u32, u32) { return kSky; }), 4},
    };
    for (const Case& c : cases) {
        for (int reach : {0, 1, 3, 13, 40, 200}) {
            const std::vector<ImageTile> tiles =
                classifyTiles(c.image.texels.data(), c.image.width, c.image.height, c.image.width, c.side, reach);
            ASSERT_EQ(tiles.size(), static_cast<size_t>(c.side * c.side));
            int counts[3] = {0, 0, 0};
            for (int ty = 0; ty < c.side; ++ty) {
                for (int tx = 0; tx < c.side; ++tx) {
                    const ImageTile expected = walk(c.image, c.side, tx, ty, reach);
                    const ImageTile& got = tiles[static_cast<size_t>(ty * c.side + tx)];
                    const std::string where = std::string(c.name) + " reach " + std::to_string(reach) + " tile " +
                                              std::to_string(tx) + "," + std::to_string(ty);
                    EXPECT_EQ(got.state, expected.state) << where;
                    ++counts[expected.state];
                }
            }
            // The ring, seen closely, has tiles of every kind: the table tells them apart.
            if (std::string(c.name) == "ring" && reach <= 3) {
                for (int count : counts) EXPECT_GT(count, 0) << reach;
            }
        }
    }
}

TEST(LayerTilesTest, RowsApartByThePitchAndNoTexelsAtAll) {
    // The same image with padding after each row classifies as without it.
    const Image image = makeImage(20, 12, [](u32 x, u32 y) { return x < 10 && y < 6 ? kClear : x < 14 ? kHaze : kGround; });
    std::vector<u32> padded(32 * 12, kWhite);
    for (u32 y = 0; y < 12; ++y)
        for (u32 x = 0; x < 20; ++x) padded[y * 32 + x] = image.texels[y * 20 + x];
    const std::vector<ImageTile> plain = classifyTiles(image.texels.data(), 20, 12, 20, 4, 1);
    const std::vector<ImageTile> wide = classifyTiles(padded.data(), 20, 12, 32, 4, 1);
    ASSERT_EQ(plain.size(), wide.size());
    for (size_t t = 0; t < plain.size(); ++t) {
        EXPECT_EQ(plain[t].state, wide[t].state) << t;
    }
    // Nothing to read: visible everywhere, opaque nowhere.
    for (const ImageTile& tile : classifyTiles(nullptr, 20, 12, 20, 4, 1)) EXPECT_EQ(tile.state, ImageTile::SOME_VISIBLE);
}

}  // namespace test_LayerTiles
