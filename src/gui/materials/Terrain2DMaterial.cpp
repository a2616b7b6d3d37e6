#include "gui/materials/Terrain2DMaterial.h"

#include "gui/draw/EngineCompat.h"

#include <IVideoDriver.h>
#include <SMaterial.h>

using namespace irr;

video::ITexture* createTerrain2DTexture(video::IVideoDriver* driver, const char* name, video::IImage* image) {
    const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    video::ITexture* texture = driver->addTexture(name, image);
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    return texture;
}

void setNearestTexelSampling(video::SMaterialLayer& layer) {
    layer.BilinearFilter = false;
    layer.TrilinearFilter = false;
    layer.AnisotropicFilter = 0;
}

void setUpTerrain2DMaterial(video::IVideoDriver* driver, video::SMaterial& material, video::E_MATERIAL_TYPE type,
                            video::ITexture* image, video::ITexture* ramp) {
    material.MaterialType = type;
    material.Lighting = false;
    material.BackfaceCulling = false;
    material.ZBuffer = kDepthTestDisabled;
    setDepthWrite(material, false);
    material.setTexture(0, image);
    material.setTexture(1, ramp);
    video::SMaterialLayer& texels = material.TextureLayer[0];
    setNearestTexelSampling(texels);
    texels.TextureWrapU = video::ETC_CLAMP_TO_EDGE;
    texels.TextureWrapV = video::ETC_CLAMP_TO_EDGE;
    video::SMaterialLayer& rampLayer = material.TextureLayer[1];
    rampLayer.TextureWrapU = video::ETC_CLAMP_TO_EDGE;
    rampLayer.TextureWrapV = video::ETC_CLAMP_TO_EDGE;
    enableShaderMaterialBlending(driver, material);
}
