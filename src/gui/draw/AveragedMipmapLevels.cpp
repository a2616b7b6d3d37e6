/*
 * Starting from the top image, builds each smaller level by area averaging the one before it.
 * tapsAlong works out the weights along one side, averageInto multiplies column and row weights
 * into a two-dimensional average, and averagedMipmapLevels sizes one buffer for the whole chain
 * and fills it down to 1 x 1. The weights are whole numbers, so rounding happens just once per
 * channel of a texel.
 */
#include "gui/draw/AveragedMipmapLevels.h"

#include <algorithm>

namespace {

// One level texel's share of the texels above it along one side: a texel of
// the level above spans `smaller` units and one of this level `larger` units,
// so the weights of a level texel add up to `larger`.
struct Tap {
    uint32_t first = 0;
    uint32_t weights[3] = {0, 0, 0};
};

std::vector<Tap> tapsAlong(uint32_t larger, uint32_t smaller) {
    std::vector<Tap> taps(smaller);
    for (uint32_t i = 0; i < smaller; ++i) {
        const uint64_t begin = uint64_t(i) * larger, end = begin + larger;
        Tap& tap = taps[i];
        tap.first = uint32_t(begin / smaller);
        // Three taps suffice because `smaller` is half of `larger` rounded down, but at least 1.
        // For 5 to 2, texel 0 covers units 0 to 5 and gets weights 2, 2, 1 from index 0; texel 1
        // covers 5 to 10 and gets 1, 2, 2 from index 2.
        for (uint32_t k = 0; k < 3; ++k) {
            const uint64_t from = std::max<uint64_t>(begin, uint64_t(tap.first + k) * smaller);
            const uint64_t to = std::min<uint64_t>(end, uint64_t(tap.first + k + 1) * smaller);
            tap.weights[k] = to > from ? uint32_t(to - from) : 0;
        }
    }
    return taps;
}

void averageInto(const uint32_t* above, uint32_t aboveWidth, uint32_t aboveHeight, uint32_t* level, uint32_t width,
                 uint32_t height) {
    const std::vector<Tap> columns = tapsAlong(aboveWidth, width);
    const std::vector<Tap> rows = tapsAlong(aboveHeight, height);
    const uint64_t total = uint64_t(aboveWidth) * aboveHeight;
    for (uint32_t y = 0; y < height; ++y) {
        const Tap& row = rows[y];
        for (uint32_t x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            uint64_t sums[4] = {0, 0, 0, 0};
            for (uint32_t j = 0; j < 3; ++j) {
                // Needed for more than speed: for 4 to 2 the second texel starts at index 2, and
                // its third tap, of weight 0, would lie past the side.
                if (!row.weights[j]) continue;
                const uint32_t* source = above + size_t(row.first + j) * aboveWidth + column.first;
                for (uint32_t i = 0; i < 3; ++i) {
                    const uint64_t weight = uint64_t(row.weights[j]) * column.weights[i];
                    if (!weight) continue;
                    const uint32_t texel = source[i];
                    for (int c = 0; c < 4; ++c) sums[c] += weight * ((texel >> (8 * c)) & 0xffu);
                }
            }
            uint32_t texel = 0;
            // The weights add up to total, so adding half of it first rounds to the nearest value
            // and cannot exceed 255.
            for (int c = 0; c < 4; ++c) texel |= uint32_t((sums[c] + total / 2) / total) << (8 * c);
            level[size_t(y) * width + x] = texel;
        }
    }
}

}  // namespace

std::vector<uint32_t> averagedMipmapLevels(const uint32_t* top, uint32_t width, uint32_t height) {
    std::vector<uint32_t> levels;
    if (!top || width == 0 || height == 0) return levels;
    size_t count = 0;
    for (uint32_t w = width, h = height; w > 1 || h > 1;) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        count += size_t(w) * h;
    }
    // Sized once, before above and level point into the buffer: growing it later would invalidate
    // them.
    levels.resize(count);
    const uint32_t* above = top;
    uint32_t* level = levels.data();
    for (uint32_t w = width, h = height; w > 1 || h > 1;) {
        const uint32_t smallerWidth = std::max(1u, w / 2), smallerHeight = std::max(1u, h / 2);
        averageInto(above, w, h, level, smallerWidth, smallerHeight);
        above = level;
        level += size_t(smallerWidth) * smallerHeight;
        w = smallerWidth;
        h = smallerHeight;
    }
    return levels;
}
