#include "terrain/TerrainImage.h"

#include <irrlicht/IImage.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "util/mathUtils.h"

namespace terrainimage {

uint16_t encodeHeight(double metres) {
    if (std::isnan(metres)) return kHeightOffset;
    const double clamped = std::clamp(metres, double(kLowestHeight), double(kHighestHeight));
    return static_cast<uint16_t>(std::lround(clamped) + kHeightOffset);
}

int decodeHeight(uint32_t pixel) { return static_cast<int>(pixel & 0xFFFFu) - kHeightOffset; }

uint8_t encodeNormalComponent(double component) {
    const double value = std::round((component * 0.5 + 0.5) * 255.0);
    if (!(value >= 0.0)) return 0;
    return static_cast<uint8_t>(std::min(value, 255.0));
}

uint32_t packPixel(uint8_t alphaNx, uint8_t redNz, uint16_t heightField) {
    return (uint32_t(alphaNx) << 24) | (uint32_t(redNz) << 16) | heightField;
}

Statistics fill(irr::video::IImage* image, const ChartPosition& northWest, const ChartPosition& southEast,
                const HeightAt& heightAt) {
    Statistics stats;
    if (!image || image->getColorFormat() != irr::video::ECF_A8R8G8B8) return stats;
    const int w = static_cast<int>(image->getDimension().Width);
    const int h = static_cast<int>(image->getDimension().Height);
    if (w <= 1 || h <= 1) {
        stats.lowest = 40000.0f;
        stats.highest = -40000.0f;
        return stats;
    }
    const bool finite = std::isfinite(northWest.longitude) && std::isfinite(northWest.latitude) &&
                        std::isfinite(southEast.longitude) && std::isfinite(southEast.latitude);
    const irr::core::vector3d<double> ext =
        finite ? ChartPosition2Vector3df64(northWest, southEast, 0.0, 10000.0) : irr::core::vector3d<double>();
    const double area = finite ? calcConstrainedArea(northWest, southEast) : 0.0;
    const double density = area > 0.0 ? double(w) * h / area : std::numeric_limits<double>::max();

    // The heights are kept beside the pixels: the same values the read-back
    // of the pixels would give, without decoding words being rewritten.
    std::vector<int> heights(static_cast<size_t>(w) * h);
    float lowest = 40000.0f, highest = -40000.0f;
    double average = 0.0;
    bool undefined = true;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float value = std::numeric_limits<float>::infinity();
            if (finite) {
                const ChartPosition at = Vector3df642ChartPosition(
                    northWest, {double(x) / (w - 1) * ext.X, 0.0, double(y) / (h - 1) * ext.Z});
                value = heightAt(at, density);
            }
            uint16_t field = kHeightOffset;
            // NaN from a lookup is no data, as infinity is.
            if (std::isfinite(value)) {
                undefined = false;
                field = encodeHeight(value);
            } else {
                value = 0.0f;
            }
            heights[static_cast<size_t>(y) * w + x] = field - kHeightOffset;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            average += double(value) / (double(w) * h);
        }
    }
    const float sx = static_cast<float>(2.0 * ext.X / (w - 1));
    const float sz = static_cast<float>(2.0 * ext.Z / (h - 1));
    const auto at = [&](int x, int y) { return double(heights[static_cast<size_t>(y) * w + x]); };
    for (int y = 0; y < h; ++y) {
        const double stepZ = (y == 0 || y == h - 1) ? sz * 0.5f : sz;
        for (int x = 0; x < w; ++x) {
            const double stepX = (x == 0 || x == w - 1) ? sx * 0.5f : sx;
            const double dz = at(x, std::min(y + 1, h - 1)) - at(x, std::max(y - 1, 0));
            const double dx = at(std::min(x + 1, w - 1), y) - at(std::max(x - 1, 0), y);
            irr::core::vector3d<double> n(dx * stepZ, -stepX * stepZ, dz * stepX);
            const double length = n.getLength();
            if (length != 0.0) n /= length;
            const uint16_t field = static_cast<uint16_t>(heights[static_cast<size_t>(y) * w + x] + kHeightOffset);
            image->setPixel(x, y, irr::video::SColor(packPixel(encodeNormalComponent(n.X), encodeNormalComponent(n.Z), field)),
                            false);
        }
    }
    stats.wholeImageUndefined = undefined;
    stats.lowest = lowest;
    stats.average = static_cast<float>(average);
    stats.highest = highest;
    return stats;
}

} // namespace terrainimage
