// The CPU mipmap chain: the levels' sizes and packing as the engine reads
// them, and every level texel the area average of the level above, odd sides
// included (a chain that took every other texel, or dropped an odd side's
// last texel, would thin ticks and numerals drawn below their size).
#include "gui/draw/AveragedMipmapLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Size {
    uint32_t width, height;
};

std::vector<Size> levelSizes(Size top) {
    std::vector<Size> sizes;
    while (top.width > 1 || top.height > 1) {
        top = {std::max(1u, top.width / 2), std::max(1u, top.height / 2)};
        sizes.push_back(top);
    }
    return sizes;
}

// An independent reference: the overlap of real intervals, in doubles, each
// channel unrounded.
using Exact = std::array<double, 4>;
std::vector<Exact> referenceLevel(const uint32_t* above, Size from, Size to) {
    std::vector<Exact> level(size_t(to.width) * to.height);
    const double sx = double(from.width) / to.width, sy = double(from.height) / to.height;
    for (uint32_t y = 0; y < to.height; ++y) {
        for (uint32_t x = 0; x < to.width; ++x) {
            double sums[4] = {0, 0, 0, 0};
            for (uint32_t v = 0; v < from.height; ++v) {
                const double wy = std::max(0.0, std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, double(v)));
                for (uint32_t u = 0; u < from.width; ++u) {
                    const double wx = std::max(0.0, std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, double(u)));
                    const uint32_t texel = above[size_t(v) * from.width + u];
                    for (int c = 0; c < 4; ++c) sums[c] += wx * wy * ((texel >> (8 * c)) & 0xffu);
                }
            }
            for (int c = 0; c < 4; ++c) level[size_t(y) * to.width + x][c] = sums[c] / (sx * sy);
        }
    }
    return level;
}

std::vector<uint32_t> noise(Size size, uint32_t seed) {
    std::vector<uint32_t> texels(size_t(size.width) * size.height);
    for (uint32_t& texel : texels) {
        seed = seed * 1664525u + 1013904223u;
        texel = seed;
    }
    return texels;
}

TEST(AveragedMipmapLevels, EveryLevelIsTheAreaAverageOfTheOneAboveInTheEnginesPacking) {
    const Size sizes[] = {{2, 2}, {4, 4}, {16, 8}, {3, 3}, {5, 3}, {7, 2}, {1, 7}, {9, 1}, {2, 1}, {1, 2},
                          {33, 17}, {64, 1}, {6, 10}};
    for (const Size top : sizes) {
        const std::string what = std::to_string(top.width) + " x " + std::to_string(top.height);
        const std::vector<uint32_t> texels = noise(top, top.width * 131 + top.height);
        const std::vector<uint32_t> levels = averagedMipmapLevels(texels.data(), top.width, top.height);

        const std::vector<Size> expected = levelSizes(top);
        size_t packed = 0;
        for (const Size s : expected) packed += size_t(s.width) * s.height;
        ASSERT_EQ(levels.size(), packed) << what << ": levels down to 1 x 1, back to back";
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.back().width, 1u) << what;
        EXPECT_EQ(expected.back().height, 1u) << what;

        const uint32_t* above = texels.data();
        Size aboveSize = top;
        size_t offset = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const std::vector<Exact> reference = referenceLevel(above, aboveSize, expected[i]);
            int off = 0;
            for (size_t t = 0; t < reference.size(); ++t)
                for (int c = 0; c < 4; ++c)
                    off += std::fabs(double((levels[offset + t] >> (8 * c)) & 0xffu) - reference[t][c]) > 0.5 + 1e-9;
            EXPECT_EQ(off, 0) << what << ", level " << i + 1 << ": channels not rounded to the nearest average";
            above = levels.data() + offset;
            aboveSize = expected[i];
            offset += reference.size();
        }
    }
}

TEST(AveragedMipmapLevels, OddSidesWeighTheSharedTexelByHalfAndKeepAUniformPictureUniform) {
    // 5 x 1: each texel of the 2 x 1 level covers two and a half texels.
    const uint32_t row[] = {0, 0, 100, 200, 200};
    EXPECT_EQ(averagedMipmapLevels(row, 5, 1), (std::vector<uint32_t>{20, 180, 100}));
    // 3 x 1 to 1 x 1: all three count, the middle one as much as the others.
    const uint32_t three[] = {0, 90, 180};
    EXPECT_EQ(averagedMipmapLevels(three, 3, 1), (std::vector<uint32_t>{90}));
    // Channels each on their own: a clear texel's colour is not weighed by its alpha.
    const uint32_t pair[] = {0x00ff0000u, 0xff000000u};
    EXPECT_EQ(averagedMipmapLevels(pair, 2, 1), (std::vector<uint32_t>{0x80800000u}));

    const Size odd[] = {{37, 5}, {1, 99}, {255, 3}};
    for (const Size s : odd) {
        const std::vector<uint32_t> uniform(size_t(s.width) * s.height, 0xc0804020u);
        const std::vector<uint32_t> levels = averagedMipmapLevels(uniform.data(), s.width, s.height);
        ASSERT_FALSE(levels.empty()) << s.width << " x " << s.height;
        EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](uint32_t t) { return t == 0xc0804020u; }))
            << s.width << " x " << s.height << ": the weights of every level texel add up to one";
    }
}

// A tick one texel wide on an odd column or row, on a clear or an opaque
// ground: the texels that every other texel skips. Averaged, it fades by the
// share of the level texel it covers but is in every level, its alpha too.
TEST(AveragedMipmapLevels, AOneTexelTickStaysInEveryLevel) {
    struct Case { const char* what; uint32_t width, height, ground, tick; bool column; };
    const Case cases[] = {
        {"white column on black", 16, 8, 0xff000000u, 0xffffffffu, true},
        {"white row on clear", 8, 16, 0x00000000u, 0xffffffffu, false},
        {"odd sides, column on clear", 11, 5, 0x00000000u, 0xff20c040u, true},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> texels(size_t(c.width) * c.height, c.ground);
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                if ((c.column ? x : y) == 3) texels[size_t(y) * c.width + x] = c.tick;
        const std::vector<uint32_t> levels = averagedMipmapLevels(texels.data(), c.width, c.height);
        size_t offset = 0;
        int level = 0;
        for (const Size s : levelSizes({c.width, c.height})) {
            ++level;
            // The tick's channel above the ground's: alpha on a clear ground, the grey on black.
            const int channel = c.ground >> 24 ? 0 : 3;
            uint32_t brightest = 0;
            for (size_t i = 0; i < size_t(s.width) * s.height; ++i)
                brightest = std::max(brightest, (levels[offset + i] >> (8 * channel)) & 0xffu);
            // A one-texel line of a picture w wide covers at least 1/w of a level texel.
            const uint32_t share = 255u / (c.column ? c.width : c.height);
            EXPECT_GE(brightest, share) << c.what << ", level " << level << " (" << s.width << " x " << s.height
                                        << "): the tick is not lost";
            offset += size_t(s.width) * s.height;
        }
    }
}

TEST(AveragedMipmapLevels, NothingBelowASingleTexelOrAnEmptyPicture) {
    const uint32_t one = 0x12345678u;
    EXPECT_TRUE(averagedMipmapLevels(&one, 1, 1).empty());
    EXPECT_TRUE(averagedMipmapLevels(&one, 0, 4).empty());
    EXPECT_TRUE(averagedMipmapLevels(nullptr, 4, 4).empty());
}

}  // namespace
