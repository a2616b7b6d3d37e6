#include "panels/instruments/LayerTiles.h"

#include <algorithm>

using namespace irr;

namespace {

// Sums of a per-texel count over rectangles of an image that repeats in both
// directions (a table of prefix sums).
class RepeatedSums {
public:
    RepeatedSums(u32 width, u32 height) : w(width), h(height), table((width + 1) * (height + 1), 0) {}
    // Called for every texel, row by row.
    void add(u32 x, u32 y, u32 value) {
        table[(y + 1) * (w + 1) + x + 1] =
            value + table[y * (w + 1) + x + 1] + table[(y + 1) * (w + 1) + x] - table[y * (w + 1) + x];
    }
    // Over `columns` columns from x and `rows` rows from y (any integers;
    // at most the image's width and height).
    u64 over(s64 x, s64 columns, s64 y, s64 rows) const {
        u64 sum = 0;
        forRanges(x, columns, w, [&](s64 x0, s64 x1) {
            forRanges(y, rows, h, [&](s64 y0, s64 y1) { sum += linear(x0, x1, y0, y1); });
        });
        return sum;
    }

private:
    template <class F>
    static void forRanges(s64 start, s64 length, u32 size, F f) {
        const s64 n = size, from = (start % n + n) % n;
        f(from, std::min(from + length, n));
        if (from + length > n) f(0, from + length - n);
    }
    u64 linear(s64 x0, s64 x1, s64 y0, s64 y1) const {
        auto at = [&](s64 x, s64 y) { return static_cast<u64>(table[static_cast<size_t>(y * (w + 1) + x)]); };
        return at(x1, y1) + at(x0, y0) - at(x1, y0) - at(x0, y1);
    }
    u32 w, h;
    std::vector<u32> table;
};

}  // namespace

std::vector<ImageTile> classifyTiles(const u32* texels, u32 width, u32 height, u32 pitch, int side, int reach) {
    std::vector<ImageTile> tiles(static_cast<size_t>(std::max(side, 0) * std::max(side, 0)));
    if (!texels || width == 0 || height == 0 || side <= 0) return tiles;
    // Per texel: not all transparent, and opaque.
    RepeatedSums visible(width, height), opaque(width, height);
    for (u32 y = 0; y < height; ++y) {
        const u32* row = texels + y * pitch;
        for (u32 x = 0; x < width; ++x) {
            const u32 alpha = row[x] >> 24;
            visible.add(x, y, alpha != 0 ? 1 : 0);
            opaque.add(x, y, alpha == 255 ? 1 : 0);
        }
    }
    const s64 n = side, r = std::max(reach, 0);
    // The texels a tile overlaps, widened by the reach: [first, end).
    auto span = [&](s64 t, u32 size, s64& first, s64& end) {
        first = t * size / n - r;
        end = ((t + 1) * size + n - 1) / n + r;
    };
    for (s64 ty = 0; ty < n; ++ty) {
        s64 y0 = 0, y1 = 0;
        span(ty, height, y0, y1);
        const s64 rows = std::min<s64>(y1 - y0, height);
        for (s64 tx = 0; tx < n; ++tx) {
            s64 x0 = 0, x1 = 0;
            span(tx, width, x0, x1);
            const s64 columns = std::min<s64>(x1 - x0, width);
            ImageTile& tile = tiles[static_cast<size_t>(ty * n + tx)];
            const u64 area = static_cast<u64>(columns * rows);
            tile.state = opaque.over(x0, columns, y0, rows) == area ? ImageTile::ALL_OPAQUE
                         : visible.over(x0, columns, y0, rows) > 0  ? ImageTile::SOME_VISIBLE
                                                                    : ImageTile::NONE_VISIBLE;
        }
    }
    return tiles;
}
