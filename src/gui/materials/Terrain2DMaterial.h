// How a 2D terrain image is put on the GPU and into a "Terrain2D" or
// "Terrain2DForRasterChart" material. The programs decode heights from green
// and blue and normals from alpha and red of single texels: a mipmap or a
// filtered read mixes neighbouring bytes and makes the height jump at every
// carry from blue into green, so the image goes up without mipmaps and is read
// with nearest filtering. The ramp is read clamped to its ends.
#pragma once

#include <EMaterialTypes.h>

namespace irr::video {
class IImage;
class ITexture;
class IVideoDriver;
struct SMaterial;
class SMaterialLayer;
}  // namespace irr::video

// Nearest texel, no mipmap filtering: how the packed words must be read.
void setNearestTexelSampling(irr::video::SMaterialLayer& layer);

// The image as a texture without mipmaps (the driver's creation flags are put back).
irr::video::ITexture* createTerrain2DTexture(irr::video::IVideoDriver* driver, const char* name,
                                             irr::video::IImage* image);

// The material: the terrain image on unit 0 (nearest texel), the colour ramp
// on unit 1 (clamped to its ends), the given shader type, blending as its base.
void setUpTerrain2DMaterial(irr::video::IVideoDriver* driver, irr::video::SMaterial& material,
                            irr::video::E_MATERIAL_TYPE type, irr::video::ITexture* image,
                            irr::video::ITexture* ramp);
