#include "gui/materials/VertexAndTextureColorCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"

using namespace irr;

void VertexAndTextureColorCB::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    const core::matrix4 wvp = currentWorldViewProjection(services->getVideoDriver());
    setVertexShaderConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    setPixelShaderConstant(services, "uTextureUnit0", &textureUnit0, 1);
}
