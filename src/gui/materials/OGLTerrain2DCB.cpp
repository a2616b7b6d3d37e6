#include "gui/materials/OGLTerrain2DCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"

using namespace irr;

namespace {

// The programs' height unit: heights arrive from texture bytes as metres / 255.
constexpr float kMetresPerUnit = 255.0f;

void sendRGB(video::IMaterialRendererServices* services, ShaderConstantId name, video::SColor c) {
    const f32 rgb[3] = {c.getRed() / 255.0f, c.getGreen() / 255.0f, c.getBlue() / 255.0f};
    setPixelShaderConstant(services, name, rgb, 3);
}

}  // namespace

OGLTerrain2DCB::OGLTerrain2DCB() : TerrainShaderCB(kMetresPerUnit) {}

void OGLTerrain2DCB::setAlpha(float normal, float warning) {
    normalAlpha = normal;
    warnAlpha = warning;
}

void OGLTerrain2DCB::setAmbientLight(float outside, float warnings) {
    ambient = outside;
    ambientWarnings = warnings;
}

void OGLTerrain2DCB::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    // Sent by name on every draw (this engine has no uniform locations).
    const core::matrix4 wvp = currentWorldViewProjection(services->getVideoDriver());
    setVertexShaderConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    setPixelShaderConstant(services, "uTextureUnit0", &textureUnit0, 1);
    setPixelShaderConstant(services, "uTextureUnit1", &textureUnit1, 1);
    setPixelShaderConstant(services, "uMinH", &minH, 1);
    setPixelShaderConstant(services, "uMaxH", &maxH, 1);
    const f32 altitudeSent = sentAltitude();
    setPixelShaderConstant(services, "uAltitude", &altitudeSent, 1);
    setPixelShaderConstant(services, "normalAlpha", &normalAlpha, 1);
    setPixelShaderConstant(services, "warnAlpha", &warnAlpha, 1);
    sendLightDirection(services);
    setPixelShaderConstant(services, "uAmbient", &ambient, 1);
    setPixelShaderConstant(services, "uAmbientWarnings", &ambientWarnings, 1);
    sendRGB(services, "uWaterColor", waterColor);
    sendRGB(services, "uMinColor", minColor);
}
