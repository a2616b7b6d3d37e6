#include "gui/materials/OGLES2SimpleCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"

using namespace irr;

void OGLES2SimpleCB::OnSetMaterial(const video::SMaterial& material) {
    thickness = pointSizeOf(material);
    materialAmbient = video::SColorf(material.AmbientColor);
}

void OGLES2SimpleCB::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    const core::matrix4 wvp = currentWorldViewProjection(services->getVideoDriver());
    setPixelShaderConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    const f32 ambient[4] = {materialAmbient.r, materialAmbient.g, materialAmbient.b, materialAmbient.a};
    setPixelShaderConstant(services, "uMaterialAmbient", ambient, 4);
    setPixelShaderConstant(services, "uThickness", &thickness, 1);
    if (useTexture) setPixelShaderConstant(services, "uTextureUnit0", &textureUnit0, 1);
}

void OGLES2PlaneCB::OnSetConstants(video::IMaterialRendererServices* services, s32 userData) {
    OGLES2SimpleCB::OnSetConstants(services, userData);
    // Transposed, not inverted: the plane program turns normals with it as it is.
    const core::matrix4 normalMatrix = services->getVideoDriver()->getTransform(video::ETS_WORLD).getTransposed();
    setPixelShaderConstant(services, "uNMatrix", normalMatrix.pointer(), 16);
}
