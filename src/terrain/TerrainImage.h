// The 2D terrain image: one height sample and the surface normal per pixel of
// a longitude/latitude rectangle, packed into the engine's 32-bit ARGB image
// so that the image goes to the driver as an ordinary texture and the shader
// colours, lights and warns without the image being filled again.
//
// Pixel word (0xAARRGGBB), pixel (0, 0) exactly on the north-west corner,
// (W - 1, H - 1) exactly on the south-east corner, x east, y south:
//   green (bits 8..15, high byte) and blue (bits 0..7, low byte): height + 12000
//       in whole metres (nearest, halves away from zero) as an unsigned 16-bit
//       number; 12000 is sea level and is also written where no data are known.
//       Heights outside -12000 .. 53535 m are clamped into the field.
//   alpha (bits 24..31): east component nx of the unit normal,
//       round((nx * 0.5 + 0.5) * 255) clamped to 0..255;
//   red (bits 16..23): north component nz, encoded the same way.
// The normal's frame is x east, y up, z north; its upward part is
// sqrt(1 - nx^2 - nz^2). A flat pixel has alpha and red 128.
//
// The renderers' "Terrain2D" program decodes exactly this; change both or neither.
#pragma once

#include <cstdint>
#include <functional>

#include "util/ChartPosition.h"

namespace irr::video {
class IImage;
}

namespace terrainimage {

constexpr int kHeightOffset = 12000;
constexpr int kLowestHeight = -12000;
constexpr int kHighestHeight = 53535;

// The 16-bit height field of a height in metres (clamped, never wrapped); a
// NaN gives sea level.
uint16_t encodeHeight(double metres);
// Metres of a pixel word's height field.
int decodeHeight(uint32_t pixel);
// One normal component's byte.
uint8_t encodeNormalComponent(double component);
// The whole word.
uint32_t packPixel(uint8_t alphaNx, uint8_t redNz, uint16_t heightField);

// Statistics of a filled image; pixels without data count as 0 m.
struct Statistics {
    bool wholeImageUndefined = true;
    float lowest = 0.0f;
    float average = 0.0f;
    float highest = 0.0f;
};

// The height at a position for a wanted density (samples per km²); positive
// infinity where no data are known.
using HeightAt = std::function<float(const ChartPosition& position, double density)>;

// Fills the image with the heights and normals of the rectangle. An image not
// in ECF_A8R8G8B8 (or none) is left untouched, undefined with heights 0; one
// of width or height 1 or less is left untouched, undefined, with lowest
// 40000, average 0 and highest -40000. A rectangle with a non-finite corner
// samples nothing and reads as having no data.
Statistics fill(irr::video::IImage* image, const ChartPosition& northWest, const ChartPosition& southEast,
                const HeightAt& heightAt);

} // namespace terrainimage
